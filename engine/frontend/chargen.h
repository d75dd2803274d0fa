#pragma once
// Character creation: the tables of the races, classes and abilities, the
// dice, the bonus points and their caps, the ability check, the record
// built from the choices (with its starting inventory and spells) and the
// test character. The four picture screens drive this state.
#include <cstdint>

constexpr int CG_RACES = 6;
constexpr int CG_ABILITIES = 6; // STR DEX CON INT WIS CHA
enum { CG_STR, CG_DEX, CG_CON, CG_INT, CG_WIS, CG_CHA };
enum { CG_FIGHTER = 1, CG_THIEF = 2, CG_MAGE = 4, CG_CLERIC = 8 };

struct cg_race {
    const char *name;    // "Human" .. "Halfling"
    const char *picture; // "hu" ..
    char archive;        // the archive name's first letter
    int8_t code;         // the character record's race code
    uint8_t masks[9];    // allowed class masks, 0 ends
    int8_t min[CG_ABILITIES], max[CG_ABILITIES], mod[CG_ABILITIES];
    int8_t figure_seq[4]; // male select, female select, male drop, female drop
    int8_t turn_seq[2];   // page back, page on; -1 none
};
extern const cg_race Cg_races[CG_RACES];
// Bit (mask - 1) for each allowed mask of a race.
extern const uint16_t Race_combos[CG_RACES];

struct cg_class {
    uint8_t bit;
    char key;
    int8_t code; // the character record's class code
    char archive;
    int8_t hit_die;
    int8_t select_stream, drop_stream;
    int16_t desc_text, name_text;
    int8_t prime; // the ability whose minimum is 9
    int8_t profile[CG_ABILITIES];
};
// In the order of the class list: fighter, thief, mage, cleric.
extern const cg_class Cg_classes[4];

// Adjustments for values 1..19 (index value - 1).
extern const int8_t Str_hit[19], Str_damage[19], Dex_armor[19], Con_hp[2][19], Int_spells[19], Cha_react[19];
extern const int8_t Wis_bonus[4][19];
// Thief skills in record order: hide, move, traps, climb, open locks.
extern const int8_t Thief_base[5];
extern const int8_t Thief_race[5][5]; // [skill][record race code]
extern const int8_t Thief_dex[5][19]; // [skill][dex - 1]
extern const int8_t Mage_candidates[13];
constexpr int CG_FILLER_SPELL = 46;
extern int8_t Start_spell_list[6];
struct cg_alignment {
    const char *label;
    int16_t x, y;
};
extern const cg_alignment Cg_alignments[6];
// Figure pictures on S3 and S4 by race * 2 + sex.
extern const int16_t Cg_figure_s3[12][2], Cg_figure_s4[12][2];

// The creation state.
struct fe_creation {
    int race, sex, chosen, class_mask, portrait, alignment;
    char name[16];
    int src[CG_ABILITIES], row_value[CG_ABILITIES], row_bonus[CG_ABILITIES];
    int bonus_box, held_value, held_bonus, holding;
    int percentile; // 0 is 00
    int generated, slots_stale;
    int final_[CG_ABILITIES], final_percentile, stored_percentile;
    int screen_index, delta, cont;
    int book_open;
};
extern fe_creation Fe_cg;

// The state a new creation starts with.
void fe_cg_reset(void);
// A die: fe_rand drawn again while a multiple of 6, then mod 6 + 1.
int fe_cg_die(void);
// The roll: six slots of three dice, the bonus box 7, the percentile.
void fe_cg_roll(void);
// On the way into S3: rolls made before a change of race or classes go.
void fe_cg_enter_abilities(void);
// 1 when the race allows the class mask.
int fe_cg_mask_allowed(int race, int mask);
// "Fighter/Mage" and the like, translated.
void fe_cg_class_names(int mask, char *out, int size);
// The bonus cap of row r holding value v.
int fe_cg_cap(int row, int value);
// The final value of row r (value, points) and, for strength, its
// percentile (may be null).
int fe_cg_final(int row, int value, int points, int *percentile);
// The ability check: 0 when it passes, else the engine text that failed
// (718 or 719) with its message in out.
int fe_cg_check(char *out, int size);
// A pick on S3: hot spot 0..5 a slot, 6..11 a row, 12 the box; the help
// text shown (0 none).
int fe_cg_pick(int spot, int right_down);
// The leave-test's last step: held values back, the final values.
void fe_cg_finish_abilities(void);
// The class toggle of class index k (0..3): 0, or the help text refused.
int fe_cg_class_toggle(int k);
// The alignment of a key argument 8..13: 1 when taken.
int fe_cg_set_alignment(int argument);
// Entering S4: the portrait within frames, a thief's alignment.
void fe_cg_enter_portrait(int frames);
// The quick random character's choices.
void fe_cg_quick_random(void);
// Builds Zol_char from the state.
void fe_cg_build(void);

// The front end's entries.
int fe_new_character(void);
int fe_make_test_character(int race, int mask, const int *abilities, int percentile);
int zol_fe_class_mask(void);
