// Stand-in for the engine gameplay modules; the explosions, weapons,
// powerups, morphing, robot AI, reactor, engine triggers, walls and doors,
// boss, hostages and stations modules replace it.
#include "engine/gameplay/gameplay_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/behaviour_standin.h"
#include "engine/data/tblengine.h"
#include "engine/gameplay/vclip.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

static int objnum_of(const object *obj)
{
    return obj ? (int)(obj - Objects) : -1;
}

object *object_create_explosion(int segnum, const fix_vector *pos, fix size, int vclip_type)
{
    call_tracef("object_create_explosion", "%d %d", segnum, vclip_type);
    int n = obj_create(OBJ_FIREBALL, (uint8_t)vclip_type, segnum, pos, nullptr, size, CT_EXPLOSION, MT_NONE,
                       RT_FIREBALL);
    if (n < 0)
        return nullptr;
    object *obj = &Objects[n];
    obj->lifeleft = vclip_type >= 0 && vclip_type < MAX_VCLIPS ? Vclip[vclip_type].play_time : 0;
    obj->ctype.expl_info.spawn_at = -1;
    obj->ctype.expl_info.delete_time = -1;
    obj->ctype.expl_info.delete_target = -1;
    return obj;
}

void do_explosion_sequence(object *obj) { call_tracef("do_explosion_sequence", "%d", objnum_of(obj)); }
void do_debris_frame(object *obj) { call_tracef("do_debris_frame", "%d", objnum_of(obj)); }
void explode_object(object *obj, fix) { call_tracef("explode_object", "%d", objnum_of(obj)); }
void explode_badass_weapon(object *obj) { call_tracef("explode_badass_weapon", "%d", objnum_of(obj)); }
void explode_badass_player(object *obj) { call_tracef("explode_badass_player", "%d", objnum_of(obj)); }
void init_exploding_walls(void) { call_trace("init_exploding_walls"); }
void do_exploding_wall_frame(void) { call_trace("do_exploding_wall_frame"); }

void Laser_do_weapon_sequence(object *obj) { call_tracef("Laser_do_weapon_sequence", "%d", objnum_of(obj)); }
void do_powerup_frame(object *obj) { call_tracef("do_powerup_frame", "%d", objnum_of(obj)); }
int Laser_rapid_fire;
// The weapon slots' module gives the rows.
const uint8_t Primary_weapon_to_weapon_info[5] = {0, 0, 0, 0, 0};
const uint8_t Secondary_weapon_to_weapon_info[5] = {0, 0, 0, 0, 0};
int Global_laser_firing_count, Global_missile_firing_count;
fix Next_missile_fire_time, Next_flare_fire_time;
fix Auto_fire_fusion_cannon_time, Fusion_charge, Fusion_next_sound_time;

int do_laser_firing_player(void)
{
    call_trace("do_laser_firing_player");
    Global_laser_firing_count = 0;
    return 0;
}

void do_missile_firing(void) { call_trace("do_missile_firing"); }
void Flare_create(object *obj) { call_tracef("Flare_create", "%d", objnum_of(obj)); }

void do_morph_frame(object *obj) { call_tracef("do_morph_frame", "%d", objnum_of(obj)); }
void init_morphs(void) { call_trace("init_morphs"); }

void do_ai_frame(object *obj) { call_tracef("do_ai_frame", "%d", objnum_of(obj)); }
void do_ai_frame_all(void) { call_trace("do_ai_frame_all"); }
void init_ai_system(void) { call_trace("init_ai_system"); }
void init_robots_for_level(void) { call_trace("init_robots_for_level"); }
void ai_reset_all_paths(void) { call_trace("ai_reset_all_paths"); }
void ai_init_boss_for_ship(void) { call_trace("ai_init_boss_for_ship"); }
void do_lunacy_on(void) { call_trace("do_lunacy_on"); }
void do_lunacy_off(void) { call_trace("do_lunacy_off"); }

void make_random_vector(fix_vector *v)
{
    do {
        v->x = zol_rand() - 0x4000;
        v->y = zol_rand() - 0x4000;
        v->z = zol_rand() - 0x4000;
    } while (v->x == 0 && v->y == 0 && v->z == 0);
    vm_vec_normalize_quick(v);
}

void create_awareness_event(object *obj, int kind)
{
    call_tracef("create_awareness_event", "%d %d", objnum_of(obj), kind);
}

int Robot_firing_enabled = 1;
int Last_level_path_created = -1;
int Ugly_robot_cheat;

int Fuelcen_seconds_left;
void do_controlcen_frame(object *obj) { call_tracef("do_controlcen_frame", "%d", objnum_of(obj)); }
void do_controlcen_dead_frame(void) { call_trace("do_controlcen_dead_frame"); }
void init_controlcen_for_level(void) { call_trace("init_controlcen_for_level"); }

void check_trigger(segment *seg, int side, int objnum)
{
    call_tracef("check_trigger", "%d %d %d", (int)(seg - Segments), side, objnum);
}

// The engine's trigger step ends with the role-playing layer's.
void triggers_frame_process(void)
{
    call_trace("triggers_frame_process");
    zol_trig_frame();
}

void wall_frame_process(void) { call_trace("wall_frame_process"); }
void remove_obsolete_stuck_objects(void) { call_trace("remove_obsolete_stuck_objects"); }

void draw_fireball(object *obj)
{
    if (obj->lifeleft > 0)
        draw_vclip_object(obj, obj->lifeleft, 0, obj->id);
}
void Laser_render(object *) { call_trace("Laser_render"); }
void draw_powerup(object *) { call_trace("draw_powerup"); }
void draw_hostage(object *) { call_trace("draw_hostage"); }
void draw_morph_object(object *) { call_trace("draw_morph_object"); }
fix Boss_cloak_start_time, Boss_cloak_end_time;

fix fuelcen_give_fuel(segment *segp, fix)
{
    call_tracef("fuelcen_give_fuel", "%d", (int)(segp - Segments));
    return 0;
}

void fuelcen_update_all(void) { call_trace("fuelcen_update_all"); }
void init_all_matcens(void) { call_trace("init_all_matcens"); }
void disable_matcens(void) { call_trace("disable_matcens"); }

void hostage_init(void) { call_trace("hostage_init"); }
