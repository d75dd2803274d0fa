// The inventory, item objects, pick-ups and the magic look.
#include "engine/creatures/inventory.h"

#include <cstring>

#include "engine/base/msgsink.h"
#include "engine/base/strutil.h"
#include "engine/base/vecmat.h"
#include "engine/character/charstats.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/g3/g3.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelltable.h"
#include "engine/texmap/tmapfx.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

// Keeps the player's belongings in a packed array with a gold total, puts item objects into the
// world, takes them up again and decides which objects look magic. A pick-up runs from
// pick_up_item into zol_inventory_add, which offers scrolls to the spell list, tops up an existing
// stack or falls back to zol_inventory_append for a new entry. What did not fit comes back through
// the shared Zol_inventory_left, so it has to be read before the next add. Weapons and misc items
// go through the same row tests for the magic pick-up sound and for the tint.
inventory_entry Zol_inventory[MAX_INVENTORY];
int Zol_n_inventory;
int Zol_gold;
int Zol_inventory_left;
uint32_t Spell_template_magic;

// ---- The inventory ----

void zol_inventory_clear(void)
{
    std::memset(Zol_inventory, 0, sizeof Zol_inventory);
    Zol_n_inventory = 0;
    Zol_gold = 0;
}

// The result is exactly 0 or 1, because zol_inventory_append compares it with == to count the
// entries on the same side of the split.
static int in_group(int kind, int id)
{
    return kind == OBJ_MISC && id >= INVENTORY_GROUP_FIRST && id <= INVENTORY_GROUP_LAST;
}

// A row without a positive limit of its own gets the default of 10.
static int stack_limit(const item_row *row)
{
    return row->stack_limit > 0 ? row->stack_limit : DEFAULT_STACK_LIMIT;
}

// Makes a new entry without looking for a stack to join; zol_inventory_add does that first. Fails
// with -1 before anything is changed when the row is unknown, the array is full or the item's side
// of the group split is full.
int zol_inventory_append(int kind, int id, int count)
{
    const item_row *row = item_table_entry(kind, id);
    if (!row || Zol_n_inventory >= MAX_INVENTORY)
        return -1;
    if (kind == OBJ_WEAPON && id == zol_spell_hammer_weapon())
        return -1;
    int group = in_group(kind, id), n = 0;
    for (int i = 0; i < Zol_n_inventory; i++)
        n += in_group(Zol_inventory[i].kind, Zol_inventory[i].id) == group;
    // The two sides have separate limits, 22 for misc ids 107 to 124 and 127 for the rest, which
    // together make the 149 places of the array. With 127 ordinary items a misc 110 still fits,
    // but another sword does not.
    if (n >= (group ? INVENTORY_GROUP_MAX : INVENTORY_OTHER_MAX))
        return -1;
    int index = Zol_n_inventory++;
    inventory_entry *e = &Zol_inventory[index];
    // Clears the whole entry, so the saved flag and record start empty.
    std::memset(e, 0, sizeof *e);
    e->kind = (uint8_t)kind;
    e->id = (uint8_t)id;
    e->count = (int16_t)count;
    e->icon = (int16_t)row->icon;
    e->inv_icon = (int16_t)row->inv_icon;
    e->picture = (int16_t)row->picture;
    e->level = (int16_t)Current_level_num;
    str_copy(e->name, sizeof e->name, zol_item_shown_name(kind, id, row->name));
    return index;
}

