// The character's block of a save slot file.
#include "engine/character/charsave.h"

#include <cstdio>
#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/behaviour/invis.h"
#include "engine/character/character.h"
#include "engine/character/charframe.h"
#include "engine/character/charhooks.h"
#include "engine/character/derived.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/bmread.h"
#include "engine/data/tblstore.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"

// Converts the character to and from its fixed-layout block in a save slot. Loading keeps the raw
// block here and each raw item record in its inventory entry; packing starts from those, so bytes
// this code does not interpret go back as they came. Items are split over a main and a second
// list, and references to them are translated between inventory positions and main-list positions.
// Spell references go through the spell number, because a position in a spell list can change.
uint8_t Char_loaded_image[CHAR_SAVE_BLOCK_SIZE];

// Packing and loading reach the parts by offset, so a size change that made them overlap or leave
// a gap must fail to compile.
static_assert(CS_MAIN + 16 * CHAR_SAVE_MAIN_MAX == BOOK_MAGE_AT, "the spell lists follow the main list");
static_assert(BOOK_BLOCK_END == CS_SECOND, "the second list follows the spell lists");
static_assert(CS_PORTRAIT + 4 <= CHAR_SAVE_BLOCK_SIZE, "the block holds the portrait");

// Bytes of an item record: kind at 0, id at 1, level at 6 and count at 8, the last two as 16-bit
// values.
constexpr int ENTRY_SIZE = 16;

// ---- Packing the block ----

static bool second_list_item(const inventory_entry &e)
{
    return e.kind == ITEM_MISC && e.id >= 107 && e.id <= 124;
}

static void empty_entry(uint8_t *p)
{
    std::memset(p, 0, ENTRY_SIZE);
    p[5] = 95;
    p[6] = 1;
}

// Kind, id, level and count come from the live entry. The other bytes come from the record it was
// loaded from, or from the item table for an item gained since.
static void pack_entry(uint8_t *p, const inventory_entry &e)
{
    std::memset(p, 0, ENTRY_SIZE);
    int count = e.count;
    if (e.saved) {
        std::memcpy(p + 2, e.saved_record + 2, 4);
        std::memcpy(p + 10, e.saved_record + 10, 6);
        // An endless stack (saved 0 or less) reads as 1 and goes back as saved.
        int saved = read_i16le(e.saved_record + 8);
        // A saved -1 was loaded as 1 and goes back as -1; if the stack has grown to 3, 3 is
        // written.
        if (saved <= 0 && count == 1)
            count = saved;
    } else {
        item_facts f;
        zol_item_get(e.kind, e.id, &f);
        p[2] = (uint8_t)(f.icon & 0xff);
        p[3] = (uint8_t)(f.use_classes & 0xff);
        p[5] = 95;
        write_i32le(p + 12, 0x10000);
    }
    p[0] = e.kind;
    p[1] = e.id;
    write_u16le(p + 6, (uint16_t)e.level);
    write_u16le(p + 8, (uint16_t)count);
}

// Position -1 is stored as byte 255 and read back through int8_t.
static void put_ref(uint8_t *p, int list, int position)
{
    p[0] = (uint8_t)list;
    p[1] = (uint8_t)(int8_t)position;
}

// A reference as saved: inventory entries by their main-list position,
// spells by their list position now.
static void pack_ref(uint8_t *p, const zol_item_ref &r, const int *main_pos, int spell_ok)
{
    // Starts as the empty reference, which stays when the item has no main-list position or the
    // spell is not in a list. With spell_ok 0, as for worn items, a spell reference is also saved
    // as empty.
    put_ref(p, 0, -1);
    if (r.index < 0)
        return;
    if (r.list == 0) {
        if (r.index < Zol_n_inventory)
            put_ref(p, 0, main_pos[r.index]);
        return;
    }
    int list, position;
    const int spell = spell_ok ? zol_spell_of_ref(r.list, r.index) : -1;
    if (spell >= 0 && zol_spell_book_ref(spell, &list, &position))
        put_ref(p, list, position);
}

