// The hooks set at start.
#include "engine/game/starthooks.h"

#include <cstdint>

#include "engine/base/calltrace.h"
#include "engine/behaviour/edrick.h"
#include "engine/behaviour/lich.h"
#include "engine/behaviour/trighooks.h"
#include "engine/game/mission.h"
#include "engine/spells/spelltable.h"
#include "platform/plat.h"
#include "engine/saves/levelstore.h"
#include "engine/character/charhooks.h"
#include "engine/frontend/chargen.h"
#include "engine/character/climb.h"
#include "engine/frontend/feentry.h"
#include "engine/ui/actions.h"
#include "engine/ui/display.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/msgwin.h"
#include "engine/ui/pages.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/scriptask.h"
#include "engine/script/scriptfile.h"
#include "engine/frontend/dialogue.h"
#include "engine/script/scriptentry.h"
#include "engine/world/plotflags.h"
#include "engine/data/piggy.h"
#include "engine/data/tblhooks.h"
#include "engine/data/texmerge.h"
#include "engine/frontend/script.h"
#include "engine/game/config.h"
#include "engine/game/endlevel.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/game/slew.h"
#include "engine/game/walkctrl.h"
#include "engine/ui/desctext.h"
#include "engine/saves/missions.h"
#include "engine/frontend/descwin.h"
#include "engine/frontend/scroll.h"
#include "engine/gameplay/collide.h"
#include "engine/render/render.h"
#include "engine/sound/acm.h"
#include "engine/sound/digi.h"
#include "engine/movie/movie.h"
#include "engine/sound/footsteps.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/spells/spelltime.h"
#include "engine/spells/playerhold.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/uihooks.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"
#include "engine/ui/gauges.h"
#include "engine/ui/hud.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/world/object.h"

// Connects the engine's lower layers to the functions that serve them, so that those layers can
// call upward through tables of function pointers. game_set_hooks does the whole job: it hands
// over the table-reading and sound-decoding hooks, calls the binders of other modules, then fills
// the global hook tables through the bind helpers here. Code that calls through those tables
// reaches these functions only after it has run. The small static functions are adapters, used
// where a hook's signature or behaviour differs from the function or variable behind it. They keep
// no state of their own.
static int egg_sound_info_of(const uint8_t *data, int32_t length, egg_sound_info *out)
{
    // Starts zeroed, and is copied to the caller only after a successful read: on failure the
    // function returns 0 and leaves out as it was.
    acm_info info{};
    if (!acm_get_info(data, length, &info))
        return 0;
    *out = egg_sound_info{info.samples, info.channels, (int32_t)info.rate};
    return 1;
}

// Decodes the whole sound and returns the decoder's buffer as it came. Nothing here frees or
// checks it, so both are left to the caller.
static int16_t *egg_sound_decode(const uint8_t *data, int32_t length, egg_sound_info *out)
{
    // Zeroed first because out is filled from it whatever acm_decode returns; a field the decoder
    // does not set reaches the caller as 0.
    acm_info info{};
    int16_t *pcm = acm_decode(data, length, &info);
    *out = egg_sound_info{info.samples, info.channels, (int32_t)info.rate};
    return pcm;
}

static void egg_sample_rate(int rate)
{
    digi_sample_rate = rate;
}

// Turns an object's address into its slot number by pointer subtraction, so &Objects[3] gives 3.
// The parameter is untyped, so the tracing code can pass a pointer without knowing the object
// type. The result has a meaning only for a pointer into Objects; null is not tested for.
static int object_number(const void *obj)
{
    return (int)((const object *)obj - Objects);
}

// Second entry of the table hooks, placed beside zol_gear_tables: it clears the loaded flag of the
// gear data.
static void gear_skipped(void)
{
    Zol_gear_loaded = 0;
}

static void landing_sound(int objnum, int sound, fix max_volume, fix max_distance)
{
    // The object's linked sound is stopped before the new one starts, and also when no new one
    // follows. A negative sound number therefore just silences the object.
    digi_kill_sound_linked_to_object(objnum);
    // 0 is a valid sound number, so the test is for negative numbers and not for zero.
    if (sound >= 0)
        digi_link_sound_to_object2(sound, (int16_t)objnum, 0, max_volume, max_distance);
}