int zol_inventory_add(int kind, int id, int count)
{
    // Reset before any exit, so a caller never sees the remainder of an earlier add.
    Zol_inventory_left = 0;
    const item_row *row = item_table_entry(kind, id);
    if (!row || count < 1)
        return -1;
    // 0 means the spell went into the list and 1 refuses the scroll; with another result the
    // scroll is carried as an ordinary entry below.
    if (kind == OBJ_SPELL) {
        int r = zol_spell_insert(id);
        if (r == 0) {
            zol_obj_log("inventory: spell %d '%s' goes to the spell list", id, row->name);
            return SCROLL_LEARNED;
        }
        if (r == 1)
            return -1;
    }
    if (row->text_row >= 0 && bm_tbl_has_flag(row->text_row, "stackable")) {
        // The first entry of the same kind and id decides the outcome: when it is full the add
        // fails, and no second stack is opened.
        for (int i = 0; i < Zol_n_inventory; i++) {
            inventory_entry *e = &Zol_inventory[i];
            if (e->kind != kind || e->id != id)
                continue;
            int limit = stack_limit(row);
            if (e->count >= limit || e->count < 0)
                return -1;
            // With a limit of 10, a stack of 7 and 5 more, sum is 12: the entry becomes 10 and,
            // with Zol_fix_partial_stack, 2 are reported in Zol_inventory_left. The entry's index
            // is returned even then, so a partial add counts as a success.
            int sum = e->count + count;
            if (sum > limit) {
                e->count = (int16_t)limit;
                zol_obj_log("inventory: stack of %d '%s' full at %d, %d left%s", id, row->name, limit, sum - limit,
                            Zol_fix_partial_stack ? "" : " (lost, the rule of 0xB65BB)");
                if (Zol_fix_partial_stack)
                    Zol_inventory_left = sum - limit;
            } else {
                e->count = (int16_t)sum;
            }
            return i;
        }
    }
    return zol_inventory_append(kind, id, count);
}

// Entries behind a removed one move down by one, so an index above it that was fetched earlier no
// longer names the same item. A bad index is ignored.
void zol_inventory_remove(int index, int count)
{
    if (index < 0 || index >= Zol_n_inventory)
        return;
    inventory_entry *e = &Zol_inventory[index];
    e->count = (int16_t)(e->count - count);
    if (e->count > 0)
        return;
    // Moves only the entries behind this one; for the last entry the length is 0. The freed place
    // at the end is then cleared, so nothing stale stays behind the count.
    std::memmove(e, e + 1, sizeof *e * (size_t)(Zol_n_inventory - index - 1));
    Zol_n_inventory--;
    std::memset(&Zol_inventory[Zol_n_inventory], 0, sizeof Zol_inventory[0]);
}

// ---- Item objects ----

constexpr fix ITEM_SIZE = 5 << 16;
constexpr fix SCROLL_SIZE = 3 << 16;
// The value of creature_floor_dist, 8.0 in 16.16, at which the item is left where it is.
constexpr fix NO_FLOOR = 0x80000;

// Checks the row and the segment first, then creates the object and lets it down to the floor.
// Returns the object number, or -1 when nothing was created.
int zol_create_item_size(int kind, int id, int count, int segnum, const fix_vector *pos, fix size)
{
    const item_row *row = item_table_entry(kind, id);
    if (!row || segnum < 0 || segnum > Highest_segment_index)
        return -1;
    if (size < 1) {
        size = kind == OBJ_SPELL ? SCROLL_SIZE : ITEM_SIZE;
        // The table holds whole units, so the default is shifted down for the lookup and the
        // result up again: 5.0 goes in as 5 and comes back as 5 << 16.
        size = tbl_int(row->text_row, "size", size >> 16) << 16;
    }
    fix_matrix identity = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    int n = obj_create((uint8_t)kind, (uint8_t)id, segnum, pos, &identity, size, CT_NONE, MT_NONE, RT_ITEM);
    if (n < 0)
        return -1;
    object *obj = &Objects[n];
    obj->picture = (int16_t)row->picture;
    if (row->picture < 0)
        obj->render_type = RT_NONE;
    obj->item_count = (uint8_t)count;
    // Gold keeps its amount in shields, so a gold item made here is worth 1 unless its shields are
    // set afterwards.
    obj->shields = F1_0;
    fix d = creature_floor_dist(obj, size);
    if (d != 0 && d != NO_FLOOR) {
        fix_vector lowered = obj->pos;
        lowered.y -= d;
        // The item is lowered only when the new point lies in the same segment; otherwise the
        // position would no longer agree with segnum.
        if (find_point_seg(&lowered, obj->segnum) == obj->segnum)
            obj->pos = lowered;
    }
    return n;
}

int zol_create_item(int kind, int id, int count, int segnum, const fix_vector *pos)
{
    return zol_create_item_size(kind, id, count, segnum, pos, 0);
}

void zol_spell_template_used(int weapon)
{
    // The mask has 32 bits, so higher weapon rows are left out; zol_magic_look makes the same test
    // before it shifts.
    if (weapon >= 0 && weapon < 32)
        Spell_template_magic |= 1u << weapon;
}

