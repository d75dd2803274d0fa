#pragma once
// Using an item of the inventory: potions, scrolls, the gem, the orb and
// the charged pieces by the misc-use table; the end of the timed potions,
// the fumble's dropped weapon, one unit used up, and the hidden curse of
// the Magic Scroll.

#include <cstdint>

struct inventory_entry;

// 1 when a unit of the entry (or of the entry in the hand) was used up.
int zol_char_use(int entry);
int zol_char_use_current(void);
// Ends the potions whose time passed (force: every running one).
void zol_char_potions_end(int force);
// The fumble: the weapon in the hand falls.
void zol_char_drop_weapon(void);
// Stacks repaired, one unit of the entry taken unless its count is negative.
void zol_char_use_up(int entry);
// The longest Dragon's Blood in minutes, the turning level of misc 18.
int zol_char_dragon_minutes(void);
int zol_char_spider_turn_level(void);
// Hidden curses: on, the Cursed Scroll still shown as a Magic Scroll, the
// inventory's Magic Scrolls named again.
int zol_char_curse_hidden(int kind, int id);
void zol_char_curse_names(void);
// -1 until first asked, then whether the command line leaves them on.
extern int Hidden_curses_arg;
// Constitution 1..19 -> the system shock chance.
extern const uint8_t System_shock[19];
