#pragma once
#include <cstdint>
// Stand-in for the front end's later screens (replaced by character
// creation, the town, the tower and the market): each
// reports to the call record and the run log; new game leads through the
// town straight into the dungeon.

// Character creation: 1 when a character was built (here always: the
// game's default character plays).
int fe_new_character(void);
// The market and the -testmarket options beside the mode.
void fe_market(void);
void fe_market_test_options(void);

// ---- What the character asks of the front end (its character creation,
// the archmage's missions and the slot screens replace these) ----
// The archmage's mission step (0..32) and the blurb it showed last.
extern int Fe_olbrisk_mission;
extern int Fe_olbrisk_blurb;
// The class choice of the character creation (bit 1 fighter, 2 thief,
// 4 mage, 8 cleric): 0, none made yet.
int zol_fe_class_mask(void);
// A test character named "Test" of a race, class mask, six abilities and a
// value: 1 when made. None is made yet: 0.
int fe_make_test_character(int race, int mask, const int *abilities, int value);

// ---- The picture screens' callbacks that character creation and the
// market define (the screen tables name them); each reports to the call
// record with its argument and does nothing else ----
#include <cstdint>
struct fe_screen;
void cc_next_screen(fe_screen *s, uint32_t arg);
void cc_previous_screen(fe_screen *s, uint32_t arg);
void cc_abandon(fe_screen *s, uint32_t arg);
void cc_quick_random(fe_screen *s, uint32_t arg);
void cc_previous_race(fe_screen *s, uint32_t arg);
void cc_next_race(fe_screen *s, uint32_t arg);
void cc_male_figure(fe_screen *s, uint32_t arg);
void cc_female_figure(fe_screen *s, uint32_t arg);
void cc_class_toggle(fe_screen *s, uint32_t arg);
void cc_roll(fe_screen *s, uint32_t arg);
void cc_ability_pick(fe_screen *s, uint32_t arg);
void cc_portrait_step(fe_screen *s, uint32_t arg);
void cc_name_entry(fe_screen *s, uint32_t arg);
void cc_alignment(fe_screen *s, uint32_t arg);
// Hover texts: null (the hot spot's help or the screen's default text).
const char *cc_creation_hint(uint32_t arg);
const char *cc_class_hint(uint32_t arg);
const char *cc_ability_summary(uint32_t arg);
const char *cc_summary(uint32_t arg);
void cc_s1_enter(fe_screen *s);
void cc_s1_draw(fe_screen *s);
int cc_s1_leave(fe_screen *s);
void cc_s2_draw(fe_screen *s);
int cc_s2_leave(fe_screen *s);
void cc_s3_draw(fe_screen *s);
int cc_s3_leave(fe_screen *s);
void cc_s4_enter(fe_screen *s);
void cc_s4_draw(fe_screen *s);
int cc_s4_leave(fe_screen *s);
void mk_leave(fe_screen *s, uint32_t arg);
void mk_side(fe_screen *s, uint32_t arg);
void mk_kind(fe_screen *s, uint32_t arg);
void mk_pick(fe_screen *s, uint32_t arg);
void mk_scroll(fe_screen *s, uint32_t arg);
void mk_popup_step(fe_screen *s, uint32_t arg);
void mk_popup_deal(fe_screen *s, uint32_t arg);
void mk_popup_close(fe_screen *s, uint32_t arg);
void mk_popup_entry(fe_screen *s, uint32_t arg);
void mk_draw(fe_screen *s);
void mk_frame(fe_screen *s);
