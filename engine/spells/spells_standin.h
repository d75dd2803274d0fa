#pragma once
// Stand-in for the spell module (replaced by the spell tables, the effect
// bits and the hold and sleep effects): the table hook, and what the
// renderer asks of the sleep view, the confusion turn, the held view's
// desaturation and the Spiritual Hammer.
#include "engine/base/vecmat.h"

struct object;

// Resets the spell module's caches of table values; called after every
// table load.
void zol_spell_table_read(void);

// The one message that sums up the spell missiles that hit during the step
// (the spell missiles replace it).
void zol_spell_volley_flush(void);
// 1 while the player is magically asleep (0 until the sleep effect exists).
int zol_sleep_view_on(void);
// Draws the sleep screen instead of the world (nothing yet).
void zol_sleep_view_draw(void);
// Turns the view matrix while the player is confused (never yet).
void zol_spell_view_confusion(fix_matrix *view);
// Strength 0..1 of the held view's desaturation (0 yet).
float zol_hold_view_amount(void);
// Non-zero for a Spiritual Hammer weapon (0 yet).
int zol_spell_hammer_object(const object *obj);
