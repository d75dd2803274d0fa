#pragma once
// Names of objects and the object log. Every message and log line that
// names a creature, item or scenery object takes the name from here: the
// table name (logs), the display name (translated, shown to the player)
// with its grammatical gender, and the shown name of an item (hidden
// curses, corrected names). The object log ("-objlog") takes one line per
// decision of the layer, each flushed. The removal record keeps why a
// creature was removed, for the removal line of the event log.
#include "engine/base/fix.h"

struct object;

// One object-log line: "%9.3f %6d " (game time, frame) and the message;
// nothing without the log. Messages carry no newline of their own.
// The table name of an object, or the text for none.
const char *zol_name_or(const object *obj, const char *none);
void zol_obj_log(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The table name: the creature type's, "player", the item row's, "trap"
// for a light object, the scenery row's; "something" for any other type
// and an id beyond its table.
const char *zol_object_name(const object *obj);
// The name under which an item is shown, not yet translated: "Magic
// Scroll" while a cursed scroll's curse is hidden, else the corrected name
// where the active language can show it; weapons, armour and misc items.
const char *zol_item_shown_name(int type, int id, const char *name);
// The name shown to the player (translated).
const char *zol_object_display_name(const object *obj);
// Grammatical gender of the display name: 0 none, 1 masculine, 2 feminine.
int zol_object_name_gender(const object *obj);

// The creature-state line, written only when the creature's state changed
// since the last line (its signature in the AI record).
void log_creature_state(const object *obj, const char *reason);

// Flags the object to be removed and records the cause.
void zol_creature_remove(object *obj, const char *cause);
// Records the cause only.
void zol_creature_remove_cause(const object *obj, const char *cause);
// The recorded cause while it belongs to this object (same signature),
// else null.
const char *zol_creature_removed_cause(const object *obj);
// Forgets every recorded cause (a level's start: the object signatures
// count again from 0, so an old cause could match a new object).
void zol_creature_remove_causes_reset(void);