// Fills the whole block from the live character. The item lists are written before any reference,
// because main_pos is known only then.
void zol_char_pack(uint8_t *block)
{
    const zol_char &c = Zol_char;
    // Without a loaded record the block starts as zeros.
    if (Have_loaded_record)
        std::memcpy(block, Char_loaded_image, CHAR_SAVE_BLOCK_SIZE);
    else
        std::memset(block, 0, CHAR_SAVE_BLOCK_SIZE);

    // Clearing the field first removes the tail of a longer earlier name.
    std::memset(block + CS_NAME, 0, 16);
    str_copy_n((char *)block + CS_NAME, 16, c.name, 15);
    std::memset(block + CS_NAME2, 0, 16);
    str_copy_n((char *)block + CS_NAME2, 16, c.name, 15);
    // Stored in 16.16 fixed point; the load takes the upper half.
    write_i32le(block + CS_HP, Players[Player_num].shields);
    write_i32le(block + CS_XP1, c.xp1);
    write_i32le(block + CS_XP2, c.xp2);
    // Must precede the raw copy below, which would otherwise save old gold.
    Zol_char.gold = Zol_gold;
    std::memcpy(block + CS_CURRENT, (const uint8_t *)&c + CHAR_BLOCK_OFFSET, CHAR_BLOCK_SIZE);

    // Emptying all slots first keeps items of the loaded image from surviving past the new end of
    // a list.
    for (int i = 0; i < CHAR_SAVE_MAIN_MAX; i++)
        empty_entry(block + CS_MAIN + ENTRY_SIZE * i);
    for (int i = 0; i < CHAR_SAVE_SECOND_MAX; i++)
        empty_entry(block + CS_SECOND + ENTRY_SIZE * i);
    int main_pos[MAX_INVENTORY];
    int n_main = 0, n_second = 0;
    for (int i = 0; i < Zol_n_inventory && i < MAX_INVENTORY; i++) {
        const inventory_entry &e = Zol_inventory[i];
        // Stays -1 for second-list items and for those beyond a full main list. With a second-list
        // item in the middle of three entries, the positions are 0, -1, 1.
        main_pos[i] = -1;
        if (second_list_item(e)) {
            if (n_second < CHAR_SAVE_SECOND_MAX)
                pack_entry(block + CS_SECOND + ENTRY_SIZE * n_second++, e);
        } else if (n_main < CHAR_SAVE_MAIN_MAX) {
            main_pos[i] = n_main;
            pack_entry(block + CS_MAIN + ENTRY_SIZE * n_main++, e);
        }
    }
    write_i32le(block + CS_MAIN_N, n_main);
    write_i32le(block + CS_SECOND_N, n_second);

    zol_spell_books_to_record(block);

    block[CS_THAC0] = (uint8_t)c.thac0;
    block[CS_GEM_USES] = (uint8_t)Potion[7];
    block[CS_THIEF_PAID] = (uint8_t)c.thief_levels_paid;
    write_i32le(block + CS_INVIS, zol_invis_record_seconds());
    write_u16le(block + CS_THIEF_POINTS, (uint16_t)c.thief_points);

    for (int k = 0; k < 4; k++) {
        // Seconds not yet turned into an end time by a level start are saved unchanged; a running
        // potion saves the time left. With 1.75 s left, Zol_fix_save_seconds gives 2, otherwise 1.
        int32_t seconds = Potion[11 + k];
        if (Potion[k]) {
            fix left = zol_time_left(Potion[k]);
            seconds = left <= 0 ? 0 : Zol_fix_save_seconds ? (int32_t)(((int64_t)left + 0x8000) >> 16) : left >> 16;
        }
        write_i32le(block + CS_POTIONS + 4 * k, seconds);
    }

    for (int w = 0; w < 10; w++)
        pack_ref(block + CS_WORN + 2 * w, c.worn[w], main_pos, 0);
    // The last two worn slots lie apart from the first ten in the block.
    pack_ref(block + CS_WORN_BOWS, c.worn[10], main_pos, 0);
    pack_ref(block + CS_WORN_BOWS + 2, c.worn[11], main_pos, 0);
    for (int k = 0; k < CHAR_HOT_KEYS; k++)
        pack_ref(block + CS_HOT_KEYS + 2 * k, c.hot_key[k], main_pos, 1);
    int list, position;
    // A selected spell takes the place of the hand's own reference.
    if (Zol_spell_current >= 0 && zol_spell_book_ref(Zol_spell_current, &list, &position))
        put_ref(block + CS_HAND, list, position);
    else
        pack_ref(block + CS_HAND, c.hand, main_pos, 1);

    write_i32le(block + CS_PORTRAIT, c.portrait);
    // A model name already in the block is kept. Otherwise the first three letters of the archive
    // name are used: "abcxyz" gives "abcd_p.pof".
    if (!block[CS_MODEL] && Zol_player_archive[0]) {
        char model[13];
        std::snprintf(model, sizeof model, "%.3sd_p.pof", Zol_player_archive);
        std::memset(block + CS_MODEL, 0, sizeof model);
        std::memcpy(block + CS_MODEL, model, std::strlen(model));
    }
}

