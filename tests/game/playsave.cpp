// The engine's player file in a scratch working directory: version 7
// written and checked by python3's struct, versions 4 to 7 built by
// python3 and read (old games outside the mission not converted), refusals
// that change nothing, device names, the highest level, and a failed write
// that keeps the old file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/base/safewrite.h"
#include "engine/game/game.h"
#include "engine/game/mission.h"
#include "engine/game/playsave.h"
#include "engine/game/state.h"
#include "engine/ui/kconfig.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/writers/bytes.h"

namespace {
// A data folder of its own (under the working folder) with the built-in
// mission's file, the only data folder while it lives.
struct mission_data_dir {
    explicit mission_data_dir(const std::string &text)
    {
        mkdir("data", 0700);
        write_file("data/ZOL.MSN", text);
        // The five characters of "/data" are taken off the buffer, so a working folder that fits
        // here also fits with them and the terminator in Zol_dirs[0].
        char cwd[sizeof Zol_dirs[0] - 5]; // room for "/data"
        if (getcwd(cwd, sizeof cwd))
            std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s/data", cwd);
        Zol_num_dirs = 1;
        // The folder list has just changed, so what the file search knows of the earlier folders
        // must not answer for this one.
        findfile_invalidate(nullptr);
        Current_mission_num = -1;
    }
    // Runs at the end of the test body, before TearDown leaves and deletes the scratch folder that
    // holds the data folder.
    ~mission_data_dir()
    {
        Zol_num_dirs = 0;
        Last_level = 0;
        Current_mission_num = -1;
        findfile_invalidate(nullptr);
    }
};

class PlayerFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(getcwd(old_dir, sizeof old_dir));
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/tarven-plr-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        // The tests name their files without a folder, so this step keeps them out of the folder
        // the test program was started in.
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // The pilot's name makes the file names: PILOT.plr for the player file and PILOT.sg2 for
        // the game in slot 2.
        std::snprintf(Players[0].pilot_name, sizeof Players[0].pilot_name, "PILOT");
        Player_num = 0;
        // While this is 1, set_highest_level leaves the player file alone; TearDown puts the 1
        // back.
        Zol_direct_start = 0;
        Current_mission_filename = "";
        n_highest_levels = 1;
        std::memset(highest_levels, 0, sizeof highest_levels);
        highest_levels[0].level_num = 1;
        Safe_write_fail_at = -1;
        // The settings are globals shared by the tests of one process, so they are copied before
        // any file is read over them.
        std::memcpy(kept_kconfig, kconfig_settings, sizeof kept_kconfig);
        kept_control_type = Config_control_type;
        kept_sensitivity = Config_joystick_sensitivity;
        kept_difficulty = Player_default_difficulty;
        kept_leveling = Default_leveling_on;
        std::memcpy(kept_keys, kc_keyboard, sizeof kc_keyboard);
        std::memcpy(kept_joy, kc_joystick, sizeof kc_joystick);
        std::memcpy(kept_mouse, kc_mouse, sizeof kc_mouse);
    }
    void TearDown() override
    {
        // A file read sets the player's controls and choices: the next
        // tests get the ones they found.
        std::memcpy(kconfig_settings, kept_kconfig, sizeof kept_kconfig);
        Config_control_type = kept_control_type;
        Config_joystick_sensitivity = kept_sensitivity;
        Player_default_difficulty = kept_difficulty;
        Default_leveling_on = kept_leveling;
        std::memcpy(kc_keyboard, kept_keys, sizeof kc_keyboard);
        std::memcpy(kc_joystick, kept_joy, sizeof kc_joystick);
        std::memcpy(kc_mouse, kept_mouse, sizeof kc_mouse);
        Safe_write_fail_at = -1;
        Zol_direct_start = 1;
        // Goes back before the scratch folder is deleted, so that the process does not stand in a
        // folder that is gone.
        ASSERT_EQ(chdir(old_dir), 0);
        // With an error code remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Runs the code in a shell and returns 0 when it ends without a failed assert. The code stands
    // between single quotes, so it may hold none itself; the scripts use double quotes.
    int py(const std::string &code) { return std::system(("python3 -c '" + code + "'").c_str()); }
    // A version 4 file of PILOT: slot 2 holds a game (next level 3,
    // difficulty 1), slot 5 one going on at level 4; the other slots are
    // free.
    int write_version_four(void)
    {
        // The header takes 20 bytes. Ten slots of 174 bytes follow, each a 26-byte name, 116 bytes
        // of zeros here and eight 32-bit numbers: two free, slot 2, two free, slot 5, four free.
        // Then come four macros of 25 bytes, 350 bytes of key settings, the control type and the
        // sensitivity.
        return py("import struct\n"
                  "b=struct.pack(\"<4sHHiii\",b\"RLPQ\",4,16,3,2,1)\n"
                  "g=b\"OLD GAME\".ljust(26,b\"\\0\")+bytes(116)+struct.pack(\"<8i\",1,2,1,0,320,200,3,1)\n"
                  "p=b\"PAST\".ljust(26,b\"\\0\")+bytes(116)+struct.pack(\"<8i\",1,2,1,0,320,200,4,1)\n"
                  "b+=bytes(2*174)+g+bytes(2*174)+p+bytes(4*174)+bytes(4*25)+bytes(350)+bytes([0,4])\n"
                  "open(\"PILOT.plr\",\"wb\").write(b)\n");
    }
    std::string dir;
    char old_dir[4096];
    uint8_t kept_kconfig[CONTROL_MAX_TYPES][MAX_CONTROLS];
    uint8_t kept_control_type = 0, kept_sensitivity = 0;
    int kept_difficulty = 0, kept_leveling = 0;
    kc_entry kept_keys[NUM_KEY_CONTROLS], kept_joy[NUM_OTHER_CONTROLS], kept_mouse[NUM_OTHER_CONTROLS];
};
} // namespace