int zol_weapon_is_item(const object *obj)
{
    // All three conditions are needed, since weapon objects that are not lying items share the
    // type; pick_up_item relies on this to leave them alone. A weapon created without a picture
    // has RT_NONE and does not pass.
    return obj->type == OBJ_WEAPON && obj->render_type == RT_ITEM && obj->lifeleft == IMMORTAL_TIME;
}

// ---- Pick-ups ----

static int has_word(const item_row *row, const char *word)
{
    return row->text_row >= 0 && bm_tbl_has_flag(row->text_row, word);
}

// A weapon row that looks magic: the word magic or plot_item, or a '+' in
// its name.
static int magic_weapon_row(int weapon)
{
    const item_row *row = item_table_entry(OBJ_WEAPON, weapon);
    return row && (has_word(row, "magic") || has_word(row, "plot_item") || std::strchr(row->name, '+'));
}

static int magic_misc_row(const item_row *row)
{
    // The search minds upper and lower case, and most parts lack their first letter so that both
    // spellings match: "otion" is found in "Potion" and in "potion".
    static const char *const Parts[] = {"+",      "uring",  "orvan", "rystal",    "carab", "speed",
                                        "nsight", "orngem", "ursed", "lamesword", "otion"};
    if (has_word(row, "plot_item"))
        return 1;
    for (const char *p : Parts)
        if (std::strstr(row->name, p))
            return 1;
    return 0;
}

// Of the four casting words, the one standing last in the line is
// cast_with_arrow.
static int arrow_scroll(const item_row *row)
{
    static const char *const Words[] = {"cast_with_hands", "cast_with_wand", "cast_with_scroll", "cast_with_arrow"};
    if (row->text_row < 0)
        return 0;
    int best = -1, last = -1;
    for (int i = 0; i < 4; i++) {
        // Compares places in the line, not the order of Words: with cast_with_hands at 10 and
        // cast_with_arrow at 30, last ends as 3 and the scroll counts.
        int pos = bm_tbl_flag_pos(row->text_row, Words[i]);
        if (pos >= 0 && pos > best)
            best = pos, last = i;
    }
    return last == 3;
}

static int magic_pickup(int kind, int id, const item_row *row)
{
    switch (kind) {
    case OBJ_WEAPON: return magic_weapon_row(id);
    case OBJ_ARMOR: return has_word(row, "stackable");
    case OBJ_MISC: return magic_misc_row(row);
    case OBJ_SPELL: return arrow_scroll(row);
    default: return 0;
    }
}

constexpr int SOUND_PICKUP = 2215;
constexpr int SOUND_MAGIC_PICKUP = 2216;
constexpr fix PICKUP_VOLUME = F1_0 / 2;
constexpr fix CANNOT_CARRY_WAIT = 2 * F1_0;
constexpr int MISC_GOLD = 1;
constexpr int MISC_COUNTS_ONE = 102;

// Game time of the last "cannot carry" message; -1 until there was one.
static fix Cannot_carry_time = -1;

// What a pick-up adds: the object's count, else 1 for stacks and armour,
// else the row's uses (0: nothing to pick up, -1 returned).
static int pickup_count(const object *item, const item_row *row)
{
    // Read as a signed byte, so a stored 200 becomes -56 and counts as 1.
    int8_t c = (int8_t)item->item_count;
    if (c != 0)
        return c > 0 ? c : 1;
    if (has_word(row, "stackable") || item->type == OBJ_ARMOR)
        return 1;
    int uses = tbl_int(row->text_row, "uses", 1);
    if (uses == 0)
        return item->type == OBJ_MISC && item->id == MISC_COUNTS_ONE ? 1 : -1;
    return uses > 0 ? uses : 1;
}

