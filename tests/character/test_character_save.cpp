// The character's block of a save slot file: slot files made by python3's
// struct writer (tests/support/writers/slotfile.py) from the block's layout
// are loaded and packed again; refused files change nothing; the pack's
// limits, endless stacks, potion seconds and references.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/lebytes.h"
#include "engine/character/character.h"
#include "engine/character/charframe.h"
#include "engine/character/charsave.h"
#include "engine/creatures/inventory.h"
#include "engine/data/bmread.h"
#include "engine/spells/spellbook.h"
#include "engine/world/gamestate.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

std::vector<uint8_t> read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the python writer: the slot file and the block its repack must give.
void python_slot(const std::string &which, const std::string &out)
{
    std::string cmd = std::string("python3 ") + TARVEN_SOURCE_DIR + "/tests/support/writers/slotfile.py " + which +
                      " " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

class CharSave : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-charsave"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        objlayer_tables(character_item_lines({}));
        reset();
    }
    void TearDown() override
    {
        reset();
        std::snprintf(Zol_player_archive, sizeof Zol_player_archive, "hmc"); // the default arm models again
        objlayer_end();
    }
    static void reset()
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Potion, 0, sizeof Potion);
        zol_inventory_clear();
        zol_char_save_record_reset();
        Zol_spell_book_n[0] = Zol_spell_book_n[1] = 0;
        Zol_spell_current = -1;
        Char_options_read = 1;
        Zol_fix_save_seconds = 1;
        Gear_lost = Spell_repair_pending = 0;
        Zol_player_archive[0] = 0;
    }
    // Loads the file and packs the character again, as the level start
    // puts the hit points into the player record.
    static std::vector<uint8_t> repack(const std::string &path)
    {
        EXPECT_EQ(zol_char_load_save(path.c_str()), 1) << path;
        Players[Player_num].shields = Zol_char.hp << 16;
        std::vector<uint8_t> block(CHAR_SAVE_BLOCK_SIZE, 0xcc);
        zol_char_pack(block.data());
        return block;
    }
};

// Offsets where two blocks differ, for the failure message.
std::string differences(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    std::string out;
    int shown = 0;
    for (size_t i = 0; i < a.size() && i < b.size() && shown < 20; i++)
        if (a[i] != b[i]) {
            out += std::to_string(i) + ":" + std::to_string(a[i]) + "/" + std::to_string(b[i]) + " ";
            shown++;
        }
    return out;
}

TEST_F(CharSave, PythonSlotFilesComeBackByteForByte)
{
    ScratchCwd dir("charsave");
    struct c {
        const char *name;
        int main, second, mage;
    } cases[] = {
        {"base", 6, 2, 2},       {"min", 6, 2, 2},     {"big", 6, 2, 2},
        {"items130", 127, 2, 2}, {"misc23", 6, 22, 2}, {"mage200", 6, 2, 0},
    };
    for (const c &k : cases) {
        SCOPED_TRACE(k.name);
        python_slot(k.name, k.name);
        std::vector<uint8_t> want = read_bytes(std::string(k.name) + ".want");
        ASSERT_EQ(want.size(), (size_t)CHAR_SAVE_BLOCK_SIZE);
        std::vector<uint8_t> got = repack(k.name);
        EXPECT_EQ(got, want) << differences(got, want);
        EXPECT_EQ(Zol_n_inventory, k.main + k.second);
        EXPECT_EQ(Zol_spell_book_n[0], k.mage);
        EXPECT_EQ(Zol_spell_book_n[1], 1);
        EXPECT_STREQ(Zol_char.name, "Aldra");
        EXPECT_EQ(Zol_char.hp, 23);
        EXPECT_EQ(Zol_char.thac0, 17);
        EXPECT_EQ(Zol_gold, 345);
        EXPECT_EQ(Potion[12], 40);
        EXPECT_EQ(Have_loaded_record, 1);
        EXPECT_EQ(Spell_repair_pending, 1);
        reset();
    }
}

