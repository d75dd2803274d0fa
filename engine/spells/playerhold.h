#pragma once
// Hold Person and Sleep on the player: how long a hold lasts, whether the
// player may act, the refusals, the Potion of Freedom, the held screen
// effect's strength, the sleep view and waking by damage.
#include "engine/base/fix.h"

struct font;
struct object;

// 1 by default; -origcombat clears them, -noholdview and -nosleepview the
// views (rows of the switch table).
extern int Zol_fix_player_hold, Zol_fix_sleep_wake, Zol_hold_view, Zol_sleep_view;

// The game fonts the sleep view writes with (set at start; null: none).
extern font *const *Zol_sleep_fonts;

// Zol_fix_player_hold.
int zol_hold_fix_on(void);
// A hold on the player: 6 to 18 s (logged).
fix zol_hold_player_time(void);
// 1 while the player cannot act; the first blocked call stops his cast.
int zol_hold_blocks_player(void);
// 1 while the sleep view is on and the player sleeps.
int zol_sleep_blocks_player(void);
// zol_hold_blocks_player with its refusal message (at most once a second).
int zol_hold_refuse(void);
// Using the item (inventory kind and id; -1, -1 none) is refused; the
// Potion of Freedom is allowed while held but not asleep.
int zol_hold_refuse_item(int kind, int id);
// The Potion of Freedom ends a hold that Fear did not bring.
void zol_hold_free_player(void);
// Strength 0..1 of the held screen effect (once a frame).
float zol_hold_view_amount(void);
// 1 while the sleep view replaces the world's.
int zol_sleep_view_on(void);
// The sleep view on the current canvas.
void zol_sleep_view_draw(void);
// The player took damage: a sleeping player wakes.
void zol_sleep_player_hurt(object *player);
// The module's remembered state back to its start (tests).
void zol_hold_reset(void);
