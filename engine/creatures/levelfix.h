#pragma once
// Repairs of the release's levels, by script level and the object number
// in the level file: creature and scenery rows, peaceful creatures, items
// that must not be taken, scenery that must not be pushed, the spinning
// lava stones and their texture, script numbers, and the new gear laid out
// on three levels. An object is repaired only when it has the expected
// type (and id, where one is named), so a changed level is left alone.
// `stored` is 1 when the level's objects come from a stored level state,
// `restore` 1 while a saved game is restored.

// The texture numbers of "lava02", "lava", "lavaflo" and "magma" in the
// level's textures (0 for a name without one).
extern int Lava_textures[4];

// Before the objects are set up: the creature and scenery rows.
void level_fixes_tables(int stored);
// After the objects are set up (not while a saved game is restored).
void level_fixes_objects(int stored);
void lava_textures_lookup(void);
// After the non-player characters, on a fresh start only.
void level_fixes_scenery_shields(void);
// The new gear on its levels, once per game (a global script flag each).
void zol_gear_place_flame_tongue(int stored, int restore);
void zol_gear_place_venom(int stored, int restore);
void zol_gear_place_rod(int stored, int restore);