// Gold is taken before the carrying checks, so it needs no inventory place. Other items must pass
// them all, and the object is changed only after zol_inventory_add has accepted it.
void pick_up_item(object *player, object *item)
{
    const item_row *row = item_table_entry(item->type, item->id);
    if (!row || player->id != Player_num || (item->flags & OF_SHOULD_BE_DEAD))
        return;
    int n = (int)(item - Objects);
    if (item->type == OBJ_MISC && item->id == MISC_GOLD) {
        int gold = f2i(item->shields);
        Zol_gold += gold;
        zol_msg("You pick up %d gold.", gold);
        digi_play_sample(SOUND_PICKUP, PICKUP_VOLUME);
        item->flags |= OF_SHOULD_BE_DEAD;
        zol_obj_log("pickup: obj %d, %d gold, sound 2215", n, gold);
        return;
    }
    if (!zol_char_pickup_allowed())
        return;
    if (item->type == OBJ_WEAPON && !zol_weapon_is_item(item))
        return;
    int count = pickup_count(item, row);
    if (count < 0)
        return;
    if (Zol_fix_plot_count && count > 1 && item->type == OBJ_MISC && item->id != MISC_COUNTS_ONE &&
        has_word(row, "plot_item")) {
        zol_obj_log("pickup: obj %d misc %d '%s': plot item, count %d of the level file -> 1 (Zol_fix_plot_count)", n,
                    item->id, row->name, count);
        count = 1;
    }
    int entry = zol_inventory_add(item->type, item->id, count);
    if (entry < 0) {
        // Touching the item goes on frame after frame, so the message is held back for 2 s. A
        // clock that now stands before the last message also lets it through, or a game time set
        // back would silence it for long.
        if (Cannot_carry_time < 0 || GameTime < Cannot_carry_time ||
            GameTime - Cannot_carry_time >= CANNOT_CARRY_WAIT) {
            Cannot_carry_time = GameTime;
            zol_msg("You cannot carry %s.", zol_object_display_name(item));
        }
        return;
    }
    // A remainder stays in the world as the object's new count. The upper bound is 127 because
    // pickup_count reads that byte as signed. SCROLL_LEARNED gets here too, as it is not negative,
    // but it is no array index.
    if (Zol_inventory_left >= 1 && Zol_inventory_left <= 127)
        item->item_count = (uint8_t)Zol_inventory_left;
    else
        item->flags |= OF_SHOULD_BE_DEAD;
    zol_msg("You pick up %s.", zol_object_display_name(item));
    int magic = magic_pickup(item->type, item->id, row);
    // The magic sound is played in addition to the ordinary one, not in its place.
    if (magic)
        digi_play_sample(SOUND_MAGIC_PICKUP, PICKUP_VOLUME);
    digi_play_sample(SOUND_PICKUP, PICKUP_VOLUME);
    zol_obj_log("pickup: obj %d type %d id %d '%s' count %d, inventory entry %d, sound %s", n, item->type, item->id,
                row->name, count, entry, magic ? "2216 2215" : "2215");
}

// ---- The magic look ----

static int viewer_detects_magic(void)
{
    return Viewer && (Viewer->effects & FX_DETECT_MAGIC);
}

// The creature's weapon row looks magic.
static int creature_weapon_magic(const object *obj)
{
    return obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES && magic_weapon_row(Robot_info[obj->id].weapon_type);
}

int zol_magic_look(const object *obj)
{
    if (!viewer_detects_magic())
        return 0;
    int id = obj->id;
    switch (obj->type) {
    case OBJ_ROBOT:
        if (id >= N_robot_types || id >= MAX_ROBOT_TYPES)
            return 0;
        return Robot_info[id].weapon_type < 0 || creature_weapon_magic(obj) ? 2 : 0;
    case OBJ_WEAPON:
        if (!item_table_entry(OBJ_WEAPON, id))
            return 0;
        return (id < 32 && (Spell_template_magic >> id & 1)) || magic_weapon_row(id);
    case OBJ_ARMOR: {
        const item_row *row = item_table_entry(OBJ_ARMOR, id);
        return row && has_word(row, "magic");
    }
    case OBJ_MISC: {
        const item_row *row = item_table_entry(OBJ_MISC, id);
        return row && magic_misc_row(row);
    }
    case OBJ_SPELL: return item_table_entry(OBJ_SPELL, id) != nullptr;
    case OBJ_DRESSING: return id < N_dressing_types && id < MAX_DRESSING_TYPES && (Dressing_info[id].flags & 1);
    default: return 0;
    }
}

int zol_object_tint_begin(const object *obj)
{
    int previous = zol_get_tint();
    // Creatures are judged by their weapon row alone, so the natural-attack case of
    // zol_magic_look, which gives 2, is not asked here. The previous tint is returned whether or
    // not it was changed, and must be handed to zol_object_tint_end.
    int magic = obj->type == OBJ_ROBOT ? viewer_detects_magic() && creature_weapon_magic(obj) : zol_magic_look(obj);
    if (magic)
        zol_set_tint(MAGIC_TINT);
    return previous;
}

void zol_object_tint_end(int previous)
{
    if (Zol_fix_magic_tint)
        zol_set_tint(previous);
}