TEST_F(PlayerFile, VersionSevenIsWrittenAsItsLayoutAndReadBack)
{
    n_highest_levels = 2;
    std::snprintf(highest_levels[1].shortname, 9, "OTHER");
    highest_levels[1].level_num = 5;
    Player_default_difficulty = 3;
    std::snprintf(plr_message_macro[2], sizeof plr_message_macro[2], "Hello there");
    // The last element of the table, so in the file it must be the last byte before the control
    // type and the sensitivity.
    kconfig_settings[6][49] = 0x77;
    Config_control_type = 5;
    Config_joystick_sensitivity = 6;
    ASSERT_EQ(write_player_file(), 0);
    // A level entry is a 9-byte name and a level byte. After the 20-byte header the second entry
    // starts at 20 + 10 = 30 with its level at 39, and the macros start at 40. Macros are 35 bytes
    // long, which puts number 2 at 40 + 70. The whole is 40 + 140 + 350 + 2 = 532 bytes.
    EXPECT_EQ(py("import struct\n"
                 "b=open(\"PILOT.plr\",\"rb\").read()\n"
                 "s,v,g,n,d=struct.unpack_from(\"<4sHHii\",b,0)\n"
                 "assert (s,v,g,n,d)==(b\"RLPQ\",7,16,2,3),(s,v,g,n,d)\n"
                 "assert b[30:39].rstrip(b\"\\0\")==b\"OTHER\" and b[39]==5\n"
                 "assert b[40+70:40+81]==b\"Hello there\"\n"
                 "assert len(b)==40+140+350+2 and b[-2:]==bytes([5,6]) and b[-3]==0x77\n"),
              0);
    // Clears what was just written, so that the values expected next can have come only from the
    // file.
    Player_default_difficulty = 0;
    n_highest_levels = 0;
    std::memset(plr_message_macro, 0, sizeof plr_message_macro);
    ASSERT_EQ(read_player_file(), 0);
    EXPECT_EQ(n_highest_levels, 2);
    EXPECT_EQ(highest_levels[1].level_num, 5);
    EXPECT_EQ(Player_default_difficulty, 3);
    EXPECT_STREQ(plr_message_macro[2], "Hello there");
    EXPECT_EQ(Config_control_type, 5);
}

