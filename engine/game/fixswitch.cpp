// The table of repair switches and the options that clear them.
#include "engine/game/fixswitch.h"

#include <cstring>

#include "engine/base/args.h"
#include "engine/behaviour/aiimage.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/triglevel.h"
#include "engine/character/armview.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/combatframe.h"
#include "engine/character/reach.h"
#include "engine/character/thieflock.h"
#include "engine/character/turnundead.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/dice.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/melee.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objinit.h"
#include "engine/data/itemfix.h"
#include "engine/data/modelfix.h"
#include "engine/data/polydraw.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/feentry.h"
#include "engine/render/faces.h"
#include "engine/saves/levelfile.h"
#include "engine/script/scriptfile.h"
#include "engine/sound/digi.h"
#include "engine/spells/casting.h"
#include "engine/spells/playerhold.h"
#include "engine/movie/movie.h"
#include "engine/sound/footsteps.h"
#include "engine/sound/music.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spelldice.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/ui/actions.h"
#include "engine/ui/automap.h"
#include "engine/ui/cheats.h"
#include "engine/ui/display.h"
#include "engine/game/menu.h"
#include "engine/world/fvi_body.h"

// ---- The switches and their options ----

// The macros of the table's rows, one line each as the rows they build.
// clang-format off
#define OBJ(sw, ...) {#sw, &sw, 1, "-origobj", {__VA_ARGS__}}
#define CHR(sw) {#sw, &sw, 1, "-origchar", {}}
#define CMB(sw) {#sw, &sw, 1, "-origcombat", {}}
#define FE(sw) {#sw, &sw, 1, "-origfe", {}}
#define TRG(sw) {#sw, &sw, 1, "-origtrig", {}}
// clang-format on

