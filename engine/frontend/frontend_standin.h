#pragma once
#include <cstdint>
// Stand-in for the front end's later screens (replaced by character
// creation, the town, the tower and the market): each
// reports to the call record and the run log; new game leads through the
// town straight into the dungeon.

// The market and the -testmarket options beside the mode.
void fe_market(void);
void fe_market_test_options(void);

// ---- What the character asks of the front end (the tower replaces it) ----
// The blurb the archmage showed last.
extern int Fe_olbrisk_blurb;
// ---- The picture screens' callbacks that the market defines (the screen
// tables name them); each reports to the call record with its argument and
// does nothing else ----
#include <cstdint>
struct fe_screen;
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