// The demo's records, the level sequence, the cockpit, the controls, the
// gauges, the landing sound and what the footsteps take from the play
// folders.
static void bind_play_hooks(void)
{
    // The whole structure is assigned at once: a member not named in the list becomes null instead
    // of keeping an earlier value. The same holds for the other hook tables filled by name below.
    Demo_rec = demo_recorder{
        .render_object = newdemo_record_render_object,
        .morph_frame = newdemo_record_morph_frame,
        .wall_hit_process = newdemo_record_wall_hit_process,
        .wall_toggle = newdemo_record_wall_toggle,
        .door_opening = newdemo_record_door_opening,
        .wall_set_tmap_num1 = newdemo_record_wall_set_tmap_num1,
        .wall_set_tmap_num2 = newdemo_record_wall_set_tmap_num2,
        .effect_blowup = newdemo_record_effect_blowup,
        .player_weapon = newdemo_record_player_weapon,
        .laser_level = newdemo_record_laser_level,
        .letterbox = newdemo_record_letterbox,
        .restore_cockpit = newdemo_record_restore_cockpit,
        .hud_message = newdemo_record_hud_message,
        .player_score = newdemo_record_player_score,
        .player_energy = newdemo_record_player_energy,
        .player_shields = newdemo_record_player_shields,
        .player_flags = newdemo_record_player_flags,
        .primary_ammo = newdemo_record_primary_ammo,
        .secondary_ammo = newdemo_record_secondary_ammo,
        .homing_distance = newdemo_record_homing_distance,
        .sound = newdemo_record_sound,
        .sound_3d = newdemo_record_sound_3d,
        .sound_3d_once = newdemo_record_sound_3d_once,
    };
    Game_flow = game_flow_hooks{
        .player_dead = DoPlayerDead,
        .player_finished_level = PlayerFinishedLevel,
        .start_endlevel = start_endlevel_sequence,
        .start_new_level_sub = StartNewLevelSub,
        .new_ship_stats = init_player_stats_new_ship,
        .select_cockpit = select_cockpit,
        .reset_cockpit = reset_cockpit,
        .reset_rear_view = reset_rear_view,
        .flush_inputs = game_flush_inputs,
        .flying_controls = read_flying_controls,
        .slew_frame = slew_frame,
        .slew_stop = slew_stop,
        .slew_reset_orient = slew_reset_orient,
        .death_screen = zol_hook_player_death_screen,
        .end_credits = zolmovie_end_credits,
    };
    Gauge_hooks = gauge_hooks{.add_points = add_points_to_score, .laser_weapon_changed = update_laser_weapon_info};
    World_sound = world_sound_hooks{.landing = landing_sound};
    // fix_time_wrap is passed as an address, so the footstep code sees the setting's current value
    // even if it changes after binding.
    Foot_play = foot_hooks{
        .water_splash = zol_water_splash,
        .object_name = zol_object_name,
        .anim_first = Zol_anim_first,
        .time_cmp = zol_time_cmp,
        .fix_time_wrap = &Zol_fix_time_wrap,
    };
}

// The character's choice box, portrait, inventory panel, message-window
// lines, display mode and the front end's test character.
static int char_choice_box(const char *text, int n, const char *const *answers)
{
    // The message box takes its answers as variable arguments, so the count must match the number
    // of strings passed, hence one call per count. The text goes through "%s", which keeps a
    // percent sign in it from being read as a format.
    switch (n) {
    case 1: return nm_messagebox(nullptr, 1, answers[0], "%s", text);
    case 2: return nm_messagebox(nullptr, 2, answers[0], answers[1], "%s", text);
    case 3: return nm_messagebox(nullptr, 3, answers[0], answers[1], answers[2], "%s", text);
    // Any n other than 1, 2 or 3 ends here, 0 included, and reads answers[0] to answers[3]; the
    // array must then hold four entries.
    default: return nm_messagebox(nullptr, 4, answers[0], answers[1], answers[2], answers[3], "%s", text);
    }
}

static void char_set_portrait(int portrait)
{
    Zol_player_portrait = portrait;
}

// Adds one line to the message window, in a colour of its own when r is not negative. With r = -1
// the values of g and b are ignored; 0, 0, 0 still counts as a colour.
static void char_window_line(const char *text, int r, int g, int b)
{
    // The colour applies to the next message, so it must be set before the line is added.
    if (r >= 0)
        zol_display_next_message_rgb(r, g, b);
    zol_display_add_message(text);
    // Sets the next-message colour back to -1 after the line, whether or not a colour was given,
    // so the choice does not carry over to later messages.
    zol_display_next_message_color(-1);
}

static void bind_char_hooks(void)
{
    Char_ui = char_ui_hooks{
        .choice_box = char_choice_box,
        .set_portrait = char_set_portrait,
        .inventory_reset = zol_display_inventory_reset,
        .window_line = char_window_line,
        .make_test_character = fe_make_test_character,
        .class_mask = zol_fe_class_mask,
        .mission_advance = zol_mission_advance,
        .select_mode = zol_display_select_mode,
        .action_down = zol_action_down,
        .next_message_color = zol_display_next_message_color,
        .test_save = zolfe_test_save,
        .test_load = zolfe_test_load,
        .desc_item_text = zol_desc_item_text,
        .desc_log_all = zol_desc_log_all,
        .desc_open_item = zol_desc_open_item,
        .desc_open_spell = zol_desc_open_spell,
        .desc_open_text = zol_desc_open_text,
        .scroll_is_open = zol_scroll_is_open,
        .scroll_show = zol_scroll_show,
    };
    // Copied at binding time: assigning Zol_sleep_fonts another value later does not touch
    // Gamefonts.
    Zol_sleep_fonts = Gamefonts;
}

