// Stand-in for the engine gameplay modules; the weapons, powerups, lasers,
// morphing, robot AI, bosses and hostages modules replace it.
#include "engine/gameplay/gameplay_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/zrand.h"
#include "engine/game/player.h"
#include "engine/world/segment.h"

static int objnum_of(const object *obj)
{
    return obj ? (int)(obj - Objects) : -1;
}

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

int Laser_create_new_easy(fix_vector *, fix_vector *, int parent, int weapon_type, int)
{
    call_tracef("Laser_create_new_easy", "%d %d", parent, weapon_type);
    return -1;
}

void create_smart_children(object *obj) { call_tracef("create_smart_children", "%d", objnum_of(obj)); }

powerup_info Powerup_info[MAX_POWERUP_TYPES];

int do_powerup(object *powerup)
{
    call_tracef("do_powerup", "%d", objnum_of(powerup));
    return 0;
}

// The weapon rules also look at energy and ammunition; here only whether
// the weapon is owned.
int player_has_weapon(int weapon_num, int secondary_flag)
{
    if (weapon_num < 0 || weapon_num > 7)
        return 0;
    const player &p = Players[Player_num];
    uint8_t owned = secondary_flag ? p.missiles_owned : p.guns_owned;
    return (owned >> weapon_num) & 1;
}

void do_morph_frame(object *obj) { call_tracef("do_morph_frame", "%d", objnum_of(obj)); }
void init_morphs(void) { call_trace("init_morphs"); }
void morph_start(object *obj) { call_tracef("morph_start", "%d", objnum_of(obj)); }

ai_local Ai_local_info[MAX_OBJECTS];

void do_ai_frame(object *obj) { call_tracef("do_ai_frame", "%d", objnum_of(obj)); }
void do_ai_frame_all(void) { call_trace("do_ai_frame_all"); }
void init_ai_system(void) { call_trace("init_ai_system"); }
void init_robots_for_level(void) { call_trace("init_robots_for_level"); }
void ai_reset_all_paths(void) { call_trace("ai_reset_all_paths"); }
void ai_init_boss_for_ship(void) { call_trace("ai_init_boss_for_ship"); }
void do_lunacy_on(void) { call_trace("do_lunacy_on"); }
void do_lunacy_off(void) { call_trace("do_lunacy_off"); }

// The robot movement module's rule: the x part is made odd, so the vector
// is never zero.
void make_random_vector(fix_vector *v)
{
    v->x = (zol_rand() - 0x4000) | 1;
    v->y = zol_rand() - 0x4000;
    v->z = zol_rand() - 0x4000;
    vm_vec_normalize_quick(v);
}

void create_awareness_event(object *obj, int kind)
{
    call_tracef("create_awareness_event", "%d %d", objnum_of(obj), kind);
}

void ai_do_cloak_stuff(void) { call_trace("ai_do_cloak_stuff"); }
fix_vector Believed_player_pos;
void do_ai_robot_hit(object *robot, int type) { call_tracef("do_ai_robot_hit", "%d %d", objnum_of(robot), type); }

void do_ai_robot_hit_attack(object *robot, object *player, fix_vector *)
{
    call_tracef("do_ai_robot_hit_attack", "%d %d", objnum_of(robot), objnum_of(player));
}

int player_is_visible_from_object(object *obj, fix_vector *, fix, fix_vector *)
{
    call_tracef("player_is_visible_from_object", "%d", objnum_of(obj));
    return 0;
}

void init_ai_object(int objnum, int behavior, int) { call_tracef("init_ai_object", "%d %d", objnum, behavior); }
void create_n_segment_path(object *obj, int length, int) { call_tracef("create_n_segment_path", "%d %d", objnum_of(obj), length); }

int Robot_firing_enabled = 1;
int Last_level_path_created = -1;
int Ugly_robot_cheat;
int Ugly_robot_texture;

int Boss_been_hit;
int Boss_hit_this_frame;
void start_boss_death_sequence(object *obj) { call_tracef("start_boss_death_sequence", "%d", objnum_of(obj)); }

void Laser_render(object *) { call_trace("Laser_render"); }
void draw_powerup(object *) { call_trace("draw_powerup"); }
void draw_hostage(object *) { call_trace("draw_hostage"); }
void draw_morph_object(object *) { call_trace("draw_morph_object"); }
fix Boss_cloak_start_time, Boss_cloak_end_time;

void hostage_init(void) { call_trace("hostage_init"); }
void hostage_rescue(int slot) { call_tracef("hostage_rescue", "%d", slot); }
