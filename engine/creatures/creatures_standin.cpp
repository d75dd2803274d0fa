// Stand-in for the parts of the role-playing object layer not built yet;
// the non-player characters and the per-level fixes replace it.
#include "engine/creatures/creatures_standin.h"

void level_start_npcs(int) {}
void level_fixes_tables(int) {}
void level_fixes_objects(int) {}
void lava_textures_lookup(void) {}
void level_fixes_scenery_shields(void) {}
void zol_gear_place_flame_tongue(int, int) {}
void zol_gear_place_venom(int, int) {}
void zol_gear_place_rod(int, int) {}
