// Stand-in for the parts of the role-playing object layer not built yet;
// the non-player characters, the per-level fixes and the new gear replace
// it.
#include "engine/creatures/creatures_standin.h"

void level_start_npcs(int) {}
void level_fixes_tables(int) {}
void level_fixes_objects(int) {}
void lava_textures_lookup(void) {}
void level_fixes_scenery_shields(void) {}
void zol_gear_place_flame_tongue(int, int) {}
void zol_gear_place_venom(int, int) {}
void zol_gear_place_rod(int, int) {}

int Zol_gear_loaded;
int Zol_class_gear_loaded;

void zol_gear_tables(const tblfix_io *, tbl_text_reader)
{
    Zol_gear_loaded = 0;
    Zol_class_gear_loaded = 0;
}

int zol_gear_gold(int, const char *) { return 0; }
int zol_gear_gem(int, int) { return -1; }
int zol_gear_gem_class(int) { return 0; }
int zol_gear_displace(object *, object *) { return 0; }
int zol_gear_mirror(object *, object *, int, int, object *) { return 0; }
void zol_gear_missile_hit(object *, object *, int) {}

int Gear_icon_tint_answer[6][4];

int zol_gear_icon_tint(int index, uint8_t *rgb)
{
    if (index < 0 || index > 5)
        return 0;
    for (int i = 0; i < 3; i++)
        rgb[i] = (uint8_t)Gear_icon_tint_answer[index][i + 1];
    return Gear_icon_tint_answer[index][0];
}
