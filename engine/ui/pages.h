#pragma once
// The inventory, spell book and statistics pages of interface modes 3 to
// 6: the page state, its upkeep and text line, the right-hand panel, the
// cells and worn slots, and the statistics page.
#include "engine/ui/msgwin.h"

extern int Inv_browse, Inv_first, Inv_sel;
extern int Spell_first[2], Spell_sel[2];
extern int Inv_held, Inv_held_spell;
extern const scroll_bar Inv_sbar[2];

struct display_place {
    int x, y, size;
};

void zol_display_inventory_reset(void);
int zol_display_next_browse(int page);
// The per-frame upkeep and the text line (pointer at x, y).
void zol_pages_upkeep(int x, int y);
void zol_pages_right_panel(void);
void zol_pages_inventory(void);
void zol_pages_statistics(void);
// Cell k's icon place and worn slot s's place on the current interface.
display_place zol_pages_cell(int k);
display_place zol_pages_worn(int s);
// The spell of a list's place, -1 none.
int zol_pages_spell_at(int list, int place);
// Places of the page shown: inventory entries or the list's spells.
int zol_pages_count(void);
// The first place of the page shown, and setting it.
int zol_pages_first(void);
void zol_pages_set_first(int first);