// ---- Loading the block ----

void zol_char_save_record_reset(void)
{
    // Makes the next pack start from zeros instead of an earlier character's block.
    Have_loaded_record = 0;
    std::memset(Char_loaded_image, 0, sizeof Char_loaded_image);
    zol_spell_books_record_reset();
}

// A saved reference of the inventory: the inventory position of a main-list
// entry that was read, else empty.
static zol_item_ref load_ref(const uint8_t *p, const int *inv_of_main, int n_main)
{
    const int position = (int8_t)p[1];
    // The range is checked before the lookup. An entry that did not fit the inventory has -1 there
    // and also gives the empty reference.
    if (p[0] != 0 || position < 0 || position >= n_main || inv_of_main[position] < 0)
        return zol_item_ref{0, -1};
    return zol_item_ref{0, (int8_t)inv_of_main[position]};
}

// Appends one saved item and keeps its raw record for pack_entry. The inventory position, or a
// negative value on failure, goes to inv_index.
static void load_entry(const uint8_t *p, int entry, int *inv_index)
{
    const int kind = p[0], id = p[1];
    int count = read_i16le(p + 8);
    if (count <= 0)
        count = 1;
    const int at = zol_inventory_append(kind, id, count);
    *inv_index = at;
    if (at < 0) {
        zol_char_log("save game: entry %d (type %d id %d) does not fit the inventory", entry, kind, id);
        // Armor ids 53 to 61 raise the flag that makes the next character frame end effects whose
        // gear is not worn.
        if (kind == ITEM_ARMOR && id >= 53 && id <= 61)
            Gear_lost = 1;
        return;
    }
    inventory_entry &e = Zol_inventory[at];
    e.saved = 1;
    std::memcpy(e.saved_record, p, ENTRY_SIZE);
    e.level = read_i16le(p + 6);
}

// Accepts data that is long enough and starts with the four-byte mark; null data is refused.
int zol_char_save_readable(const uint8_t *data, size_t size)
{
    return data && size >= (size_t)CHAR_SAVE_MIN_SIZE && std::memcmp(data, "QGSS", 4) == 0;
}

