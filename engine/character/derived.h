#pragma once
// The character's derived values, rebuilt in one fixed order whenever
// something that feeds them changes: abilities, armour class, thief
// skills, THAC0 and the effects of worn items; the attack with one weapon,
// the hit points of new levels and the temporary strength changes.
#include <cstdint>

#include "engine/base/fix.h"

// The attack with one weapon (-1 bare hands); the caller presets thac0 and
// wait.
struct char_attack {
    int weapon;
    int melee, thrown;
    fix wait;
    int to_hit;
    int dice, sides;
    int damage;
    int thac0;
};

// The worn-item effect bits of the last recompute, the Ring of Wizardry's
// count.
extern uint32_t Worn_bits;
extern int Wizardry_count;
// The effect bit of each worn bit, -1 none.
extern const int8_t Worn_fx[16];

// Tables of the abilities and classes.
extern const int8_t Dex_ac_table[20]; // dexterity 0..19
extern const int8_t Thac0_table[4][18];
extern const int8_t Hit_die[4], Hit_dice_levels[4], Hit_fixed[4];
extern const int8_t Con_bonus[2][20]; // row 1 fighters
int char_dex_glove(int dex);          // 0 at 20 and above
int char_str_hit(int str, int exceptional, int fighter);
int char_str_damage(int str, int exceptional, int fighter);
int char_con_bonus(int con, int cls);

void zol_char_recompute(void);
// The recompute while a character exists.
void zol_char_update(void);
int zol_char_attack_setup(int weapon, char_attack *a);
uint32_t zol_char_worn_bits(int kind, int id, int slot, int all);
void zol_char_thac0_refresh(void);
int zol_char_level_hit_points(int cls, int from, int to);
int zol_char_gloves_bonus(int weapon, int thrown, int damage);
int zol_char_launcher_bonus(int weapon, int thrown, int weapon_damage);
int zol_char_lockpick_bonus(int misc);
int zol_char_cloak_id(void);
int zol_char_item_fast(int kind, int id);
void zol_char_chill_strength(const char *source_name);
void zol_char_strength_gain(int points, int exceptional_allowed);
void zol_char_strength_end(void);
