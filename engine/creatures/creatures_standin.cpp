// Stand-in for the parts of the role-playing object layer not built yet;
// the drawing helpers, creature physics, combat, missiles, scenery, the end
// sequence, the non-player characters, the per-level fixes and the new
// gear replace it.
#include "engine/creatures/creatures_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"
#include "engine/creatures/objinit.h"
#include "engine/data/polydraw.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/vclip.h"
#include "engine/game/player.h"
#include "engine/ui/options.h"
#include "engine/world/object.h"
#include "engine/world/walk_standin.h"

void log_corpse_height(object *, const char *) {}
int corpse_on_floor(object *) { return 0; }
int zol_is_water_splash(const object *) { return 0; }

void zol_draw_polygon_object(object *obj, fix light, const fix *glow, const uint16_t *textures)
{
    const polyobj_info &p = obj->rtype.pobj_info;
    draw_polygon_model(&obj->pos, &obj->orientation, p.anim_angles, p.model_num, p.hidden_submodels, light, glow,
                       textures);
}

void zol_draw_item(object *) {}
void zol_draw_dressing_vclip(object *) {}
void zol_draw_missile_vclip(object *obj) { draw_weapon_vclip(obj); }

fix model_weapon_reach(object *) { return 0; }
fix creature_stop_dist(object *) { return 0; }
void model_reach_reset(void) {}

void zol_creature_physics_sim(object *obj)
{
    call_tracef("zol_creature_physics_sim", "%d", (int)(obj - Objects));
}

int zol_creature_troll(int type)
{
    if (type < 0 || type >= N_robot_types || type >= MAX_ROBOT_TYPES)
        return 0;
    const char *name = Monster_info[type].name;
    for (const char *p = name; *p; p++)
        if (str_ncasecmp(p, "troll", 5) == 0)
            return 1;
    return 0;
}

void zol_damage_creature_direct(object *obj, object *, fix amount)
{
    obj->shields -= amount;
}

void zol_damage_player(object *player, object *, fix)
{
    if (player)
        player->shields = 0;
}

void zol_player_check_death(object *) {}
void zol_player_death_frame(void) { call_trace("zol_player_death_frame"); }
int zol_player_death_wait(void) { return 0; }

fix zol_player_hit_points(void)
{
    return Players[Player_num].shields;
}

int Player_swing_done, Player_death_stage, Zol_player_dead;

void missiles_frame(void) {}

fix zol_missile_light(const object *obj)
{
    if (obj->id >= N_weapon_types || obj->id >= MAX_WEAPON_TYPES)
        return 0;
    return Weapon_info[obj->id].light;
}
void missiles_level_reset(void) {}

void dressing_level_reset(void) {}
void dressing_floor_fix(void) {}
void dressing_floor_log(object *, const char *) {}
void dressing_move_frame(void) {}

int zol_solid_on(void)
{
    return Zol_improved_physics && Zol_player_walk && Zol_objects_enabled ? 1 : 0;
}

void end_sequence_reset(void) {}
void end_sequence_frame(void) {}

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

int zol_collide_two_objects(object *a, object *b)
{
    if (!Zol_objects_enabled)
        return 0;
    call_tracef("zol_collide_two_objects", "%d %d", (int)(a - Objects), (int)(b - Objects));
    return 1;
}
