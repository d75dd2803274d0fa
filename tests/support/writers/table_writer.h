#pragma once
// Writers of scrambled table files ("%s.BIN") and their texts, the fixture's
// level and player tables, and a fake archive layer for the table reader.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guards/log_capture.h"

// The file: the archive name in 13 zero-padded bytes, then the text with
// every byte b except the line feed stored as s, rotl(s, rot) ^ xor_key == b.
// Aborts when a stored byte would be a line feed.
std::vector<uint8_t> table_file_bytes(const std::string &archive, const std::string &text, int rot, uint8_t xor_key);

// Item lines whose rows carry every name the correction guard expects (the
// other rows named "Item <letter><row>"): $OBJECT rows 0..127, $ARMOR 0..52,
// $WEAPON 0..75, $SPELL 0..55 (numbered). A row named in `extras` takes
// its words from there, and its name unless that is null (a row the
// guard names keeps its name).
struct item_line_extra {
    char letter;
    int row;
    const char *name;  // null: the row keeps its name
    const char *words; // added to the line
};
// The readable name of row r of an item table ('M', 'A' or 'W') where no
// row of its own names it ("Long Sword +1").
std::string fixture_item_name(char letter, int row);
std::string guarded_item_lines(const std::vector<item_line_extra> &extras = {});
// The same lines shaped as the release's for the new gear: weapon rows
// 0..weapon_rows - 1 (89 in the release) and the names that the gear's
// checks and prices expect (weapons 7, 31, 44, 47, 48, 63 to 68, 74 to 76,
// armour 28 to 32); `extras` as above, after those names.
std::string release_item_lines(const std::vector<item_line_extra> &extras = {}, int weapon_rows = 89);
// The fixture's own rows among them: gold (misc 1), stackables (misc 3
// and 4), a scroll (spell 3), and the starting items of the default
// character and of each class.
extern const std::vector<item_line_extra> Fixture_item_extras;
// Item lines for the character's rules: the guarded lines with the
// fixture's rows and the words of worn items, one (letter, row, words) each
// ("ring", "cloak", "armor", class-use words ...), added after them.
struct item_words {
    char letter;
    int row;
    const char *words;
};
std::string character_item_lines(const std::vector<item_words> &items);

// The fixture's tables: level "level01" (archive FIXTURE_EGG, the town archive
// of egg_write_fixture) and the player character table "hmc" (archive HMC.EGG),
// scrambled with the fixture's key.
constexpr int FIXTURE_TABLE_ROT = 3;
constexpr uint8_t FIXTURE_TABLE_XOR = 0xA7;
std::string fixture_level_table_text(void);
// The fixture's 56 spell lines alone (names, levels and words that pass the
// spell rule check).
std::string fixture_spell_lines(void);
// The tables of the fixture level GSINN (GSINN.BIN): level01's with the
// wall, overlay, glass and effect-colour textures of egg_fixture_texture and
// the fireball clip 2 ("fire01").
std::string fixture_gsinn_table_text(void);
// The tables of the fixture level DOORS (DOORS.BIN): level01's with the
// small explosion (clip 2), the burned-out powerup's clip 62, an exploding
// blastable wall (wall clip 1) and the engine's weapon rows, which take
// the place of the town's weapons on the rows both name.
std::string fixture_doors_table_text(void);
// The tables of the fixture's GEAR.BIN: level01's with release-shaped item
// lines, which the new gear changes.
std::string fixture_player_table_text(const std::string &archive = "hmc");
// Writes LEVEL01.BIN, the fixture level's tables for each of the mission's
// levels (GSINN.BIN, CELLAR.BIN, VAULT.BIN), DOORS.BIN, ROBOTS.BIN, GEAR.BIN, HMC.BIN and the player's empty
// HMC.EGG into the data folder; the level's archive comes from
// egg_write_fixture. The level's creatures: a kobold, a regenerating troll
// kind, a rat and an undead; its scenery a barrel and a crate.
void write_fixture_tables(const std::string &data_dir);

// A fake archive and model layer: bitmaps, sounds and models by name.
struct fake_model {
    std::string name;
    int registered = 0;
    int first_texture = 0, n_textures = 0;
    int record_first = 0, record_count = 0;
    int loads = 0; // load_model calls
};
struct fake_archive {
    std::vector<std::string> bitmaps; // index 0 is the placeholder
    std::vector<uint8_t> bitmap_flags;
    std::vector<std::string> sounds;
    std::vector<fake_model> models;
    std::vector<std::string> eggs_loaded;
    std::vector<std::string> failing_eggs;                        // load_egg fails for these
    std::vector<std::pair<std::string, std::string>> egg_models;  // archive, model on demand
    std::vector<std::pair<std::string, std::string>> egg_bitmaps; // archive, bitmap on demand
    int last_egg_first_model = 0;
    int free_all_calls = 0;
};
extern fake_archive Fake;
// Empties the fake and makes it the reader's archive layer.
void fake_archive_install(void);
// Puts the program's own archive layer back.
void fake_archive_remove(void);
int fake_add_bitmap(const std::string &name);
int fake_add_sound(const std::string &name);
int fake_add_model(const std::string &name, int record_first = 0, int record_count = 0);

// Helpers of the table tests: the program's arguments after "tarven"; the
// log is captured in Test_log (tests/support/guards/log_capture.h).
void table_set_args(std::vector<std::string> args);
// A fresh folder "<temp>/<prefix>-<pid>" with data/ in it, made the data
// directory (-datadir) and the working folder; returns the folder.
std::string table_test_root_make(const std::string &prefix);
// Leaves the folder and removes it.
void table_test_root_remove(const std::string &root);
// Start of a table test: the data folder emptied, no arguments, the fake
// archive layer, empty tables with no names, the log captured afresh and no
// unscramble key known. The end puts the stand-in back and stops the capture.
void table_test_begin(const std::string &data_dir);
void table_test_end(void);