TEST_F(PlayerFile, OlderVersionsBuiltByPythonAreRead)
{
    // version, count (level for 5 and older), the highest level read.
    struct row {
        // Version 4 gives its level field as it stands, 3 as 3, and version 5 gives one more, 7 as
        // 8. From version 6 on the field counts the entries, and the 9 comes from the entry
        // itself.
        int version, n, level;
    } rows[] = {{4, 3, 3}, {5, 7, 8}, {6, 1, 9}, {7, 1, 9}};
    for (const row &r : rows) {
        // Versions up to 6 carry the 1740 bytes of ten game slots, zeroed here so that there is no
        // game to convert. Version 4 has macros of 25 bytes, the later ones 35.
        std::string code = "import struct\n"
                           "v,n=" +
                           std::to_string(r.version) + "," + std::to_string(r.n) +
                           "\n"
                           "b=struct.pack(\"<4sHHiii\",b\"RLPQ\",v,16,n,2,1)\n"
                           "if v>=6: b+=struct.pack(\"<9sB\",b\"\",9)\n"
                           "if v<=6: b+=bytes(1740)\n"
                           "m=25 if v==4 else 35\n"
                           "b+=b\"macro\".ljust(m,b\"\\0\")+bytes(3*m)+bytes(350)+bytes([3,4])\n"
                           "open(\"PILOT.plr\",\"wb\").write(b)\n";
        ASSERT_EQ(py(code), 0);
        ASSERT_EQ(read_player_file(), 0) << "version " << r.version;
        EXPECT_EQ(n_highest_levels, 1);
        EXPECT_EQ(highest_levels[0].level_num, r.level) << "version " << r.version;
        EXPECT_STREQ(plr_message_macro[0], "macro");
        EXPECT_EQ(Config_control_type, 3);
        EXPECT_EQ(Player_default_difficulty, 2);
    }
}

TEST_F(PlayerFile, VersionFourGamesBecomeEngineSavesAndTheFileVersionSeven)
{
    // The built-in mission has three levels.
    mission_data_dir data("name = M\nnum_levels = 3\nA.LVL\nB.LVL\nC.LVL\n");
    // Slot 5's game is past the mission's end.
    ASSERT_EQ(write_version_four(), 0);
    // The read still succeeds when one game cannot be converted: the refusal shows in State_error,
    // and the rest of the file is used.
    ASSERT_EQ(read_player_file(), 0);
    EXPECT_STREQ(State_error, "The player file PILOT.plr is damaged: its saved game 5 (PAST) is not converted because "
                              "it names the level 4, which its mission does not have");
    // Reading alone has written both files: slot 2's game as an engine save and the player file as
    // version 7. The folder listing shows that the refused slot 5 left no save behind.
    EXPECT_EQ(py("import struct,os\n"
                 "b=open(\"PILOT.sg2\",\"rb\").read()\n"
                 "assert b[:4]==b\"QGSS\" and struct.unpack_from(\"<i\",b,4)[0]==7\n"
                 "assert b[8:28].rstrip(b\"\\0\")==b\"OLD GAME\"\n"
                 "assert struct.unpack_from(\"<i\",b,5028)[0]==1, \"between levels\"\n"
                 "assert struct.unpack_from(\"<i\",b,5045)[0]==3\n"
                 "assert b[5169:5171]==bytes([2,1]) and struct.unpack_from(\"<i\",b,5171)[0]==1\n"
                 "assert not [f for f in os.listdir(\".\") if f.startswith(\"PILOT.sg\") and f!=\"PILOT.sg2\"]\n"
                 "assert struct.unpack_from(\"<H\",open(\"PILOT.plr\",\"rb\").read(),4)[0]==7\n"),
              0);
}