TEST_F(CharSave, LoadedItemsAndReferences)
{
    ScratchCwd dir("charsave");
    python_slot("base", "SG0.SG");
    CharLogReader log;
    ASSERT_EQ(zol_char_load_save("SG0.SG"), 1);
    // The endless stack and the count of 0 read as 1; the levels where found.
    ASSERT_EQ(Zol_n_inventory, 8);
    EXPECT_EQ(Zol_inventory[4].count, 1);
    EXPECT_EQ(Zol_inventory[5].count, 1);
    EXPECT_EQ(Zol_inventory[1].level, 2);
    EXPECT_EQ(Zol_inventory[6].id, 107);
    // Hot keys 0 and 1 on entries 0 and 1, hot key 2 on the mage list's
    // second spell, keys 3 and 4 empty; worn slot 2 on entry 1.
    EXPECT_EQ(Zol_char.hot_key[0].list, 0);
    EXPECT_EQ(Zol_char.hot_key[0].index, 0);
    EXPECT_EQ(Zol_char.hot_key[1].index, 1);
    EXPECT_EQ(Zol_char.hot_key[2].list, 1);
    EXPECT_EQ(Zol_char.hot_key[2].index, 1);
    EXPECT_LT(Zol_char.hot_key[3].index, 0);
    EXPECT_LT(Zol_char.hot_key[4].index, 0);
    EXPECT_EQ(Zol_char.worn[2].index, 1);
    EXPECT_EQ(Zol_char.hand.index, 0);
    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0].rfind("character 'Aldra' from SG0.SG: class 2/-1 level 3/1, 23 of ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(", THAC0 17, 8 items, 2 mage and 1 cleric spells"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[5].rfind("  item 4: type 16 id 3 count 1 level 2 '", 0), 0u) << lines[5];
}