int zol_char_load_save_bytes(const uint8_t *data, size_t size, const char *path)
{
    // Checked before anything is cleared, so a refused save leaves the current character
    // untouched.
    if (!zol_char_save_readable(data, size))
        return 0;
    const uint8_t *b = data + CHAR_SAVE_BLOCK_AT;
    zol_char &c = Zol_char;

    zol_char_clear();

    std::memcpy(Char_loaded_image, b, CHAR_SAVE_BLOCK_SIZE);
    Have_loaded_record = 1;

    str_copy_n(c.name, sizeof c.name, (const char *)b + CS_NAME, 15);
    // The raw copy comes first; the fields below are then set from their own places in the block.
    std::memcpy((uint8_t *)&c + CHAR_BLOCK_OFFSET, b + CS_CURRENT, CHAR_BLOCK_SIZE);
    std::memcpy(c.base_block, data + CHAR_SAVE_BASE_AT, CHAR_BLOCK_SIZE);
    c.xp1 = read_i32le(b + CS_XP1);
    c.xp2 = read_i32le(b + CS_XP2);
    c.thac0 = b[CS_THAC0];
    c.portrait = read_i32le(b + CS_PORTRAIT);
    // The upper half of the little-endian value is the whole points: 0x00190000 gives 25.
    c.hp = read_i16le(b + CS_HP + 2);
    Potion[7] = b[CS_GEM_USES];
    c.thief_levels_paid = b[CS_THIEF_PAID];
    c.thief_points = read_u16le(b + CS_THIEF_POINTS);
    zol_invis_from_record(read_i32le(b + CS_INVIS));
    for (int k = 0; k < 4; k++) {
        int32_t s = read_i32le(b + CS_POTIONS + 4 * k);
        // Other values count as no potion. The limit keeps the later product with 65536 within 31
        // bits. The seconds wait here until the level start, when they are added to the game
        // clock.
        Potion[11 + k] = s >= 1 && s <= 32767 ? s : 0;
    }
    Potion[5] = c.intel;
    Potion[6] = c.exceptional;
    Zol_gold = c.gold;
    c.valid = 1;

    int n_main = read_i32le(b + CS_MAIN_N), n_second = read_i32le(b + CS_SECOND_N);
    // The counts come from the file and index fixed arrays, so they are clamped to the list sizes.
    n_main = n_main < 0 ? 0 : n_main > CHAR_SAVE_MAIN_MAX ? CHAR_SAVE_MAIN_MAX : n_main;
    n_second = n_second < 0 ? 0 : n_second > CHAR_SAVE_SECOND_MAX ? CHAR_SAVE_SECOND_MAX : n_second;
    int inv_of_main[CHAR_SAVE_MAIN_MAX], unused;
    for (int i = 0; i < n_main; i++)
        load_entry(b + CS_MAIN + ENTRY_SIZE * i, i, &inv_of_main[i]);
    // References point only into the main list, so these positions are not kept; n_main + i just
    // numbers the entry for the log.
    for (int i = 0; i < n_second; i++)
        load_entry(b + CS_SECOND + ENTRY_SIZE * i, n_main + i, &unused);
    for (int i = 0; i < Zol_n_inventory; i++) {
        inventory_entry &e = Zol_inventory[i];
        const item_row *row = item_table_entry(e.kind, e.id);
        if (!e.name[0] && row && row->text_row >= 0)
            bm_tbl_get(row->text_row, "weapon_name", e.name, sizeof e.name);
    }
    Known_n_inventory = Zol_n_inventory;

    // The spell lists must be in place before the hot keys and the hand are read, which look
    // spells up in them.
    zol_spell_books_from_record(b);
    Spell_repair_pending = 1;

    for (int w = 0; w < 10; w++)
        c.worn[w] = load_ref(b + CS_WORN + 2 * w, inv_of_main, n_main);
    c.worn[10] = load_ref(b + CS_WORN_BOWS, inv_of_main, n_main);
    c.worn[11] = load_ref(b + CS_WORN_BOWS + 2, inv_of_main, n_main);
    for (int k = 0; k < CHAR_HOT_KEYS; k++) {
        const uint8_t *p = b + CS_HOT_KEYS + 2 * k;
        c.hot_key[k] = load_ref(p, inv_of_main, n_main);
        int list, position;
        // A nonzero list byte marks a spell: the saved reference gives the spell number, and that
        // gives its present list and position. A spell no longer found leaves the key empty.
        const int spell = p[0] ? zol_spell_of_record_ref(p[0], (int8_t)p[1]) : -1;
        if (spell >= 0 && zol_spell_book_ref(spell, &list, &position))
            c.hot_key[k] = zol_item_ref{(uint8_t)list, (int8_t)position};
    }
    c.hand = load_ref(b + CS_HAND, inv_of_main, n_main);
    if (b[CS_HAND]) {
        const int spell = zol_spell_of_record_ref(b[CS_HAND], (int8_t)b[CS_HAND + 1]);
        if (spell >= 0)
            zol_spell_select(spell);
    }

    if (Char_ui.inventory_reset)
        Char_ui.inventory_reset();
    // Runs after the worn items are set, so that the derived values, logged below, can count them.
    zol_char_recompute();
    zol_char_log("character '%s' from %s: class %d/%d level %d/%d, %d of %d hit points, armor class %d, THAC0 %d, "
                 "%d items, %d mage and %d cleric spells",
                 c.name, path ? path : "", c.class1, c.class2, c.level1 + 1, c.level2 + 1, c.hp, c.max_hp, c.ac,
                 c.thac0, Zol_n_inventory, Zol_spell_book_n[0], Zol_spell_book_n[1]);
    for (int i = 0; i < Zol_n_inventory; i++) {
        const inventory_entry &e = Zol_inventory[i];
        zol_char_log("  item %d: type %d id %d count %d level %d '%s'", i, e.kind, e.id, e.count, e.level, e.name);
    }
    return 1;
}

// Returns 0 for a null path, a file that cannot be opened or a refused save. At most
// CHAR_SAVE_READ_MAX bytes are read, and the bytes actually read are what the size check sees.
int zol_char_load_save(const char *path)
{
    static uint8_t buf[CHAR_SAVE_READ_MAX];
    FILE *f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return 0;
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    return zol_char_load_save_bytes(buf, n, path);
}
