#pragma once
// The roll record of attacks, damage and saves and its one-line text, the
// experience, death and removal lines of creatures, the kill messages and
// the experience text of the character screen.
#include <cstdint>

struct object;

// One attack exchange, filled step by step (340 bytes).
struct xp_roll {
    int32_t hit_active;
    int32_t natural;
    int32_t total, target;
    int32_t result; // -2 pending, -1 fumble, 0 miss, 1 hit, 2 critical, 3 Stoneskin took it
    int32_t natural_only;
    char hit_text[96];
    int32_t damage_active, damage;
    char damage_text[128];
    int32_t save_active, save_roll, save_target, save_made, save_total;
    char save_text[64];
};
static_assert(sizeof(xp_roll) == 340, "roll record");
extern xp_roll Roll;

constexpr int ZOL_XP_STOPPED_LINES = 100;
extern int Zol_xp_stopped_lines;

void zol_xp_roll_clear(void);
void zol_xp_hit_start(int d20);
void zol_xp_hit_mod(int value, const char *reason);
void zol_xp_hit_end(int total, int target, int result);
int zol_xp_hit_natural(void);
void zol_xp_hit_keep(void);
void zol_xp_dmg_start(int dice, int sides, int value);
void zol_xp_dmg_mod(int value, const char *reason);
void zol_xp_dmg_mult(int factor, const char *reason);
void zol_xp_dmg_end(int value);
void zol_xp_save(int roll, int target, int made);
void zol_xp_save_mod(int value, const char *reason);
// The record as text (the record stays).
const char *zol_xp_roll_text(void);
// The text, and the record cleared.
const char *zol_xp_roll_take(void);
// "(STR)" .. "(CHA)" for engine texts 655..660, null for others.
const char *zol_xp_ability_tag(int text_number);

// The window and log prefixes of an exchange: 1 the player attacks, 2 the
// player is the target, else 0.
void zol_xp_line_say(const object *attacker, const object *target, const char *text);
void zol_xp_roll_say(const object *attacker, const object *target);
void zol_xp_roll_say_spell(const object *attacker, const object *target, const char *spell_name);

void zol_xp_cause(const char *text);
void zol_xp_creature_death(object *creature, object *attacker, int weapon, int xp);
void zol_xp_creature_removed(const object *obj);
void zol_xp_creature_stopped(const object *obj, const char *what);
void zol_xp_log_award(int xp, int each, int xp1, int xp2);
void zol_xp_log_level(int old1, int new1, int old2, int new2, int hp);
// The experience text; the number of lines.
int zol_xp_next_level_text(char *buf, int size);
// A HUD message of a translated format, logged.
void zol_xp_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
