// Stand-in for the parts of the role-playing object layer not built yet;
// the drawing helpers, creature physics, combat, missiles, scenery, the end
// sequence, the non-player characters, the per-level fixes and the new
// gear replace it.
#include "engine/creatures/creatures_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"
#include "engine/character/character_standin.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polydraw.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/vclip.h"
#include "engine/game/player.h"
#include "engine/ui/options.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/sound/sound_standin.h"
#include "engine/world/walkphys.h"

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

void sound_at(int sound, int seg, const fix_vector *point, fix volume)
{
    if (sound < 0 || sound >= MAX_SOUNDS || seg < 0)
        return;
    if (volume > F1_0 / 2)
        volume = F1_0 / 2;
    call_tracef("sound_at", "%d %d", sound, volume);
    digi_link_sound_to_pos(sound, (int16_t)seg, 0, point, 0, volume);
}

void vclip_at(int seg, const fix_vector *point, fix size, int clip)
{
    if (seg < 0 || size <= 0 || clip < 0 || clip >= MAX_VCLIPS || Vclip[clip].num_frames <= 0 ||
        Vclip[clip].play_time <= 0)
        return;
    fix_vector at = *point;
    object_create_explosion((int16_t)seg, &at, size, clip);
}

void blood(object *obj)
{
    if (obj->type == OBJ_ROBOT && obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES)
        vclip_at(obj->segnum, &obj->pos, 5 * F1_0, Monster_ext[obj->id].monster_hit_vclip);
}

fix model_weapon_reach(object *) { return 0; }
fix creature_stop_dist(object *) { return 0; }
void model_reach_reset(void) {}

void zol_creature_physics_sim(object *obj)
{
    call_tracef("zol_creature_physics_sim", "%d", (int)(obj - Objects));
}

void dressing_level_reset(void) {}
void dressing_floor_fix(void) {}
void dressing_floor_log(object *, const char *) {}
void dressing_move_frame(void) {}
int zol_dressing_unbreakable(const object *) { return 0; }
void zol_break_dressing(object *piece, object *, int mode)
{
    call_tracef("zol_break_dressing", "%d %d", (int)(piece - Objects), mode);
}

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
int zol_gear_gold(int, const char *) { return 0; }
int zol_gear_gem(int, int) { return -1; }
int zol_gear_gem_class(int) { return 0; }
int zol_gear_displace(object *, object *) { return 0; }
int zol_gear_mirror(object *, object *, int, int, object *) { return 0; }
void zol_gear_missile_hit(object *, object *, int) {}

constexpr int PUSH_NEVER = 999;
constexpr int NO_CHARACTER_STRENGTH = 18;

int dressing_pushable(const object *obj)
{
    int id = obj->id;
    if (id < 0 || id >= N_dressing_types || id >= MAX_DRESSING_TYPES)
        return PUSH_NEVER;
    int need = Dressing_info[id].pushable;
    return need > 0 ? need : PUSH_NEVER;
}

fix zol_dressing_push(object *obj, const fix_vector *move, int strength)
{
    call_tracef("zol_dressing_push", "%d %d %d %d %d", (int)(obj - Objects), move->x, move->y, move->z, strength);
    fix_vector to;
    vm_vec_add(&to, &obj->pos, move);
    int seg = find_point_seg(&to, obj->segnum);
    if (seg < 0)
        return 0;
    obj->pos = to;
    if (seg != obj->segnum)
        obj_relink((int)(obj - Objects), seg);
    return F1_0;
}

int zol_player_push_strength(void)
{
    return Zol_char.valid ? Zol_char.str : NO_CHARACTER_STRENGTH;
}

void zol_lava_frame(object *, int segnum, int side, int on_floor)
{
    call_tracef("zol_lava_frame", "%d %d %d", segnum, side, on_floor);
}
