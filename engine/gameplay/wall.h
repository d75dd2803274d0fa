#pragma once
// Walls on segment sides: doors that open, wait and close over time through
// their wall animations, blastable walls that take damage and are blasted,
// illusions switched on and off, the weapons stuck in doors, and the
// classification of a side for movement and drawing. The role-playing
// layer's use key opens doors through zol_wall_use_door (locks reported
// in the message window) and closes them with zol_wall_start_close. Also
// the engine's triggers and the reactor's links as a level file gives them.
#include <cstdint>

#include "engine/base/fix.h"

struct segment;
struct object;

constexpr int MAX_WALLS = 300;
constexpr int MAX_DOORS = 200;
constexpr int MAX_TRIGGERS = 100;
constexpr int MAX_WALLS_PER_LINK = 10;

// Wall types.
constexpr uint8_t WALL_NORMAL = 0;
constexpr uint8_t WALL_BLASTABLE = 1;
constexpr uint8_t WALL_DOOR = 2;
constexpr uint8_t WALL_ILLUSION = 3;
constexpr uint8_t WALL_OPEN = 4;
constexpr uint8_t WALL_CLOSED = 5;

// Wall flags.
constexpr uint8_t WALL_BLASTED = 1;
constexpr uint8_t WALL_DOOR_OPENED = 2;
constexpr uint8_t WALL_DOOR_LOCKED = 8;
constexpr uint8_t WALL_DOOR_AUTO = 0x10;
constexpr uint8_t WALL_ILLUSION_OFF = 0x20;
constexpr uint8_t WALL_DOOR_NOTICE = 0x40;

// Keys a wall needs (the player flag of the same value); others need none.
constexpr uint8_t KEY_NONE = 1;
constexpr uint8_t KEY_BLUE = 2;
constexpr uint8_t KEY_RED = 4;
constexpr uint8_t KEY_GOLD = 8;

// Door states.
constexpr uint8_t WALL_DOOR_CLOSED = 0;
constexpr uint8_t WALL_DOOR_OPENING = 1;
constexpr uint8_t WALL_DOOR_WAITING = 2;
constexpr uint8_t WALL_DOOR_CLOSING = 3;

// Bits of wall_is_doorway.
constexpr int WID_FLY_FLAG = 1;
constexpr int WID_RENDER_FLAG = 2;
constexpr int WID_RENDPAST_FLAG = 4;
constexpr int WID_EXTERNAL_FLAG = 8;
// What a side is, by those bits: solid, a wall the view passes through, no
// wall, the outside.
constexpr int WID_WALL = WID_RENDER_FLAG;
constexpr int WID_TRANSPARENT_WALL = WID_RENDER_FLAG | WID_RENDPAST_FLAG;
constexpr int WID_NO_WALL = WID_FLY_FLAG | WID_RENDPAST_FLAG;
constexpr int WID_EXTERNAL = WID_EXTERNAL_FLAG;

struct wall {
    int32_t segnum, sidenum;
    fix wall_hp;
    int32_t linked_wall; // -1 none
    uint8_t type;
    uint8_t flags;
    uint8_t state;
    int8_t trigger;  // -1 none
    int8_t clip_num; // WallAnims entry, -1 none
    uint8_t keys;
    int16_t pad;
};
static_assert(sizeof(wall) == 24, "a wall is stored as in the level file");

struct active_door {
    int32_t part_count;
    int16_t front_walls[2];
    int16_t back_walls[2];
    fix time;
};
static_assert(sizeof(active_door) == 16, "an open door is stored as in the level file");

struct trigger {
    uint8_t type;
    int16_t flags;
    fix value;
    fix time;
    uint8_t link_index;
    int16_t link_count;
    int16_t seg[MAX_WALLS_PER_LINK];
    int16_t side[MAX_WALLS_PER_LINK];
};
// The 54 bytes of the level file with each field on its natural alignment.
static_assert(sizeof(trigger) == 56, "a trigger is the file's record with two pad bytes");

struct control_center_triggers {
    int16_t num_links;
    int16_t seg[MAX_WALLS_PER_LINK];
    int16_t side[MAX_WALLS_PER_LINK];
};
static_assert(sizeof(control_center_triggers) == 42, "the reactor's trigger is stored as in the level file");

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

extern wall Walls[MAX_WALLS];
extern int Num_walls;
extern active_door ActiveDoors[MAX_DOORS];
extern int Num_open_doors;
extern trigger Triggers[MAX_TRIGGERS];
extern int Num_triggers;
extern control_center_triggers ControlCenterTriggers;
extern stuck_object Stuck_objects[MAX_STUCK_OBJECTS];
extern int Num_stuck_objects;

// Clears the wall slots beyond the level's walls.
void reset_walls(void);
// Flag bits of a side that has a wall (WID_*).
int wall_is_doorway(segment *seg, int side);
// The bits of any side: WID_WALL without a neighbour, WID_EXTERNAL to the
// outside, WID_NO_WALL without a wall, else wall_is_doorway.
int WALL_IS_DOORWAY(segment *seg, int side);
// 1 when the side's overlay (or, without one, its base) bitmap lets the view through.
int check_transparency(segment *seg, int side);

// 1 when the wall animation exists and has frames to show.
int wall_anim_valid(int clip_num);

// Starts opening the door of the side, the doorway's other side and its
// linked wall; a closing door turns back from its frame.
void wall_open_door(segment *seg, int side);
// Closes an active door at once and drops it from the list.
void wall_close_door(int door_num);
// One step of an active door; wall_frame_process steps them all.
void do_door_open(int door_num);
void do_door_close(int door_num);
void wall_frame_process(void);
// Shows frame `frame` of animation `anim` on both sides of a doorway.
void wall_set_tmap_num(segment *seg, int side, segment *csegp, int cside, int anim, int frame);
// A blastable wall loses hit points; its frame follows them, and below the
// last step it is blasted.
void wall_damage(segment *seg, int side, fix damage);
void blast_blastable_wall(segment *seg, int side);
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
void kill_stuck_objects(int wallnum);
void remove_obsolete_stuck_objects(void);

// The use key on a door: WHP_NOT_SPECIAL not a door, WHP_NO_KEY it stays
// locked (the message window says why), WHP_DOOR it opens or is opening.
int zol_wall_use_door(segment *seg, int side, object *user, int can_unlock);
// Closes an open door.
void zol_wall_start_close(segment *seg, int side);
