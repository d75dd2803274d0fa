#pragma once
// The player's first-person attacks: the attack key becomes a request, and
// the combat frame of each simulation step turns requests into swings
// (melee) and shots (missile weapons), keeps the arm view's animation
// states, times the swings and the waits between attacks, fires missiles
// at the model's attack frame and computes the target hint. The spell
// frame, the Spider Piece, the swing's contact test and the Turn Undead
// key run from the same frame. The arm model and its drawing are
// armview.h's, the contact and hit rules reach.h's.
#include <cstdint>

#include "engine/base/fix.h"

// The repairs that the frame reads (1 by default; -origcombat clears
// them): Haste halves swings, the missile wait holds, Slow ends with its
// spell, and a thrown weapon used up arms the first hot key.
extern int Zol_fix_haste_attack, Zol_fix_missile_rate, Zol_fix_slow_swing, Zol_fix_autoarm;

// The frame's state, shared by the arm view, the reach test and the
// turning of undead.
struct combat_state {
    int view_state, view_goal, view_frame;
    fix view_anim_start;
    int view_letter, view_model;
    fix swing_time, melee_last, swing_started;
    int swing_air, swing_touch, smack;
    int request, key_held, key_last, missile_passed;
    fix missile_last, fire_next, fire_last;
    int slow_stuck, reset_pending;
    fix turn_last;
    int target_hint, target_hint_last;
    int pitch_offset;
    int level;     // the level of the last restart, -1 none yet
    int turn_down; // the Turn Undead key in the previous step
};
extern combat_state Cmb;

// Arm states of the attacks.
inline int combat_attack_state(int s)
{
    return s == 6 || s == 7 || s == 11 || s == 12;
}

void zol_combat_attack_key(int down);
int zol_combat_player_attack(void);
void zol_combat_frame(void);
void zol_combat_ignore_held_attack(void);
void zol_combat_reset_view(void);
void zol_combat_cast_stopped(void);
void zol_combat_fumble(void);
void zol_combat_set_pitch(int pitch);
int zol_combat_view_state(void);
int zol_combat_attack_pending(void);
int zol_combat_view_frame(void);
int zol_combat_view_model(void);
int zol_combat_target_hint(void);
fix zol_combat_swing_time(void);

// The weapon of an attack: the hand's weapon (kind 5) or the Spiritual
// Hammer's; -1 none.
int zol_combat_weapon(void);
// A weapon attacks in melee (-1, no weapon, too).
int zol_combat_weapon_melee(int weapon);
// The launcher a missile weapon needs is missing: the message it gives
// (untranslated), else null.
const char *zol_combat_launcher_missing(int weapon);
// The arm model when it is loaded with animation data, else null.
struct polymodel;
const polymodel *zol_combat_arm(void);
// Everything back to its start (tests, a new run).
void zol_combat_reset(void);
