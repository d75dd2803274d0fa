#pragma once
// The static tables of the picture screens: the four character-creation
// screens S1 to S4, the town (its full and its first list), the
// archmage's tower and the market with its quantity pop-up. The callbacks
// they name belong to the screens' own modules (creation, town and tower,
// market); each hot spot's argument is its index unless noted.
#include <cstdint>

#include "engine/frontend/fescreen.h"

// ---- Character creation ----
extern fe_screen S1, S2, S3, S4;

// The creation callbacks the tables name (character creation defines them).
void cc_next_screen(fe_screen *s, uint32_t arg);
void cc_previous_screen(fe_screen *s, uint32_t arg);
void cc_abandon(fe_screen *s, uint32_t arg);
void cc_quick_random(fe_screen *s, uint32_t arg);
void cc_previous_race(fe_screen *s, uint32_t arg);
void cc_next_race(fe_screen *s, uint32_t arg);
void cc_male_figure(fe_screen *s, uint32_t arg);
void cc_female_figure(fe_screen *s, uint32_t arg);
// S2 hot spots 4..7 toggle class bits 1, 2, 4, 8.
void cc_class_toggle(fe_screen *s, uint32_t arg);
void cc_roll(fe_screen *s, uint32_t arg);
// S3 hot spots 0..12: the picked ability row, slot or bonus.
void cc_ability_pick(fe_screen *s, uint32_t arg);
// S4 hot spot 3: portrait + 1, hot spot 4: portrait - 1 (both wrap).
void cc_portrait_step(fe_screen *s, uint32_t arg);
void cc_name_entry(fe_screen *s, uint32_t arg);
// S4 hot spots 8..13: the six alignments.
void cc_alignment(fe_screen *s, uint32_t arg);
// Hover texts: S1's creation hints, S2's class hints, S3's "I am a %s %s"
// summary and S4's summary.
const char *cc_creation_hint(uint32_t arg);
const char *cc_class_hint(uint32_t arg);
const char *cc_ability_summary(uint32_t arg);
const char *cc_summary(uint32_t arg);
// Screen callbacks: S1 enter (opening stream), draw (figures, race text),
// leave-test (a race); S2 draw (class pictures), leave-test (a class); S3
// draw (ability values), leave-test (the ability check); S4 enter
// (portrait and alignment defaults), draw, leave-test (a name).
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

// ---- Town ----
extern fe_screen Town;
// Six hot spots (the descriptor counts four until the town points it at a
// list): tower, inn, market, exit, save (Alt+F2), load (Alt+F3).
extern fe_screen_feature Town_features[6];
// The town before the archmage has spoken: the tower and the exit.
extern fe_screen_feature Town_first_features[2];
// Town callbacks (the town defines them): leave with the argument as the
// next front-end mode; the save screen; the load screen.
void town_leave(fe_screen *s, uint32_t mode);
void town_save(fe_screen *s, uint32_t arg);
void town_load(fe_screen *s, uint32_t arg);

// ---- The archmage's tower ----
extern fe_screen Tower;
void tower_enter(fe_screen *s);
void tower_draw(fe_screen *s);
void tower_frame(fe_screen *s);
void tower_leave(fe_screen *s, uint32_t arg);

// ---- The market ----
extern fe_screen Mk;
extern fe_screen_control Mk_controls[7];
extern fe_screen_feature Mk_features[9];
// The quantity pop-up's five hot spots (arguments 11..15), placed by the
// market at run time: quantity - 1, quantity + 1, the deal, close, the
// quantity entry box.
extern fe_screen_feature Mk_popup_features[5];
// Market callbacks (the market defines them).
void mk_leave(fe_screen *s, uint32_t arg);
// 1 the buy list, 2 the sell list.
void mk_side(fe_screen *s, uint32_t arg);
// 3 weapons, 4 armour, 5 miscellaneous items.
void mk_kind(fe_screen *s, uint32_t arg);
void mk_pick(fe_screen *s, uint32_t arg);
// 7 up, 8 down.
void mk_scroll(fe_screen *s, uint32_t arg);
// 11 quantity - 1, 12 quantity + 1.
void mk_popup_step(fe_screen *s, uint32_t arg);
void mk_popup_deal(fe_screen *s, uint32_t arg);
void mk_popup_close(fe_screen *s, uint32_t arg);
void mk_popup_entry(fe_screen *s, uint32_t arg);
void mk_draw(fe_screen *s);
void mk_frame(fe_screen *s);