// The game clock, the screen, screenshots, the config file and the
// script's menu frames as the interface reaches them.
static void bind_ui_hooks(void)
{
    // Some entries, such as scroll_is_open and desc_open_text, are also in Char_ui. Each table has
    // its own pointer, so replacing such a function means changing both.
    Ui_game = ui_game_hooks{
        .stop_time = stop_time,
        .start_time = start_time,
        .set_screen_mode = set_screen_mode,
        .current_game_screen = get_current_game_screen,
        .copy_background_rect = copy_background_rect,
        .init_render_sub_buffers = game_init_render_sub_buffers,
        .screenshot = save_screen_shot,
        .write_config = WriteConfigFile,
        .menu_script_frame = zolfe_menu_script_frame,
        .desc_open_entry = zol_desc_open_entry,
        .desc_open_spell = zol_desc_open_spell,
        .desc_open_text = zol_desc_open_text,
        .desc_is_open = zol_desc_is_open,
        .scroll_is_open = zol_scroll_is_open,
    };
}

// The level states, the front end's warp commands and the mission's level
// list as the triggers and warps reach them.
static int trig_level_count(void)
{
    // Read at each call, not at binding, so the triggers get the count of the mission that is
    // current when they ask.
    return Last_level;
}
static const char *trig_level_name(int n)
{
    // The limit is the size of the name table, not the mission's level count: an index past
    // Last_level but below MAX_LEVELS_PER_MISSION still returns its entry. A negative or larger
    // index gives null.
    return n >= 0 && n < MAX_LEVELS_PER_MISSION ? Level_names[n] : nullptr;
}

static void bind_trig_hooks(void)
{
    // fix_climb_key is bound by address, as fix_time_wrap is above, so later changes of the
    // setting are seen.
    Trig_up = trig_up_hooks{
        .warp_leave = zolstate_warp_leave,
        .warp_enter = zolstate_warp_enter,
        .warp_command = zol_hook_warp_command,
        .level_count = trig_level_count,
        .level_name = trig_level_name,
        .audio_flush = plat_audio_flush,
        .fix_climb_key = &Zol_fix_climb_key,
    };
}

void game_set_hooks(void)
{
    // Static, because its address is handed over and must stay valid after this function returns.
    // The entries are matched by position, so their order must follow the members of tbl_hooks;
    // the sound decoder table below follows the same two rules.
    static const tbl_hooks tables = {zol_gear_tables, gear_skipped,      zol_lich_tables,
                                     zol_caster_ai,   zol_edrick_tables, zol_spell_table_read};
    tbl_set_hooks(&tables);
    static const egg_sound_decoder sounds = {egg_sound_info_of, egg_sound_decode, egg_sample_rate};
    piggy_set_sound_decoder(&sounds);
    // Takes the counter's address, so the texture merging reads the running frame number and not
    // the value at start.
    texmerge_bind_frame_count(&FrameCount);
    zol_kconfig_bind_settings();
    HUD_bind_sink();
    render_set_reticle_picture(show_reticle);
    render_bind_object_drawing();
    Call_trace_objnum = object_number;
    collide_bind_contacts();
    zol_objects_bind_world();
    zol_thief_bind_world();
    // These four helpers only assign globals, each its own set, so their order among themselves
    // does not matter.
    bind_play_hooks();
    bind_ui_hooks();
    bind_char_hooks();
    bind_trig_hooks();
    // Filled by position, unlike the tables set by name: inserting or moving a member of
    // script_ask needs the same change here. Two neighbours with the same signature could be
    // swapped without any compile error.
    Script_ask = script_ask{
        zol_script_has_say,          zol_script_sets_hostile, zol_script_guard_key_setup, zol_script_talk,
        zol_script_run_id,           zol_script_test_warp,    zol_script_test_prison,     zol_script_set_object_flag,
        zol_script_set_resume,       zol_script_resume_of,    zol_script_flags_of,        zol_script_var_of,
        zol_script_talks_of,         zol_dlg_is_open,         zol_dlg_is_waiting,         zol_dlg_view_dim,
        zol_script_test_flags,       zol_script_run,          zol_hook_warp_allowed,      zol_script_guard_key,
        zol_script_guard_key_trigger};
}