TEST_F(CharSave, RefusedFilesChangeNothing)
{
    ScratchCwd dir("charsave");
    python_slot("short", "short");
    python_slot("foreign", "foreign");
    python_slot("min", "min");
    std::filesystem::create_directory("folder");
    Zol_char.valid = 1;
    std::snprintf(Zol_char.name, sizeof Zol_char.name, "Keep");
    zol_inventory_append(ITEM_WEAPON, 1, 1);
    for (const char *path : {"short", "foreign", "missing", "folder"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(zol_char_load_save(path), 0);
        EXPECT_STREQ(Zol_char.name, "Keep");
        EXPECT_EQ(Zol_n_inventory, 1);
        EXPECT_EQ(Have_loaded_record, 0);
        // -char's spell lists take the same test.
        zol_spell_books_from_file(path);
        EXPECT_EQ(Zol_spell_book_n[0] + Zol_spell_book_n[1], 0);
    }
    EXPECT_EQ(zol_char_load_save(nullptr), 0);
    zol_spell_books_from_file("min");
    EXPECT_EQ(Zol_spell_book_n[0], 2);
    EXPECT_EQ(zol_char_load_save("min"), 1);
}

TEST_F(CharSave, PackLimitsOfTheTwoLists)
{
    Zol_char.valid = 1;
    Zol_char.class1 = 2, Zol_char.class2 = -1;
    // Entries written straight into the inventory: the lists' limits are the
    // pack's to keep whatever the inventory holds.
    struct c {
        const char *what;
        int kind, first, n, main, second;
    } cases[] = {
        {"130 ordinary items", ITEM_WEAPON, 1, 130, 127, 0},
        {"23 misc items of 107..124", ITEM_MISC, 107, 23, 0, 22},
    };
    std::vector<uint8_t> block(CHAR_SAVE_BLOCK_SIZE);
    for (const c &k : cases) {
        SCOPED_TRACE(k.what);
        for (int i = 0; i < k.n; i++) {
            inventory_entry &e = Zol_inventory[i];
            std::memset(&e, 0, sizeof e);
            e.kind = (uint8_t)k.kind, e.id = (uint8_t)(k.first + i % 18), e.count = 1, e.level = (int16_t)i;
        }
        Zol_n_inventory = k.n;
        zol_char_pack(block.data());
        EXPECT_EQ(read_i32le(&block[CS_MAIN_N]), k.main);
        EXPECT_EQ(read_i32le(&block[CS_SECOND_N]), k.second);
        // The last one saved is entry 126 or 21; the ones after it are lost.
        const uint8_t *last = k.main ? &block[CS_MAIN + 16 * 126] : &block[CS_SECOND + 16 * 21];
        EXPECT_EQ(read_i16le(last + 6), k.main ? 126 : 21);
    }
    // A new entry: kind, id, icon and class bytes, 0 95, level, count, 0 0,
    // 0x10000.
    const uint8_t *e = &block[CS_SECOND];
    EXPECT_EQ(e[0], ITEM_MISC);
    EXPECT_EQ(e[1], 107);
    EXPECT_EQ(e[4], 0);
    EXPECT_EQ(e[5], 95);
    EXPECT_EQ(read_i16le(e + 8), 1);
    EXPECT_EQ(read_u16le(e + 10), 0);
    EXPECT_EQ(read_i32le(e + 12), 0x10000);
}

TEST_F(CharSave, PotionSecondsAndTheSecondListsWornItem)
{
    ScratchCwd dir("charsave");
    python_slot("base", "SG1.SG");
    ASSERT_EQ(zol_char_load_save("SG1.SG"), 1);
    GameTime = 100 * 65536;
    // 12.6 s left: 13 rounded, 12 cut down.
    Potion[0] = GameTime + (fix)(12.6 * 65536);
    std::vector<uint8_t> block(CHAR_SAVE_BLOCK_SIZE);
    for (int fix_on : {1, 0}) {
        Zol_fix_save_seconds = fix_on;
        zol_char_pack(block.data());
        EXPECT_EQ(read_i32le(&block[CS_POTIONS]), fix_on ? 13 : 12);
        // Potion 1 still carries the loaded game's pending seconds.
        EXPECT_EQ(read_i32le(&block[CS_POTIONS + 4]), 40);
    }
    // The misc item of the second list worn in slot 4: an empty reference,
    // unworn after a load.
    Zol_char.worn[4] = zol_item_ref{0, 6};
    zol_char_pack(block.data());
    EXPECT_EQ(block[CS_WORN + 8], 0);
    EXPECT_EQ((int8_t)block[CS_WORN + 9], -1);
    std::vector<uint8_t> file = read_bytes("SG1.SG");
    std::memcpy(&file[CHAR_SAVE_BLOCK_AT], block.data(), block.size());
    std::ofstream("SG2.SG", std::ios::binary).write((const char *)file.data(), (std::streamsize)file.size());
    ASSERT_EQ(zol_char_load_save("SG2.SG"), 1);
    EXPECT_LT(Zol_char.worn[4].index, 0);
    EXPECT_EQ(Zol_char.worn[2].index, 1);
}

TEST_F(CharSave, ANewCharacterCarriesNoSavedBytes)
{
    ScratchCwd dir("charsave");
    python_slot("base", "SG3.SG");
    ASSERT_EQ(zol_char_load_save("SG3.SG"), 1);
    zol_char_save_record_reset();
    EXPECT_EQ(Have_loaded_record, 0);
    EXPECT_EQ(Book_record_n[0] + Book_record_n[1], 0);
    zol_inventory_clear();
    Zol_spell_book_n[0] = Zol_spell_book_n[1] = 0;
    std::snprintf(Zol_player_archive, sizeof Zol_player_archive, "hmc");
    std::vector<uint8_t> block(CHAR_SAVE_BLOCK_SIZE, 0xcc);
    zol_char_pack(block.data());
    // Bytes the game does not write are zero; the model name from the
    // player's archive.
    EXPECT_EQ(block[20], 0);
    EXPECT_EQ(block[6707], 0);
    EXPECT_STREQ((const char *)&block[CS_MODEL], "hmcd_p.pof");
    EXPECT_EQ(read_i32le(&block[CS_MAIN_N]), 0);
    EXPECT_EQ(block[CS_MAIN + 5], 95);
    EXPECT_EQ(block[CS_MAIN + 6], 1);
}

} // namespace
