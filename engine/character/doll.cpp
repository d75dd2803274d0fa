// The paper doll and the drop of an inventory entry.
#include "engine/character/doll.h"

#include <cstdint>
#include <cstdlib>

#include "engine/base/msgsink.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/itemfacts.h"
#include "engine/character/itemuse.h"
#include "engine/character/trighook.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

namespace {
constexpr int SOUND_REFUSED = 3000, SOUND_DROP = 2211;
// Compared with Highest_object_index: a drop still goes ahead at 699 and is refused from 700 on.
constexpr int DROP_OBJECT_LIMIT = 699;

struct doll_bit {
    uint32_t bit;
    int slot;
};
// The row order decides which slot wins when a mask has several bits: 0x804 gives slot 2, because
// 0x800 is tested last. Slot 7 has no row, since zol_char_doll_slot picks it itself.
const doll_bit Doll_order[11] = {{0x2, 1},  {0x4, 2},   {0x8, 3},    {0x10, 4},   {0x20, 5}, {0x40, 6},
                                 {0x80, 8}, {0x100, 9}, {0x200, 10}, {0x400, 11}, {0x800, 0}};

// Index -1 marks an empty reference and a list other than 0 is not the inventory, so neither
// counts as a worn launcher.
int inventory_ref(const zol_item_ref &r)
{
    return r.list == 0 && r.index >= 0 && r.index < Zol_n_inventory;
}

void cant_drop(void)
{
    zol_msg("%s", engine_text_or(784, zol_tr("You can't drop that.")));
}

// zol_char_drop asks this before it looks up the item's table row. A kind without a case gives 0
// and can't be dropped.
int row_exists(int kind, int id)
{
    switch (kind) {
    case ITEM_WEAPON: return id < N_weapon_types;
    case ITEM_ARMOR: return id < N_armor_types;
    case ITEM_MISC: return id < N_misc_types;
    case ITEM_SPELL: return id < N_spell_types;
    default: return 0;
    }
}
} // namespace

int zol_char_doll_slot(uint32_t slots)
{
    for (const doll_bit &d : Doll_order) {
        if (!(slots & d.bit))
            continue;
        // With both ring slots full the answer is still 7, so zol_char_equip replaces the ring
        // there and the one in 6 stays.
        if (d.slot == 6 && Zol_char.worn[6].index >= 0)
            return 7;
        return d.slot;
    }
    return -1;
}

// Tries three uses in turn: a worn slot, a hot key for a weapon or spell, then plain use. An
// unusable item skips the first two and goes straight to zol_char_use.
int zol_char_put_on_doll(int entry)
{
    if (entry < 0 || entry >= Zol_n_inventory)
        return 1;
    inventory_entry &e = Zol_inventory[entry];
    int usable = zol_char_item_usable(entry);
    item_facts f;
    if (usable && zol_item_get(e.kind, e.id, &f)) {
        int slot = zol_char_doll_slot(f.slots);
        if (slot >= 0) {
            zol_char_log("paper doll: entry %d '%s' to slot %d", entry, e.name, slot);
            // The result is dropped on purpose of the contract: a refused equip also returns 1,
            // because 0 is kept for an entry that already has a hot key.
            zol_char_equip(entry, slot);
            return 1;
        }
    }
    if ((e.kind == ITEM_WEAPON || e.kind == ITEM_SPELL) && usable) {
        for (int k = 0; k < CHAR_HOT_KEYS; k++)
            if (Zol_char.hot_key[k].list == 0 && Zol_char.hot_key[k].index == entry)
                return 0;
        int key = -1;
        for (int k = 0; k < CHAR_HOT_KEYS && key < 0; k++)
            if (Zol_char.hot_key[k].index < 0)
                key = k;
        // With no free key the last one used is overwritten, or key 0 when Last_hot_key is outside
        // the range, as it is after the -100 set below.
        if (key < 0)
            key = Last_hot_key >= 0 && Last_hot_key < CHAR_HOT_KEYS ? Last_hot_key : 0;
        if (e.kind == ITEM_WEAPON) {
            const item_row *row = item_table_entry(e.kind, e.id);
            int line = row ? row->text_row : -1;
            int arrow = line >= 0 && bm_tbl_has_flag(line, "arrow");
            int bolt = !arrow && line >= 0 && bm_tbl_has_flag(line, "bolt");
            // Ammunition needs its launcher worn first, slot 10 for arrows and 11 for bolts. The
            // test comes before the binding, so a refusal leaves the hot keys as they were.
            if ((arrow && !inventory_ref(Zol_char.worn[10])) || (bolt && !inventory_ref(Zol_char.worn[11]))) {
                digi_play_sample(SOUND_REFUSED, F1_0);
                zol_char_log("hot key %d refused: %s (sound %d)", key, "paper doll: no launcher", SOUND_REFUSED);
                return 1;
            }
        }
        Zol_char.hot_key[key] = zol_item_ref{0, (int8_t)entry};
        zol_char_log("hot key %d: entry %d '%s' (paper doll)", key, entry, e.name);
        // -100 equals no key index, so the key pressed next is never the one recorded as last
        // used.
        Last_hot_key = -100;
        zol_char_press_hot_key(key);
        return 1;
    }
    zol_char_log("paper doll: entry %d '%s' is used", entry, e.name);
    zol_char_use(entry);
    return 1;
}

