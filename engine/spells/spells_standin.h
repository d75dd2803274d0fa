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

// ---- What the object layer asks of spells (the time helpers, the
// character's spell list, the creature casters and the NPC table replace
// these) ----
#include "engine/base/fix.h"
struct object;
// Compares two game times: below 0 when a is earlier, 0, above 0 (the
// wrap-safe form: a - b).
int zol_time_cmp(fix a, fix b);
// Offers a scroll's spell to the character's list: 0 learned, 1 refused,
// another value not learnable. Spell_insert_answer for every spell (2 yet:
// the scroll stays an item; tests set it).
int zol_spell_insert(int spell);
extern int Spell_insert_answer;
// The Spiritual Hammer's weapon id: -1, none yet.
int zol_spell_hammer_weapon(void);
// ORs event bits into a creature caster's record; nothing yet.
void zol_spell_creature_event(object *creature, int bits);
// Resets a creature caster's record on a restored level; nothing yet.
void zol_spell_creature_restore(object *creature);

// A row of the NPC table: THAC0, armour class and the mage and cleric
// values.
struct zol_npc_stats {
    int thac0, armor_class;
    int mage[2], cleric[2];
};
// The NPC table's row of a creature type or model name; none yet.
int zol_npc_row(const char *name, zol_npc_stats *out);