// The converted game and the new player file are one set: a write failing
// anywhere in the conversion leaves the old file to convert again and no
// converted game.
TEST_F(PlayerFile, AConversionFailingAtAnyWriteConvertsAllOrNothing)
{
    mission_data_dir data("name = M\nnum_levels = 3\nA.LVL\nB.LVL\nC.LVL\n");
    ASSERT_EQ(write_version_four(), 0);
    const std::vector<uint8_t> old = read_file("PILOT.plr");
    int kept = 0;
    // Makes the n-th write fail, with n rising until a whole conversion passes without reaching
    // it. Each round starts again from the old player file and no converted game, so no round
    // profits from an earlier one.
    for (int n = 1;; n++) {
        write_file("PILOT.plr", old);
        std::remove("PILOT.sg2");
        Safe_write_fail_call = n;
        read_player_file();
        // The counter stands at 0 once the chosen write has been made to fail. It must be looked
        // at before the next line clears it.
        bool reached = Safe_write_fail_call == 0;
        Safe_write_fail_call = 0;
        if (!reached)
            break;
        // The engine configuration written on the way is no part of the
        // set: its failure leaves the conversion whole.
        if (read_file("PILOT.plr") != old) {
            EXPECT_EQ(access("PILOT.sg2", F_OK), 0) << "write " << n;
        } else {
            kept++;
            EXPECT_NE(access("PILOT.sg2", F_OK), 0) << "write " << n;
        }
        for (const char *left : {"PILOT.plr.tmp", "PILOT.sg2.tmp", "PILOT.plr.set", "PILOT.plr.set.tmp"})
            EXPECT_NE(access(left, F_OK), 0) << "write " << n << ": " << left;
    }
    EXPECT_EQ(kept, 3) << "the game, the player file, the commit record";
    // The loop was left after a round in which nothing failed, so the folder now holds a complete
    // conversion.
    EXPECT_NE(read_file("PILOT.plr"), old) << "converted once no write fails";
    EXPECT_EQ(access("PILOT.sg2", F_OK), 0);
}

// The renames of a conversion failing in turn, as over a player file that
// may not be replaced: after each the player saves a newer game into the
// converted game's slot, and two more starts keep it; the player hears
// once that the old player file stays.
TEST_F(PlayerFile, AConversionRunsOnceAndKeepsTheGamesSavedSince)
{
    mission_data_dir data("name = M\nnum_levels = 3\nA.LVL\nB.LVL\nC.LVL\n");
    ASSERT_EQ(write_version_four(), 0);
    const std::vector<uint8_t> old = read_file("PILOT.plr");
    // Filled with one byte value, so it cannot be mistaken for a converted game, and any write
    // over it shows.
    const std::vector<uint8_t> newer(5300, 0x5a);
    int told = 0, old_kept = 0;
    for (int n = 1;; n++) {
        // The commit record goes too: one left from the round before would take part in this
        // round's first start.
        for (const char *f : {"PILOT.sg2", "PILOT.sg2.tmp", "PILOT.plr.tmp", "PILOT.plr.set"})
            std::remove(f);
        write_file("PILOT.plr", old);
        // Made anew in each round, so the messages counted below are those of this round's three
        // starts.
        CallRecord rec;
        Safe_write_fail_rename_call = n;
        read_player_file();
        bool reached = Safe_write_fail_rename_call == 0;
        Safe_write_fail_rename_call = 0;
        if (!reached)
            break;
        // Compared straight after the first start, before the later starts have a chance to finish
        // the conversion.
        old_kept += read_file("PILOT.plr") == old;
        // The engine's save into slot 2, as it writes its file.
        ASSERT_EQ(safe_write_file_synced("PILOT.sg2", newer.data(), newer.size()), 0);
        // These starts may complete what the failed rename left undone, but must not put the
        // converted game over the newer one.
        for (int start = 2; start <= 3; start++) {
            read_player_file();
            EXPECT_EQ(read_file("PILOT.sg2"), newer) << "rename " << n << ", start " << start;
        }
        for (const std::string &box : rec.of("nm_messagebox"))
            told += box.find("cannot be updated") != std::string::npos;
    }
    EXPECT_EQ(told, 1) << "once, where the old player file stays";
    EXPECT_EQ(old_kept, 2) << "the commit record's rename, the player file's";
}

