#pragma once
// Stand-in for the parts of the role-playing object layer not built yet
// (replaced by the non-player characters and the per-level fixes): what
// the layer's level start calls of them.

// ---- Non-player characters and per-level fixes (their modules replace
// these); nothing yet ----
void level_start_npcs(int full);
void level_fixes_tables(int visited);
void level_fixes_objects(int visited);
void lava_textures_lookup(void);
void level_fixes_scenery_shields(void);
void zol_gear_place_flame_tongue(int visited, int restore);
void zol_gear_place_venom(int visited, int restore);
void zol_gear_place_rod(int visited, int restore);