const fix_switch Fix_switches[] = {
    // The role-playing object layer: "-origobj" clears them all.
    OBJ(Zol_fix_corpse_eclip, "-origcorpseeye"),
    OBJ(Zol_fix_corpse_floor),
    OBJ(Zol_fix_creature_feet, "-origfeet"),
    OBJ(Zol_fix_model_mapper),
    OBJ(Zol_fix_magic_tint),
    OBJ(Zol_fix_water_splash),
    OBJ(Zol_fix_brain),
    OBJ(Zol_fix_ai_ticks),
    OBJ(Zol_fix_monster_speed, "-origmonsterspeed"),
    OBJ(Zol_fix_revive, "-origrevive"),
    OBJ(Zol_fix_scenery_restore),
    OBJ(Zol_fix_partial_stack),
    OBJ(Zol_fix_plot_count, "-origplotcount"),
    OBJ(Zol_fix_ai_init),
    OBJ(Zol_fix_kobold_weapon),
    OBJ(Zol_fix_illithid_scroll, "-origillithidscroll"),
    OBJ(Zol_fix_drow5_shields, "-origdrow5"),
    OBJ(Zol_fix_vorn_texture),
    OBJ(Zol_fix_guild_peace, "-origguildpeace"),
    OBJ(Zol_fix_npc_body, "-orignpcbody"),
    OBJ(Zol_fix_fall_land),
    OBJ(Zol_fix_lava),
    OBJ(Zol_fix_creature_crowd, "-origcrowd"),
    OBJ(Zol_fix_wall_circle),
    OBJ(Zol_fix_tall_body, "-origtallbody"),
    OBJ(Zol_fix_creature_move),
    OBJ(Zol_fix_hit_keep),
    OBJ(Zol_fix_burst_vclip),
    OBJ(Zol_fix_scenery_floor),
    OBJ(Zol_fix_push_rate),
    OBJ(Zol_fix_push_wall),
    OBJ(Zol_fix_push_body),
    OBJ(Zol_fix_cant_break),
    OBJ(Zol_fix_break_spread),
    OBJ(Zol_fix_ogre_legs, "-origogrelegs"),
    OBJ(Zol_fix_rat_die),
    OBJ(Zol_fix_ilvenastrix, "-origilvenastrix"),
    OBJ(Zol_fix_still_floor, "-origstillfloor"),
    OBJ(Zol_fix_npc_walk, "-orignpcwalk"),
    OBJ(Zol_fix_door_pair, "-origdoorpair"),
    OBJ(Zol_fix_fall_active),
    OBJ(Zol_fix_alert_last),
    OBJ(Zol_fix_noise_walls),
    OBJ(Zol_fix_attack_sound),
    OBJ(Zol_fix_fire_once),
    OBJ(Zol_fix_path_follow),
    OBJ(Zol_fix_idle_anim),
    OBJ(Zol_fix_far_chase, "-origfarchase"),
    OBJ(Zol_fix_chase_run, "-origchaserun"),
    OBJ(Zol_fix_caster_melee, "-origcastermelee"),
    OBJ(Zol_fix_caster_cast, "-origcastercast"),
    OBJ(Zol_fix_caster_idle, "-origcasteridle"),
    // The thief's texture classes: lava sides that are not drawn.
    OBJ(Zol_fix_lava_sides, "-origlavasides"),
    // The triggers' cell doors of level 22.
    OBJ(Zol_fix_cell_doors, "-origcelldoors"),
    // The model slots of the table reader.
    OBJ(Zol_fix_model_slots),
    // The creatures' spell points over a level-state restore.
    OBJ(Zol_fix_restore_spells),
    // A level-state save lets the running cast go on.
    OBJ(Zol_fix_save_cast),
    // The world renderer's wall effects.
    {"Zol_fix_dim_glass", &Zol_fix_dim_glass, 1, "-origfx", {}},
    {"Zol_fix_glass_windows", &Zol_fix_glass_windows, 1, "-origfx", {}},
    {"Zol_fix_solid_effects", &Zol_fix_solid_effects, 1, "-origfx", {}},
    {"Zol_fix_wall_effects", &Zol_fix_wall_effects, 1, "-origfx", {}},
    // The item-name corrections of the tables.
    {"Zol_fix_item_names", &Zol_fix_item_names, 1, "-origitems", {}},
    // The interface: the action table's key pairs, the climb key and the
    // rise and sink mouse controls, and the options menu's sensitivity.
    {"Zol_fix_key_pair", &Zol_fix_key_pair, 1, "-origui", {}},
    {"Zol_fix_climb_key", &Zol_fix_climb_key, 1, "-origui", {}},
    {"Zol_fix_mouse_float", &Zol_fix_mouse_float, 1, "-origui", {}},
    {"Zol_fix_sensitivity_menu", &Zol_fix_sensitivity_menu, 1, "-origui", {}},
    // The display layer: the button hold image, the view's aspect, the
    // message scroll bar's direction and the map's reveal key.
    {"Zol_fix_button_hold", &Zol_fix_button_hold, 1, "-origui", {}},
    {"Zol_fix_view_aspect", &Zol_fix_view_aspect, 1, "-origui", {}},
    {"Zol_fix_msg_scroll", &Zol_fix_msg_scroll, 1, "-origui", {}},
    {"Zol_fix_automap_reveal", &Zol_fix_automap_reveal, 1, "-origui", {}},
    // The cheat keys' reset after a completed word.
    {"Zol_fix_cheat_index", &Zol_fix_cheat_index, 1, "-origui", {}},
    // The body tests of the vector cast.
    {"Zol_fix_item_reach", &Zol_fix_item_reach, 1, "-origcombat", {}},
    {"Zol_fix_rat_hit", &Zol_fix_rat_hit, 1, "-origcombat", {}},
    {"Zol_fix_body_ray", &Zol_fix_body_ray, 1, "-origcombat", {}},
    // The role-playing triggers, traps and warps: "-origtrig". The trap
    // seconds start off; -trapseconds sets them after this table.
    TRG(Zol_fix_disable_trap),
    TRG(Zol_fix_trigger_repeat),
    TRG(Zol_fix_trap_close_door),
    {"Zol_fix_trap_seconds", &Zol_fix_trap_seconds, 0, "-origtrig", {}},
    TRG(Zol_fix_trigger_table),
    TRG(Zol_fix_key_lock),
    TRG(Zol_fix_say_text),
    TRG(Zol_fix_vorn_ombar),
    TRG(Zol_fix_trigger_side),
    TRG(Zol_fix_say_repeat),
    TRG(Zol_fix_touch_use),
    TRG(Zol_fix_keep_triggers),
    TRG(Zol_fix_thief2_cache),
    TRG(Zol_fix_trap_pause),
    TRG(Zol_fix_warp_overlap),
    // The character rules: "-origchar".
    CHR(Zol_fix_secret_door_names),
    CHR(Zol_fix_new_thac0),
    CHR(Zol_fix_thac0_row),
    CHR(Zol_fix_level_hit_points),
    CHR(Zol_fix_spell_save_repair),
    CHR(Zol_fix_multiclass_thac0),
    CHR(Zol_fix_search_report),
    CHR(Zol_fix_hot_key_refresh),
    CHR(Zol_fix_level_thief),
    CHR(Zol_fix_learn_class),
    CHR(Zol_fix_endless_stack),
    CHR(Zol_fix_save_seconds),
    CHR(Zol_fix_find_traps_skill),
    // The character's combat rules, the creatures' strength and missiles
    // and the time helpers: "-origcombat".
    CMB(Zol_fix_ability_saves),
    CMB(Zol_fix_prot_saves),
    CMB(Zol_fix_shield_ac),
    CMB(Zol_fix_ring_magic_armor),
    CMB(Zol_fix_creature_strength),
    CMB(Zol_fix_armoring_cap),
    CMB(Zol_fix_bracers_ac),
    CMB(Zol_fix_backstab),
    CMB(Zol_fix_potion_class),
    CMB(Zol_fix_creature_missile),
    CMB(Zol_fix_cursed_scroll),
    CMB(Zol_fix_speed_items),
    CMB(Zol_fix_luck_coin),
    CMB(Zol_fix_potion_frame),
    CMB(Zol_fix_wizardry_ring),
    CMB(Zol_fix_time_wrap),
    CMB(Zol_fix_spell_hours),
    CMB(Zol_fix_prayer_flags),
    CMB(Zol_fix_damage_save),
    CMB(Zol_fix_spell_range),
    CMB(Zol_fix_burning_hands),
    CMB(Zol_fix_pesk_acid),
    CMB(Zol_fix_hold_undead_hd),
    CMB(Zol_fix_haste_friends),
    CMB(Zol_fix_rest_effects),
    CMB(Zol_fix_ulno_manual),
    CMB(Zol_fix_prot_evil),
    // The player's attacks, turning undead and the casting rules of the
    // same group; the creatures' blows and missiles.
    CMB(Zol_fix_one_hit),
    CMB(Zol_fix_haste_attack),
    CMB(Zol_fix_missile_rate),
    CMB(Zol_fix_swing_pitch),
    CMB(Zol_fix_dex_missile),
    CMB(Zol_fix_thrown_launcher),
    CMB(Zol_fix_launcher_magic),
    CMB(Zol_fix_thrown_str_hit),
    CMB(Zol_fix_turn_undead),
    CMB(Zol_fix_npc_list),
    CMB(Zol_fix_autoarm),
    CMB(Zol_fix_slow_swing),
    CMB(Zol_fix_sword_view),
    CMB(Zol_fix_stoneskin_word),
    CMB(Zol_fix_cure_aid),
    CMB(Zol_fix_fireball_blind),
    CMB(Zol_fix_dispel_peace),
    CMB(Zol_fix_dispel_self),
    CMB(Zol_fix_haste_count),
    {"Zol_fix_creature_burning_hands", &Zol_fix_creature_burning_hands, 1, "-origcombat", {"-origcreatureburn"}},
    {"Zol_fix_color_spray", &Zol_fix_color_spray, 1, "-origcombat", {"-origcolorspray"}},
    {"Zol_fix_melee_wall", &Zol_fix_melee_wall, 1, "-origcombat", {"-origmeleewall"}},
    CMB(Zol_fix_attack_commit),
    CMB(Zol_fix_stoneskin_hit),
    CMB(Zol_fix_hold_hit),
    CMB(Zol_fix_spell_dice),
    CMB(Zol_fix_kill_sound),
    CMB(Zol_fix_bolt_pass),
    // Hold and sleep of the player.
    CMB(Zol_fix_player_hold),
    CMB(Zol_fix_sleep_wake),
    {"Zol_hold_view", &Zol_hold_view, 1, "-origcombat", {"-noholdview"}},
    {"Zol_sleep_view", &Zol_sleep_view, 1, "-origcombat", {"-nosleepview"}},
    // The sound effects: placed one-shot sounds at their computed volume.
    {"Zol_fix_3d_volume", &Zol_fix_3d_volume, 1, "-origsound", {}},
    // Footsteps: a creature steps once per frame shown, the player's steps
    // play centred.
    {"Zol_fix_creature_steps", &Zol_fix_creature_steps, 1, "-origsound", {}},
    {"Zol_fix_foot_pan", &Zol_fix_foot_pan, 1, "-origsound", {}},
    // The music: the level start's nearest command, separate music and
    // ambient tables of ZOL.WRP.
    {"Zol_fix_start_music", &Zol_fix_start_music, 1, "-origmusic", {}},
    {"Zol_fix_wrp_sound", &Zol_fix_wrp_sound, 1, "-origmusic", {}},
    // The movies: the flame and credits movies ignore input for 1.5 s.
    {"Zol_fix_movie_skip", &Zol_fix_movie_skip, 1, "-origmovieskip", {}},
    // The front end, its character creation and its market: "-origfe".
    FE(Zol_fix_save_open_text),
    FE(Zol_fix_chargen_abort),
    FE(Zol_fix_escape_load_harbrimor),
    FE(Zol_fix_market_sell_count),
    FE(Zol_fix_market_charisma),
    // The Potions of Freedom the market stocks: 2, none with -origfe.
    {"Zol_market_freedom", &Zol_market_freedom, 2, "-origfe", {}},
    FE(Zol_fix_market_buy_stock),
    FE(Zol_fix_market_charges),
    FE(Zol_market_row),
    FE(Zol_fix_market_spell_line),
    FE(Zol_fix_market_reward),
    FE(Zol_fix_creation_luck),
    FE(Zol_fix_chargen_percentile),
    FE(Zol_fix_start_spells),
    // The level scripts: "-origscript" clears them all.
    {"Zol_fix_dolk_points", &Zol_fix_dolk_points, 1, "-origscript", {}},
    {"Zol_fix_script_area_seg", &Zol_fix_script_area_seg, 1, "-origscript", {}},
    {"Zol_fix_script_abilities", &Zol_fix_script_abilities, 1, "-origscript", {}},
    {"Zol_fix_script_new_char", &Zol_fix_script_new_char, 1, "-origscript", {}},
    {"Zol_fix_script_names", &Zol_fix_script_names, 1, "-origscript", {}},
    {"Zol_fix_script_korvan", &Zol_fix_script_korvan, 1, "-origscript", {}},
    {"Zol_fix_script_wait", &Zol_fix_script_wait, 1, "-origscript", {}},
    {"Zol_fix_script_run_mode", &Zol_fix_script_run_mode, 1, "-origscript", {}},
    {"Zol_fix_script_quorim", &Zol_fix_script_quorim, 1, "-origscript", {}},
    {"Zol_fix_script_guard_key", &Zol_fix_script_guard_key, 1, "-origscript", {}},
    {"Zol_fix_script_merrow", &Zol_fix_script_merrow, 1, "-origscript", {}},
    {"Zol_fix_script_empty_say", &Zol_fix_script_empty_say, 1, "-origscript", {"-origemptysay"}},
    {"Zol_fix_prison_items", &Zol_fix_prison_items, 1, "-origprison", {}},
    // Script walks: the repaired walk rule.
    {"Zol_fix_script_walk", &Zol_fix_script_walk, 1, "-origscriptwalk", {}},
};

#undef OBJ
#undef CHR
#undef CMB
#undef FE

const int N_fix_switches = sizeof Fix_switches / sizeof Fix_switches[0];

// ---- Applying and finding the switches ----

void zol_fix_switches_apply(void)
{
    for (const fix_switch &s : Fix_switches) {
        int off = s.group && FindArg(s.group);
        for (const char *o : s.options)
            off |= o && FindArg(o);
        *s.target = off ? 0 : s.def;
    }
}

const fix_switch *zol_fix_switch_find(const char *name)
{
    for (const fix_switch &s : Fix_switches)
        if (!std::strcmp(s.name, name))
            return &s;
    return nullptr;
}