// Checks first, then finds a place, creates the object and only at the end takes the units from
// the inventory, so a failed creation costs the player nothing.
int zol_char_drop(int entry)
{
    object *p = ConsoleObject;
    if (entry < 0 || entry >= Zol_n_inventory || !p || p->type != OBJ_PLAYER)
        return -1;
    inventory_entry &e = Zol_inventory[entry];
    int kind = e.kind, id = e.id;
    if (!row_exists(kind, id) || Highest_object_index > DROP_OBJECT_LIMIT) {
        cant_drop();
        return -1;
    }
    const item_row *row = item_table_entry(kind, id);
    int line = row ? row->text_row : -1;
    if (line >= 0 && tbl_int(line, "plot_item", 0) != 0) {
        zol_char_log("drop: entry %d '%s' is a plot item (0xB611C)", entry, e.name);
        cant_drop();
        return -1;
    }
    // This weapon leaves only if intel reaches a d18 and level1 + 1 reaches a d7. With intel 12
    // and level1 2, 12 of 18 and 3 of 7 faces pass. The second die is rolled only after the first
    // succeeds. Flag 138 is set on every attempt, 144 only on a refusal.
    if (kind == ITEM_WEAPON && id == 13) {
        int d18 = zol_rand() % 18 + 1, d7 = 0;
        zol_script_set_gflag(138, 1);
        if (Zol_char.intel >= d18)
            d7 = zol_rand() % 7 + 1;
        if (!(Zol_char.intel >= d18 && Zol_char.level1 + 1 >= d7)) {
            zol_char_log("drop: weapon 13 refuses, d18 %d, d7 %d", d18, d7);
            zol_script_set_gflag(144, 1);
            zol_hook_script_event(509);
            return -1;
        }
    }
    fix size = 5 * F1_0;
    char buf[32];
    // The table holds a decimal number and fix has 16 fraction bits: "2.5" becomes 163840.
    if (line >= 0 && bm_tbl_get(line, "size", buf, sizeof buf) > 0)
        size = (fix)(std::strtod(buf, nullptr) * 65536.0);
    fix_vector at = p->pos;
    int seg = p->segnum;
    static const int Ahead[4] = {15, 10, 6, 0};
    // Takes the farthest point ahead that lies in a segment, so a drop facing a wall moves closer.
    // If none does, the player's own position and segment stay in place.
    for (int d : Ahead) {
        fix_vector q;
        vm_vec_scale_add(&q, &p->pos, &p->orientation.fvec, d * F1_0);
        int s = find_point_seg(&q, p->segnum);
        if (s >= 0) {
            at = q, seg = s;
            break;
        }
    }
    fix_vector down = at;
    down.y -= 200 * F1_0;
    fvi_query fq{&at, &down, seg, 0, -1, nullptr, 0};
    fvi_info hit{};
    // Lowers the item to the surface below, raised by its size. If that raised point is in no
    // segment, a quarter unit above the surface is used instead. Without a hit within 200 units it
    // stays where it was.
    if (find_vector_intersection(&fq, &hit) == 1 && hit.hit_segnum >= 0) {
        fix_vector up = hit.hit_pnt;
        up.y += size;
        int s = find_point_seg(&up, hit.hit_segnum);
        if (s >= 0) {
            at = up, seg = s;
        } else {
            at = hit.hit_pnt;
            at.y += F1_0 / 4;
            seg = hit.hit_segnum;
        }
    }
    // The same clamped count goes to the object and to the removal: of 200 units 127 are dropped
    // and 73 stay, and a count of -1 drops one.
    int count = e.count < 1 ? 1 : e.count > 127 ? 127 : e.count;
    int n = zol_create_item_size(kind, id, count, seg, &at, size);
    if (n < 0) {
        cant_drop();
        return -1;
    }
    object *o = &Objects[n];
    o->pos = at;
    o->shields = F1_0;
    o->lifeleft = 0x3fffffff;
    o->item_count = (uint8_t)count;
    zol_char_log("drop: entry %d '%s' count %d, object %d in segment %d", entry, e.name, count, n, seg);
    Zol_char.drop_time = GameTime;
    digi_play_sample(SOUND_DROP, F1_0);
    // Must come after the last use of e, because the removal can move other entries into its
    // place.
    zol_char_take_entry(entry, count);
    return n;
}
