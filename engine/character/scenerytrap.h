#pragma once
// The trap on a piece of scenery: the fire trap of object 41 on the
// mission's first level, found and disabled with Find/Remove Traps. Its
// state lives in the global script flags, so that it is saved with the
// game: 177 found, 178 disabled, 179-183 the find level and 184-188 the
// remove level (bit i of each in flag base + i).

struct object;

constexpr int SCENERY_TRAP_OBJECT = 41;
constexpr int SCENERY_FLAG_FOUND = 177, SCENERY_FLAG_DISABLED = 178;
constexpr int SCENERY_FLAG_FIND_LEVEL = 179, SCENERY_FLAG_REMOVE_LEVEL = 184;

// -1 until the options were read, else 1 when they allow scenery traps.
extern int Scenery_arg;

// 1 when object 41 of level 1 is the trapped piece of scenery.
int zol_scenery_trap_exists(void);
// 1 when the fire trap of the object is disabled (it does not fire).
int zol_scenery_trap_disabled(const object *obj);
// A 5-bit level of the flags from base on; and setting one.
int zol_scenery_level(int base);
void zol_scenery_set_level(int base, int value);
// The fire trap's step of the search pass.
void zol_scenery_trap_search(void);
// Test command: 2 clears the flags, 1 places the player 12 units from the
// object facing it; every kind logs the trap's state.
void zol_scenery_trap_test(int kind);
