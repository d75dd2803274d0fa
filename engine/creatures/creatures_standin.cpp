// Stand-in for the role-playing object layer; its start-up, drawing helpers
// and gear tables replace it.
#include "engine/creatures/creatures_standin.h"

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/character/character_standin.h"
#include "engine/data/tblengine.h"
#include "engine/gameplay/vclip.h"
#include "engine/data/tblrpg.h"
#include "engine/data/modelfix.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/g3/g3.h"
#include "engine/texmap/tmapfx.h"
#include "engine/ui/options.h"
#include "engine/world/object.h"
#include "engine/world/walk_standin.h"

int Zol_objects_enabled;

// The drawing tint of the texture mapper and the GPU renderer; the magic-tint
// repair switch is taken as on.
void zol_set_tint(int tint)
{
    Tmap_tint = tint;
    G3_gpu_tint = tint;
    Tmap_tint_fix = 1;
}

int zol_get_tint(void) { return Tmap_tint; }

void zol_objects_init(void)
{
    int orig = FindArg("-origobj") != 0;
    if (orig)
        Zol_fix_model_mapper = 0;
    if (orig || FindArg("-origogrelegs"))
        Zol_fix_ogre_legs = 0;
    if (orig)
        Zol_fix_rat_die = 0;
    Zol_objects_enabled = FindArg("-noobjects") ? 0 : 1;
}

constexpr int PLAYER_BODY_MODEL = 16;
constexpr fix PLAYER_BODY_RADIUS = 0x28000;      // 2.5
constexpr fix PLAYER_BODY_HALF_HEIGHT = 0x64000; // 6.25

static const polymodel *loaded_model(int n)
{
    if (n < 0 || n >= N_polygon_models || n >= MAX_POLYGON_MODELS)
        return nullptr;
    const polymodel *pm = &Polygon_models[n];
    return pm->model_data && pm->n_models > 0 ? pm : nullptr;
}

const polymodel *zol_object_model(const object *obj)
{
    if (obj->render_type != RT_POLYOBJ)
        return nullptr;
    return loaded_model(obj->rtype.pobj_info.model_num);
}

void zol_get_body_size(const object *obj, fix *radius, fix *half_height)
{
    if (obj->type == OBJ_PLAYER) {
        *radius = PLAYER_BODY_RADIUS;
        *half_height = PLAYER_BODY_HALF_HEIGHT;
        return;
    }
    const polymodel *pm = zol_object_model(obj);
    if (pm && (pm->flags & POF_BODY) && pm->body_radius && pm->body_height) {
        *radius = pm->body_radius[0];
        *half_height = pm->body_height[0];
        return;
    }
    *radius = *half_height = obj->size;
}

void zol_get_body_cylinder(const object *obj, fix_vector *centre, fix *radius, fix *half_height)
{
    const polymodel *pm = zol_object_model(obj);
    int frame = obj->anim_frame;
    if (obj->type == OBJ_PLAYER && Zol_player_walk) {
        pm = loaded_model(PLAYER_BODY_MODEL);
        frame = zol_combat_view_frame();
    }
    if (pm && (pm->flags & POF_TORSO) && pm->torso_center && pm->torso_radius && pm->torso_height &&
        pm->n_frames > 0) {
        if (frame < 0 || frame >= pm->n_frames)
            frame = 0;
        fix_matrix back;
        fix_vector offset;
        vm_copy_transpose_matrix(&back, &obj->orientation);
        vm_vec_rotate(&offset, &pm->torso_center[frame], &back);
        vm_vec_add(centre, &obj->pos, &offset);
        *radius = pm->torso_radius[frame];
        *half_height = pm->torso_height[frame];
        return;
    }
    *centre = obj->pos;
    zol_get_body_size(obj, radius, half_height);
}

int zol_solid_on(void)
{
    return Zol_improved_physics && Zol_player_walk && Zol_objects_enabled ? 1 : 0;
}

int zol_weapon_is_item(const object *obj)
{
    return obj->type == OBJ_WEAPON && obj->render_type == RT_ITEM && obj->lifeleft == IMMORTAL_TIME;
}

int zol_monster_pass_through(int id)
{
    if (id < 0 || id >= N_robot_types || id >= MAX_ROBOT_TYPES)
        return 0;
    return (Monster_info[id].flags & MONSTER_PASS_THRU) ? 1 : 0;
}

int zol_dressing_pass_through(int id)
{
    if (id < 0 || id >= N_dressing_types || id >= MAX_DRESSING_TYPES)
        return 0;
    return Dressing_info[id].pass_thru != 0;
}

static int Caster_ai_args = -1; // -1 not looked at yet

int zol_caster_ai(void)
{
    if (Caster_ai_args < 0)
        Caster_ai_args = (FindArg("-origobj") || FindArg("-origcasterai")) ? 1 : 0;
    return Zol_caster_ai && !Caster_ai_args;
}

void zol_caster_ai_reset(void) { Caster_ai_args = -1; }

int Zol_gear_loaded;
int Zol_class_gear_loaded;

void zol_gear_tables(const tblfix_io *, tbl_text_reader)
{
    Zol_gear_loaded = 0;
    Zol_class_gear_loaded = 0;
}

void zol_damage_player(object *player, object *, fix)
{
    if (player)
        player->shields = 0;
}
void zol_objects_frame(void) { call_trace("zol_objects_frame"); }
void zol_objects_level_setup(void) { call_trace("zol_objects_level_setup"); }

void zol_creature_remove(object *obj, const char *cause)
{
    call_tracef("zol_creature_remove", "%d %s", (int)(obj - Objects), cause);
    obj->flags |= OF_SHOULD_BE_DEAD;
}

void zol_creature_physics_sim(object *obj)
{
    call_tracef("zol_creature_physics_sim", "%d", (int)(obj - Objects));
}

int Zol_player_dead;
void zol_player_death_frame(void) { call_trace("zol_player_death_frame"); }
int zol_player_death_wait(void) { return 0; }

int zol_is_water_splash(const object *) { return 0; }

fix zol_missile_light(const object *obj)
{
    if (obj->id >= N_weapon_types || obj->id >= MAX_WEAPON_TYPES)
        return 0;
    return Weapon_info[obj->id].light;
}

int zol_magic_look(const object *) { return 0; }

void zol_draw_polygon_object(object *obj, fix light, const fix *glow, const uint16_t *textures)
{
    const polyobj_info &p = obj->rtype.pobj_info;
    draw_polygon_model(&obj->pos, &obj->orientation, p.anim_angles, p.model_num, p.hidden_submodels, light, glow,
                       textures);
}

void zol_draw_item(object *) {}
void zol_draw_dressing_vclip(object *) {}
void zol_draw_missile_vclip(object *obj) { draw_weapon_vclip(obj); }

int zol_object_tint_begin(const object *) { return zol_get_tint(); }
void zol_object_tint_end(int saved) { zol_set_tint(saved); }
