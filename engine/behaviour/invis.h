#pragma once
// The invisibility rules: a hostile act of an invisible player exposes
// him (or leaves him weakly invisible) for one minute, after which he is
// invisible again; the minute's rest travels with the saved game. And the
// eight believed positions at which creatures aim while the player hides
// (a creature uses slot object number % 8).
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

struct ai_cloak_slot {
    int32_t time;
    fix_vector pos;
};
extern ai_cloak_slot Ai_cloak[8];

constexpr int ARMOR_CLOAK_IMPROVED = 44;
constexpr int ARMOR_CLOAK_INVIS = 46;
constexpr fix INVIS_EXPOSED_TIME = 60 * F1_0;

// Whether the rules are on (InvisibilityRules and no -originvis,
// -origcombat or -noimprovements); the options are read once.
int zol_invis_rules(void);
// Forgets the read options (tests).
void zol_invis_rules_reset(void);
int zol_invis_player_hidden(void);
int zol_invis_player_weak(void);
int zol_invis_weak_vs(const object *creature);
void zol_invis_hostile(const char *what);
void zol_invis_renew(void);
void zol_invis_cloak_on(int cloak);
void zol_invis_frame(void);
int zol_invis_record_seconds(void);
void zol_invis_from_record(int seconds);
void zol_invis_level_start(void);
void zol_invis_reset(void);
void zol_invis_log_state(void);
// Whether the minute runs, and its end (tests, the state line).
int zol_invis_exposed(void);
fix zol_invis_exposed_until(void);
void cloak_reset(void);
