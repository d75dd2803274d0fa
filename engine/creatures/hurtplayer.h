#pragma once
// Damage to the player and the player's death. Every blow, missile, trap,
// fall, spell and script damage reaches the player here: Invulnerability
// and Stoneskin keep blows off, the Cloak of Displacement turns one aside
// now and then, a creature's Chill Touch adds cold damage and its touch
// spell is cast through its hit. The player's hit points are the player
// record's shields, read and changed only through the accessors below.
// Below 1.0 the player dies: a wait of 3 s (a key ends it), the fade to
// black with the death music, then the front end's death screen or, without
// it, the level starts again 4 s later with full hit points.
#include "engine/base/fix.h"

struct object;

// Weapon modes of the damage entries.
constexpr int DAMAGE_DIRECT = -2;  // no roll, from whoever is given
constexpr int DAMAGE_NATURAL = -1; // the attacker's natural attack (no attacker: direct)

// Death stages: none, the wait, the restart pending, the front end's screen.
enum { DEATH_NONE, DEATH_WAIT, DEATH_RESTART, DEATH_SCREEN };

// Repair switch (1 by default): Stoneskin takes only blows that would hit.
extern int Zol_fix_stoneskin_hit;
// While set the damage routines show no message of their own.
extern int Zol_damage_quiet;
extern int Player_death_stage;
// While set, asked when the player's hit points fall below 1.0: 1 when it
// kept the player alive (the soak test heals then), 0 lets the player die.
extern int (*Zol_player_death_guard)(void);

// The damage done (16.16), 0 when nothing reached the player.
fix damage_player_w(object *player, object *attacker, fix amount, int weapon);
// damage_player_w with a creature attacker's weapon, else the natural mode.
fix zol_damage_player(object *player, object *attacker, fix amount);
// Damage without a roll; the amount, or 0 when nothing was done.
fix zol_damage_player_direct(object *player, object *source, fix amount);

fix zol_player_hit_points(void);
fix zol_player_max_hit_points(void);
// Subtracts the amount (a negative amount heals, not above the maximum);
// never below 0; the new hit points.
fix zol_player_damage(fix amount);
int zol_player_level(void);
// A spell on a target at the caster's level.
int spell_hit(int spell, object *target, object *caster);

void zol_player_check_death(object *killer);
// 1 while the death wait runs (the frame loop clears the controls).
int zol_player_death_wait(void);
// Once a frame; 1 when it started the level again.
int zol_player_death_frame(void);