TEST_F(PlayerFile, BadFilesAreRefusedAndChangeNothing)
{
    Player_default_difficulty = 2;
    ASSERT_EQ(write_player_file(), 0);
    std::vector<uint8_t> good = read_file("PILOT.plr");
    struct bad {
        const char *what;
        size_t at;
        int32_t value;
        int result;
    } cases[] = {
        {"signature", 0, 0x51504C51, -1},
        {"count -1", 8, -1, -1},
        {"count 101", 8, 101, -1},
        {"version 3", 4, 3 | (16 << 16), -1},
        {"saved-game version 15", 4, 7 | (15 << 16), -1},
    };
    // Four bytes of a good file are replaced, so each case has a single fault. At offset 4 they
    // cover two 16-bit fields, the version in the low half and the saved-game version in the high
    // half: 3 | (16 << 16) spoils the version alone.
    for (const bad &c : cases) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[c.at], &c.value, 4);
        write_file("PILOT.plr", b);
        // The file holds 2, so a refused read that had already applied its header would show 2
        // instead of 4.
        Player_default_difficulty = 4;
        EXPECT_EQ(read_player_file(), c.result) << c.what;
        EXPECT_EQ(Player_default_difficulty, 4) << c.what;
    }
    // The difficulty lies near the start of the file and the missing byte at its end. That the 4
    // stays shows that nothing is applied before the whole file has been read.
    write_file("PILOT.plr", std::vector<uint8_t>(good.begin(), good.end() - 1));
    EXPECT_EQ(read_player_file(), EIO) << "a truncated file";
    EXPECT_EQ(Player_default_difficulty, 4);
    std::remove("PILOT.plr");
    // Wrong contents give -1, while a file that is short or absent gives an errno value, so
    // callers can tell the cases apart.
    EXPECT_EQ(read_player_file(), ENOENT);
    EXPECT_EQ(get_game_list(nullptr), -1) << "a missing file is an error here";
}

TEST_F(PlayerFile, DeviceNamesGetTheDollarName)
{
    char name[16];
    // The lower-case name is recognised too and keeps its case behind the dollar sign.
    std::snprintf(Players[0].pilot_name, sizeof Players[0].pilot_name, "con");
    player_file_name(name, sizeof name);
    EXPECT_STREQ(name, "$con.plr");
    // A device name followed by a space still counts, but a longer word that merely begins with
    // one, such as CONAN, does not.
    EXPECT_EQ(plr_name_is_device("LPT1 x"), 1);
    EXPECT_EQ(plr_name_is_device("COM5"), 0);
    EXPECT_EQ(plr_name_is_device("CONAN"), 0);
}

TEST_F(PlayerFile, TheHighestLevelRisesAndTheSecondBuiltInNameCounts)
{
    set_highest_level(3);
    // A level below the one already reached must not lower it.
    set_highest_level(2);
    EXPECT_EQ(get_highest_level(), 3);
    n_highest_levels = 2;
    std::snprintf(highest_levels[1].shortname, 9, "keldmar");
    highest_levels[1].level_num = 6;
    // The new entry now stands in the file as well as in memory. The answer is 6, the larger of
    // the two entries' levels 3 and 6.
    ASSERT_EQ(write_player_file(), 0);
    EXPECT_EQ(get_highest_level(), 6);
    Zol_direct_start = 1;
    set_highest_level(9);
    Zol_direct_start = 0;
    EXPECT_EQ(get_highest_level(), 6) << "the game's own path does not write the player file";
}

TEST_F(PlayerFile, AWriteThatFailsPartWayKeepsTheOldFile)
{
    Player_default_difficulty = 1;
    ASSERT_EQ(write_player_file(), 0);
    std::vector<uint8_t> old = read_file("PILOT.plr");
    // Differs from the 1 in the file, so a write that got through would change the bytes compared
    // below.
    Player_default_difficulty = 4;
    // Well short of the 522 bytes that a file with one level entry takes: 20 + 10 + 140 + 350 + 2.
    Safe_write_fail_at = 30;
    EXPECT_NE(write_player_file(), 0);
    Safe_write_fail_at = -1;
    EXPECT_EQ(read_file("PILOT.plr"), old);
    EXPECT_FALSE(std::fopen("PILOT.plr.tmp", "rb")) << "the temporary file is removed";
}
