// Start-up of the role-playing object layer: options, the object log and
// the collision pairs; the layer's repair switches.
#include "engine/creatures/objinit.h"

#include "engine/character/combatframe.h"
#include "engine/character/xpmsg.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/shutdown.h"
#include "engine/base/settings.h"
#include "engine/creatures/creaturephys.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/scenery.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "engine/world/rphooks.h"

// Holds the option variables and repair switches that the rest of the layer reads, and sets them
// up at start. zol_objects_init turns the command line into these variables, opens the log and
// fills the collision table; zol_objects_bind_world hands the layer's functions to the world code.
// improved_ai and zol_caster_ai combine a user setting with the options that overrule it.
int Orig_obj;
int Setup_log;
int Zol_creatures_attack = 1;
int Zol_idle_anim_near;
FILE *Obj_log;
int Obj_log_frames;
int Obj_log_pos;
int Test_kill, Test_kill_wall;

int Zol_fix_corpse_eclip = 1, Zol_fix_corpse_floor = 1, Zol_fix_creature_feet = 1;
int Zol_fix_water_splash = 1, Zol_fix_brain = 1, Zol_fix_ai_ticks = 1, Zol_fix_monster_speed = 1;
int Zol_fix_revive = 1, Zol_fix_scenery_restore = 1, Zol_fix_partial_stack = 1, Zol_fix_plot_count = 1;
int Zol_fix_ai_init = 1, Zol_fix_kobold_weapon = 1, Zol_fix_illithid_scroll = 1, Zol_fix_drow5_shields = 1;
int Zol_fix_vorn_texture = 1, Zol_fix_guild_peace = 1, Zol_fix_npc_body = 1, Zol_fix_fall_land = 1;
int Zol_fix_lava = 1, Zol_fix_creature_crowd = 1, Zol_fix_wall_circle = 1, Zol_fix_tall_body = 1;
int Zol_fix_creature_move = 1, Zol_fix_hit_keep = 1, Zol_fix_burst_vclip = 1, Zol_fix_scenery_floor = 1;
int Zol_fix_push_rate = 1, Zol_fix_push_wall = 1, Zol_fix_push_body = 1, Zol_fix_cant_break = 1;
int Zol_fix_break_spread = 1, Zol_fix_ilvenastrix = 1, Zol_fix_still_floor = 1, Zol_fix_npc_walk = 1;
int Zol_fix_door_pair = 1, Zol_fix_fall_active = 1, Zol_fix_alert_last = 1, Zol_fix_noise_walls = 1;
int Zol_fix_attack_sound = 1, Zol_fix_fire_once = 1, Zol_fix_path_follow = 1, Zol_fix_idle_anim = 1;
int Zol_fix_far_chase = 1, Zol_fix_chase_run = 1, Zol_fix_caster_melee = 1, Zol_fix_caster_cast = 1;
int Zol_fix_caster_idle = 1;

void zol_objects_close_log(void)
{
    if (Obj_log)
        std::fclose(Obj_log);
    // The null stops zol_obj_log from writing to a closed file and makes a second close harmless,
    // which matters because both the shutdown and a repeated start call this.
    Obj_log = nullptr;
}

// The pairs the layer lets collide, both orders; every other pair does
// nothing, so the engine's weapon, powerup and debris collisions are off.
static void set_collision_pairs(void)
{
    static const uint8_t pairs[][2] = {
        {OBJ_WALL, OBJ_ROBOT},     {OBJ_WALL, OBJ_PLAYER},     {OBJ_ROBOT, OBJ_ROBOT},  {OBJ_ROBOT, OBJ_PLAYER},
        {OBJ_ROBOT, OBJ_DRESSING}, {OBJ_PLAYER, OBJ_WEAPON},   {OBJ_PLAYER, OBJ_ARMOR}, {OBJ_PLAYER, OBJ_MISC},
        {OBJ_PLAYER, OBJ_SPELL},   {OBJ_PLAYER, OBJ_DRESSING},
    };
    // Clearing comes first, so a pair missing from the list above cannot collide. A new kind of
    // contact needs a row here as well as a case in zol_collide_two_objects.
    std::memset(CollisionResult, 0, sizeof CollisionResult);
    for (const auto &p : pairs)
        CollisionResult[p[0]][p[1]] = CollisionResult[p[1]][p[0]] = 1;
}

int zol_objects_init(void)
{
    // Has to stand before the collision pairs at the end, which leave the engine's own table alone
    // when the layer is off.
    if (FindArg("-noobjects"))
        Zol_objects_enabled = 0;
    // The repair switches were set from the command line by main.
    if (FindArg("-setuplog"))
        Setup_log = 1;
    if (FindArg("-origobj") || FindArg("-noimprovedai") || FindArg("-noimprovedpaths"))
        Orig_obj = 1;
    if (FindArg("-noattack"))
        Zol_creatures_attack = 0;
    if (FindArg("-idleanim"))
        Zol_idle_anim_near = 1;
    if (const char *name = zol_arg_value("-objlog")) {
        // Closes a log left from an earlier call before its pointer is overwritten. If the new
        // file cannot be opened, Obj_log stays null and logging is simply off.
        zol_objects_close_log();
        Obj_log = std::fopen(name, "w");
        if (Obj_log)
            shutdown_register(zol_objects_close_log);
    }
    if (FindArg("-objlogframes"))
        Obj_log_frames = 1;
    if (const char *n = zol_arg_value("-objlogpos"))
        Obj_log_pos = std::atoi(n);
    if (const char *v = zol_arg_value("-testkill")) {
        // Both start from 0, so "-testkill 300" means every 300 frames without the wall condition,
        // and "300,1" adds it.
        Test_kill = Test_kill_wall = 0;
        std::sscanf(v, "%d,%d", &Test_kill, &Test_kill_wall);
    }
    if (Zol_objects_enabled)
        set_collision_pairs();
    return 0;
}

void zol_objects_bind_world(void)
{
    // The initialisers are matched by position, so their order must follow the members of
    // rpobj_hooks. Being static, the table outlives this call.
    static const rpobj_hooks hooks = {
        zol_get_body_size,        zol_get_body_cylinder,   model_points_box,      dressing_pushable,
        zol_player_push_strength, zol_dressing_push,       zol_lava_frame,        zol_obj_log,
        zol_damage_player,        zol_xp_creature_removed, zol_combat_view_model, zol_combat_view_frame};
    rpobj_set_hooks(&hooks);
}

int improved_ai(void)
{
    return Zol_improved_ai && !Orig_obj;
}

static int Caster_ai_args = -1; // -1 not looked at yet

int zol_caster_ai(void)
{
    // Only the command line is remembered. The setting itself is read at each call, so changing it
    // during play takes effect at once.
    if (Caster_ai_args < 0)
        Caster_ai_args = (FindArg("-origobj") || FindArg("-origcasterai")) ? 1 : 0;
    return Zol_caster_ai && !Caster_ai_args;
}

void zol_caster_ai_reset(void)
{
    Caster_ai_args = -1;
}
