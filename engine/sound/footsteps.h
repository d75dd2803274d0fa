#pragma once
// Footsteps of the walking player and of creatures, and the whoosh of a
// swing that misses.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

extern fix Next_step_time; // game time of the player's next step
extern int Zol_fix_creature_steps, Zol_fix_foot_pan;
extern int Miss_handle, Miss_handle_creature;

// What the footsteps take from the play folders, handed in at start
// (game_set_hooks): the splash of a step in water, an object's name for the
// object log, the first frame of each animation state, and the game-time
// comparison with its wrap switch.
struct foot_hooks {
    void (*water_splash)(object *obj, int offset);
    const char *(*object_name)(const object *obj);
    const int16_t *anim_first;
    int (*time_cmp)(fix a, fix b);
    const int *fix_time_wrap;
};
extern foot_hooks Foot_play;

// The player's footsteps of this step (after the objects moved), with the
// forward thrust of the controls.
void zolfoot_frame(fix thrust);
// A creature's footstep on the first frame of its walk or run.
void zolfoot_creature(object *creature);
// Forgets the player's step time and the creatures' last frames.
void zolfoot_reset(void);

// 1 when miss sounds are on (switch and option).
int zol_miss_sound_ready(void);
// The player's whoosh: 1 when a voice started.
int zol_miss_sound_player(const char *name, int weapon);
// Cuts the player's whoosh while it still plays.
void zol_miss_sound_player_stop(const char *reason);
// A creature's whoosh at a quarter volume (weapon -1: natural attack); one
// creature whoosh at a time.
void zol_miss_sound_creature(object *creature, int weapon);
// The sound of a miss with this weapon.
int zol_miss_sound_choice(int weapon);
