#pragma once
// Walls on segment sides: doors that open, wait and close over time through
// their wall animations, blastable walls that take damage and are blasted,
// illusions switched on and off, the weapons stuck in doors, and the
// classification of a side for movement and drawing. The role-playing
// layer's use key opens doors through zol_wall_use_door (locks reported
// in the message window) and closes them with zol_wall_start_close. The
// records and the side queries are the level's (engine/world/walls.h).
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/world/walls.h"

struct segment;
struct object;

// Results of wall_hit_process and zol_wall_use_door.
constexpr int WHP_NOT_SPECIAL = 0;
constexpr int WHP_NO_KEY = 1; // a key or a lock stopped the player
constexpr int WHP_BLASTABLE = 2;
constexpr int WHP_DOOR = 3;

// The door's wait once fully open, counted from the start of the opening.
constexpr fix DOOR_WAIT_TIME = 5 * 0x10000;
// Hit points of a blastable wall at full strength.
constexpr fix WALL_HPS = 100 * 0x10000;
constexpr int MAX_STUCK_OBJECTS = 32;
// Side flag byte (surface_kind): the door's notice was shown on this side.
constexpr uint8_t SIDE_DOOR_NOTICE_SHOWN = 0x10;

struct stuck_object {
    int16_t objnum;
    int16_t wallnum; // -1 free
    int32_t signature;
};

extern stuck_object Stuck_objects[MAX_STUCK_OBJECTS];
extern int Num_stuck_objects;

// Starts opening the door of the side, the doorway's other side and its
// linked wall; a closing door turns back from its frame.
void wall_open_door(segment *seg, int side);
// Closes an active door at once and drops it from the list.
void wall_close_door(int door_num);
// One step of an active door; wall_frame_process steps them all.
void wall_frame_process(void);
// Shows frame `frame` of animation `anim` on both sides of a doorway.
void wall_set_tmap_num(segment *seg, int side, segment *csegp, int cside, int anim, int frame);
// A blastable wall loses hit points; its frame follows them, and below the
// last step it is blasted.
void wall_damage(segment *seg, int side, fix damage);
void wall_destroy(segment *seg, int side);
// A weapon or the player hit the wall (WHP_*).
int wall_hit_process(segment *seg, int side, fix damage, int playernum, object *obj);
// Triggers and the reactor: a blastable wall is blasted, a closed door opens.
void wall_toggle(segment *seg, int side);
void wall_illusion_off(segment *seg, int side);
void wall_illusion_on(segment *seg, int side);

// Weapons stuck in walls: freed when their door opens or their wall is
// blasted, one slot checked each step.
void add_stuck_object(object *obj, int segnum, int sidenum);
void remove_obsolete_stuck_objects(void);

// The use key on a door: WHP_NOT_SPECIAL not a door, WHP_NO_KEY it stays
// locked (the message window says why), WHP_DOOR it opens or is opening.
int zol_wall_use_door(segment *seg, int side, object *user, int can_unlock);
// Closes an open door.
void zol_wall_start_close(segment *seg, int side);
