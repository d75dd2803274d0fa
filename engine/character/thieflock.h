#pragma once
// The thief's side of the level's walls: picking a door's lock, the racial
// search for secret doors, and the classes of every side by its textures
// (stone, water, wood, lava) with the secret doors their textures mark.
//
// Side flag byte (surface_kind): bits 0-1 the class, 0x10 a secret door
// found. A wall's two last bytes (the low and high byte of its pad): 22 the
// racial search looked at it, 23 the serial of a failed lock pick.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/behaviour/trigfile.h"

struct wall;

enum { SIDE_STONE, SIDE_WATER, SIDE_WOOD, SIDE_LAVA };
constexpr uint8_t SIDE_CLASS_MASK = 3;
// SIDE_TRIGGER_FOUND, SIDE_TRAP_FOUND, SIDE_SECRET_FOUND: the triggers'
// side flags (engine/behaviour/trigfile.h).
constexpr uint8_t WALL_SECRET_DOOR = 0x40;

// The classification's name tables, 61 names in all.
enum { TEX_WATER, TEX_LAVA, TEX_WOOD, TEX_DOOR, TEX_CLASSES };
constexpr int TEX_NAMES = 61;
extern const char *const *const Level_texture_names[TEX_CLASSES];
extern const int Level_texture_counts[TEX_CLASSES];

// The repair of the classes after classification and restore (1; cleared
// by -origobj and -origlavasides).
extern int Zol_fix_lava_sides;
// Lock_time: game time of the last Open Locks press.
extern fix Lock_time;

// The racial-search byte and the lock-pick serial of a wall.
uint8_t zol_thief_wall_searched(const wall *w);
uint8_t zol_thief_wall_lock_serial(const wall *w);
void zol_thief_set_wall_searched(wall *w, uint8_t v);
void zol_thief_set_wall_lock_serial(wall *w, uint8_t v);

// The Open Locks key.
void zol_thief_open_locks(void);
// The racial search for a secret door on one side of the searched
// segment (part of the search pass when the Find Traps spell is off).
void zol_thief_racial_search(int segnum, int sidenum);
// After each level load: the thief bytes of every wall are cleared.
void zol_thief_level_loaded(void);
// At each level start: the classes of every side, the secret doors.
void zol_thief_level_textures(void);
// The repair of the classes (water and wood together, undrawn lava).
void zol_thief_side_flags_fix(void);
// Test command: the player to the segment of the n-th secret door,
// facing it; 1 when there is one.
int zol_thief_goto_secret(int n);
