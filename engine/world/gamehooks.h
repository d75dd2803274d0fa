#pragma once
// What the world and the play folders ask of the layers above them, handed
// in at start (game_set_hooks): the demo's records of what happens in play
// (and of the interface's gauges and the sounds), the level sequence and
// the game screen's cockpit, the controls of the player's object, the credits
// movie, the score and weapon gauges, and the player's landing sound.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;
struct morph_data;

// The records of a demo being recorded (the callers check that one is).
struct demo_recorder {
    void (*render_object)(object *obj);
    void (*morph_frame)(morph_data *md);
    void (*wall_hit_process)(int segnum, int side, fix damage, int playernum);
    void (*wall_toggle)(int segnum, int side);
    void (*door_opening)(int segnum, int side);
    void (*wall_set_tmap_num1)(int segnum, int side, int csegnum, int cside, int tmap);
    void (*wall_set_tmap_num2)(int segnum, int side, int csegnum, int cside, int tmap);
    void (*effect_blowup)(int segnum, int side, const fix_vector *point);
    void (*player_weapon)(int secondary, int weapon);
    void (*laser_level)(int old_level, int level);
    void (*letterbox)(void);
    void (*restore_cockpit)(void);
    // The HUD's and the gauges' records.
    void (*hud_message)(const char *text);
    void (*player_score)(int points);
    void (*player_energy)(int old_energy, int energy);
    void (*player_shields)(int old_shields, int shields);
    void (*player_flags)(uint32_t old_flags, uint32_t flags);
    void (*primary_ammo)(int old_ammo, int ammo);
    void (*secondary_ammo)(int old_ammo, int ammo);
    void (*homing_distance)(fix distance);
    // The sounds: centred, placed at a pan and volume, and placed once.
    void (*sound)(int sound);
    void (*sound_3d)(int sound, int angle, int volume);
    void (*sound_3d_once)(int sound, int angle, int volume);
};
extern demo_recorder Demo_rec;

// The level sequence, the game screen's cockpit and the controls.
struct game_flow_hooks {
    // The dead player's next life or the game's end.
    void (*player_dead)(void);
    // The level is finished (secret 1: by the secret exit).
    void (*player_finished_level)(int secret);
    // The exit sequence begins.
    void (*start_endlevel)(void);
    // The level starts again (load_textures 0: they stay).
    void (*start_new_level_sub)(int level, int load_textures);
    // The player's ship values of a new ship.
    void (*new_ship_stats)(void);
    // The cockpit mode (CM_*), the cockpit drawn anew, the rear view off.
    void (*select_cockpit)(int mode);
    void (*reset_cockpit)(void);
    void (*reset_rear_view)(void);
    // Drops the keys, buttons and moves waiting.
    void (*flush_inputs)(void);
    // The player's object under the flying controls, and under slew.
    void (*flying_controls)(object *obj);
    int (*slew_frame)(int dont_move);
    int (*slew_stop)(void);
    void (*slew_reset_orient)(void);
    // The player's death screen: 1 when the front end takes it (null: 0).
    int (*death_screen)(void);
    // The credits movie at the end of the game.
    int (*end_credits)(void);
};
extern game_flow_hooks Game_flow;

// The score and weapon gauges.
struct gauge_hooks {
    // Points scored (the shown score, experience, extra lives).
    void (*add_points)(int points);
    // The primary weapon's gauge is drawn anew.
    void (*laser_weapon_changed)(void);
};
extern gauge_hooks Gauge_hooks;

// The sound of the player's landing from the walking body: the sounds tied
// to the object stop, then the sound (-1 none) plays at it once.
struct world_sound_hooks {
    void (*landing)(int objnum, int sound, fix max_volume, fix max_distance);
};
extern world_sound_hooks World_sound;
