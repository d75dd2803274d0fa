// The engine configuration file quendar.cfg: reading, -volume, the custom
// detail level, the device words and a written file read back.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/2d/palette.h"
#include "engine/base/joy.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/data/polydraw.h"
#include "engine/game/config.h"
#include "engine/base/safewrite.h"
#include "engine/ui/kconfig.h"
#include "engine/game/menu.h"
#include "engine/sound/digi.h"
#include "engine/game/player.h"
#include "engine/render/segwalk.h"
#include "engine/texmap/ntmap.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/run_log.h"

namespace {

// What the file reads and writes, kept for the tests after these: the
// gamma, for one, colours every picture drawn later.
struct ConfigState {
    // Each initialiser copies its global while the object is being built, so building a
    // ConfigState is what takes the snapshot. The constructor body is left with the two things
    // that need a call: the joystick arrays and the raw pilot name.
    int gamma = gr_palette_get_gamma();
    int volume = digi_volume, midi_volume = digi_midi_volume;
    int board = digi_driver_board, port = digi_driver_port, irq = digi_driver_irq, dma = digi_driver_dma;
    int midi_type = digi_midi_type, midi_port = digi_midi_port, channels = digi_max_channels;
    uint8_t digi = Config_digi_volume, midi = Config_midi_volume, reversed = Config_channels_reversed;
    int digi_type = Config_digi_type, config_midi_type = Config_midi_type;
    int vr_type = Config_vr_type, vr_tracking = Config_vr_tracking;
    uint8_t control_type = Config_control_type;
    // Held as strings, so they are copies of the text and stay as they were when a read overwrites
    // the two global buffers.
    std::string last_player = config_last_player, last_mission = config_last_mission;
    int detail = Detail_level;
    // The order here must match choices[] in the destructor, which puts the values back by index.
    uint8_t custom[6] = {Object_complexity, Object_detail, Wall_detail,
                         Wall_render_depth, Debris_amount, SoundChannels};
    // Paired by index with values[] in the destructor, so a new entry goes at the same place in
    // both and both sizes change.
    int depths[7] = {Render_depth,
                     Max_perspective_depth,
                     Max_linear_depth,
                     Max_linear_depth_objects,
                     Max_debris_objects,
                     Max_objects_onscreen_detailed,
                     Simple_model_threshhold_scale};
    // Row 0 holds the minimums, row 1 the centres and row 2 the maximums, the order the joystick
    // calls take them in.
    int joy[3][JOY_MAX_AXES];
    int player_num = Player_num;
    // Slot 1 only, because the write test makes player 1 the current one and renames it.
    char pilot[sizeof Players[1].pilot_name];
    ConfigState()
    {
        joy_get_cal_vals(joy[0], joy[1], joy[2]);
        std::memcpy(pilot, Players[1].pilot_name, sizeof pilot);
    }
    ~ConfigState()
    {
        // Gamma is read and set through the palette's functions; the other settings, bar the
        // joystick's, are plain globals.
        gr_palette_set_gamma(gamma);
        digi_volume = volume;
        digi_midi_volume = midi_volume;
        digi_driver_board = board;
        digi_driver_port = port;
        digi_driver_irq = irq;
        digi_driver_dma = dma;
        digi_midi_type = midi_type;
        digi_midi_port = midi_port;
        digi_max_channels = channels;
        Config_digi_volume = digi;
        Config_midi_volume = midi;
        Config_channels_reversed = reversed;
        Config_digi_type = digi_type;
        Config_midi_type = config_midi_type;
        Config_vr_type = vr_type;
        Config_vr_tracking = vr_tracking;
        Config_control_type = control_type;
        // Bounded by the size of the destination, since the saved string carries no limit of its
        // own.
        str_copy(config_last_player, sizeof config_last_player, last_player.c_str());
        str_copy(config_last_mission, sizeof config_last_mission, last_mission.c_str());
        Detail_level = detail;
        // Pointers to the globals, in the order custom[] was filled: choices[2] is Wall_detail and
        // gets custom[2].
        uint8_t *choices[6] = {&Object_complexity, &Object_detail, &Wall_detail,
                               &Wall_render_depth, &Debris_amount, &SoundChannels};
        for (int i = 0; i < 6; i++)
            *choices[i] = custom[i];
        int *values[7] = {&Render_depth,
                          &Max_perspective_depth,
                          &Max_linear_depth,
                          &Max_linear_depth_objects,
                          &Max_debris_objects,
                          &Max_objects_onscreen_detailed,
                          &Simple_model_threshhold_scale};
        for (int i = 0; i < 7; i++)
            *values[i] = depths[i];
        joy_set_cal_vals(joy[0], joy[1], joy[2]);
        Player_num = player_num;
        // The whole array is copied back, with the bytes after the terminating zero.
        std::memcpy(Players[1].pilot_name, pilot, sizeof pilot);
    }
};

// Each test runs in a fresh current directory with its own arguments.
class Config : public testing::Test {
protected:
    std::string old_dir, dir;
    // A pointer, so that SetUp and TearDown choose the moments of saving and restoring. Should an
    // ASSERT end TearDown early, the fixture's own destruction still restores the globals.
    std::unique_ptr<ConfigState> kept;

    void SetUp() override
    {
        // The snapshot comes first: the volumes are set to -1 below, and a later snapshot would
        // hand that value on to the tests that follow.
        kept = std::make_unique<ConfigState>();
        dir = enter_temp_dir("config", &old_dir);
        ASSERT_FALSE(dir.empty());
        args({});
        // -1 stands for "never set". The volumes these tests expect from a read start at 0, so a
        // test can tell an untouched volume from one set to silence.
        digi_volume = digi_midi_volume = -1;
    }

    void TearDown() override
    {
        // quendar.cfg is a plain file in most tests and a folder in those that block the write.
        // Both removals are tried; the one that does not fit fails and its result is ignored.
        unlink((dir + "/quendar.cfg").c_str());
        rmdir((dir + "/quendar.cfg").c_str());
        // The folder is left before it is removed, and rmdir takes only an empty one, so a stray
        // file would keep it on disk.
        ASSERT_EQ(chdir(old_dir.c_str()), 0);
        rmdir(dir.c_str());
        args({});
        kept.reset();
    }

    void args(std::vector<std::string> list) { set_args(std::move(list)); }

    void file(const std::string &text) { write_file(dir + "/quendar.cfg", text); }
    // The folder's names other than quendar.cfg.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        if (DIR *d = opendir(dir.c_str())) {
            // strcmp gives 0 for equal names, so a name is listed only when it differs from all
            // three. readdir promises no order; a test expecting several names would have to sort
            // them.
            while (dirent *e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..") &&
                    std::strcmp(e->d_name, "quendar.cfg"))
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }
};

void joy_cal(int *mn, int *cen, int *mx)
{
    joy_get_cal_vals(mn, cen, mx);
}

} // namespace

TEST_F(Config, MissingFileKeepsTheDefaultsAndSetsNoVolume)
{
    // Nonzero values go in first, here and in the lines below, so that the zeros found after the
    // read show that it reset them and not that they were zero before.
    int mn[4] = {5, 5, 5, 5}, cen[4] = {5, 5, 5, 5}, mx[4] = {5, 5, 5, 5};
    joy_set_cal_vals(mn, cen, mx);
    digi_driver_board = digi_driver_port = digi_midi_type = 7;
    Config_control_type = 3;
    std::strcpy(config_last_player, "OLD");
    // The result is 1 when there is no file, yet the defaults have been stored by then.
    EXPECT_EQ(ReadConfigFile(), 1);
    EXPECT_EQ(Config_digi_volume, 4);
    EXPECT_EQ(Config_midi_volume, 4);
    // The default of 4 reaches only the Config_ values. The volumes in use keep the -1 of SetUp,
    // since nothing was read that would set them.
    EXPECT_EQ(digi_volume, -1);
    EXPECT_EQ(digi_midi_volume, -1);
    EXPECT_EQ(digi_driver_board, 0);
    EXPECT_EQ(digi_driver_port, 0);
    EXPECT_EQ(digi_midi_type, 0);
    EXPECT_EQ(Config_control_type, 0);
    EXPECT_STREQ(config_last_player, "");
    joy_cal(mn, cen, mx);
    // The OR of the three is 0 only when each of them is 0.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(mn[i] | cen[i] | mx[i], 0);
}

// One file mixes good lines with awkward ones: an indented key, an empty line, a line without an
// equals sign and an unknown key. None of them stops the reading, as the keys after the first two
// still arrive.
TEST_F(Config, EveryKeyOfAFileIsRead)
{
    file("DigiDeviceID=0xE200\n"
         "  DigiPort=0x220\n"
         "DigiIrq=7\n"
         "DigiDma=1\n"
         "DigiVolume=6\n"
         "\n"
         "MidiDeviceID=0xa001\n"
         "MidiPort=330\n"
         "MidiVolume=12\n"
         "StereoReverse=1\n"
         "GammaLevel=3\n"
         "DetailLevel=5,1,2,3,4,5,6\n"
         "JoystickMin=1,2,3,4\n"
         "JoystickCen=500,501,502,503\n"
         "JoystickMax=1000,1001,1002,1003\n"
         "LastPlayer=ALONGNAMEOFTEN\n"
         "LastMission=a mission name longer than 21\n"
         "VR_type=2\n"
         "VR_tracking=1\n"
         "digivolume=1\n"
         "no equals sign here\n"
         "Unknown=5\n");
    EXPECT_EQ(ReadConfigFile(), 0);
    // The device word is kept as read here, while the driver's board below becomes 0 for the same
    // word.
    EXPECT_EQ(Config_digi_type, 0xE200);
    EXPECT_EQ(digi_driver_board, 0); // the "none" device is kept as 0
    EXPECT_EQ(digi_driver_port, 0x220);
    EXPECT_EQ(digi_driver_irq, 7);
    EXPECT_EQ(digi_driver_dma, 1);
    EXPECT_EQ(Config_midi_type, 0xA001);
    EXPECT_EQ(digi_midi_type, 0xA001);
    // The file says 330 without a prefix: ports are read as hexadecimal either way.
    EXPECT_EQ(digi_midi_port, 0x330);
    // Still 6 although "digivolume=1" comes later in the file: key names are matched with their
    // case.
    EXPECT_EQ(Config_digi_volume, 6);
    EXPECT_EQ(Config_midi_volume, 8); // lowered to 8
    // One step of the 0 to 8 scale is 4096, so 6 gives 24576.
    EXPECT_EQ(digi_volume, 6 * 4096);
    EXPECT_EQ(digi_midi_volume, 127) << "8 x 16, and the music volume goes up to 127";
    EXPECT_EQ(Config_channels_reversed, 1);
    EXPECT_EQ(gr_palette_get_gamma(), 3);
    // Level 5 is the custom one, and the six numbers after it fill the six choices in the order
    // checked below.
    EXPECT_EQ(Detail_level, 5);
    EXPECT_EQ(Object_complexity, 1);
    EXPECT_EQ(Object_detail, 2);
    EXPECT_EQ(Wall_detail, 3);
    EXPECT_EQ(Wall_render_depth, 4);
    EXPECT_EQ(Debris_amount, 5);
    EXPECT_EQ(SoundChannels, 6);
    int mn[4], cen[4], mx[4];
    joy_cal(mn, cen, mx);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(mn[i], 1 + i);
        EXPECT_EQ(cen[i], 500 + i);
        EXPECT_EQ(mx[i], 1000 + i);
    }
    // The player name is cut to 8 characters and the mission name to 21.
    EXPECT_STREQ(config_last_player, "ALONGNAM");
    EXPECT_STREQ(config_last_mission, "a mission name longer");
    EXPECT_EQ(Config_vr_type, 2);
    EXPECT_EQ(Config_vr_tracking, 1);
}

TEST_F(Config, VolumeOptionSetsBothVolumes)
{
    // The option is a percentage turned into steps of 0 to 8 with the fraction dropped: 50 gives
    // 4, 12 gives 0.96 and so 0, 13 gives 1.04 and so 1. Values outside 0 to 100 end at the
    // nearest limit.
    struct Case {
        const char *value;
        int volume;
    } cases[] = {{"50", 4}, {"250", 8}, {"-3", 0}, {"100", 8}, {"0", 0}, {"12", 0}, {"13", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Neither 2 nor 3 is an expected result in the table, so a value that came from the file
        // and not from the option would show.
        file("DigiVolume=2\nMidiVolume=3\n");
        args({"-volume", c.value});
        EXPECT_EQ(ReadConfigFile(), 0);
        EXPECT_EQ(Config_digi_volume, c.volume);
        EXPECT_EQ(Config_midi_volume, c.volume);
        EXPECT_EQ(digi_volume, c.volume * 4096);
        EXPECT_EQ(digi_midi_volume, std::min(c.volume * 16, 127)); // the music volume is 0..127
    }
    // Without its value the option does nothing.
    file("DigiVolume=2\nMidiVolume=30\n");
    // The file's own values count again, and its 30 is lowered to 8.
    args({"-volume"});
    EXPECT_EQ(ReadConfigFile(), 0);
    EXPECT_EQ(Config_digi_volume, 2);
    EXPECT_EQ(Config_midi_volume, 8);
}

TEST_F(Config, DetailLevelSetsCustomValuesOnlyWithAllSevenNumbers)
{
    // This read sets the custom choices to 1 to 6. The rows below run without a reset and must
    // leave them so; a 9 showing up would mean that a row was wrongly taken.
    file("DetailLevel=5,1,2,3,4,5,6\n");
    ASSERT_EQ(ReadConfigFile(), 0);
    struct Case {
        const char *line;
        int level;
    } cases[] = {{"DetailLevel=3\n", 3},
                 {"DetailLevel=5,9,9\n", 5},
                 {"DetailLevel=5,9,9,9,9,9,x\n", 5},
                 {"DetailLevel=2,9,9,9,9,9,9\n", 2}};
    // The level is taken from the first number in each row, even when the rest is short or ends in
    // a letter. The last row has seven good numbers but names level 2, and it leaves the custom
    // choices alone too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        file(c.line);
        ASSERT_EQ(ReadConfigFile(), 0);
        EXPECT_EQ(Detail_level, c.level);
        EXPECT_EQ(Object_complexity, 1);
        EXPECT_EQ(SoundChannels, 6);
    }
}

// Goes both ways: settings to exact text, then text to settings after the globals were changed.
// The text comparison also fixes the order of the keys and which numbers are written in
// hexadecimal.
TEST_F(Config, WrittenFileReadsBackTheSameSettings)
{
    Config_digi_type = 0xE200;
    digi_driver_port = 0x220;
    digi_driver_irq = 5;
    digi_driver_dma = 3;
    Config_digi_volume = 7;
    Config_midi_type = 0xA002;
    digi_midi_port = 0x330;
    Config_midi_volume = 2;
    Config_channels_reversed = 1;
    gr_palette_set_gamma(4);
    Detail_level = 5;
    Object_complexity = 3;
    Object_detail = 4;
    Wall_detail = 2;
    Wall_render_depth = 6;
    Debris_amount = 1;
    SoundChannels = 8;
    int mn[4] = {10, 11, 12, 13}, cen[4] = {500, 510, 520, 530}, mx[4] = {990, 991, 992, 993};
    joy_set_cal_vals(mn, cen, mx);
    // LastPlayer is written from the current player's pilot name, not from config_last_player, so
    // the name is put into slot 1 and that slot made current.
    Player_num = 1;
    // Nine bytes: six letters, the two zeros spelled out and the literal's own ending zero.
    std::memcpy(Players[1].pilot_name, "GALDOR\0\0", 9);
    std::strcpy(config_last_mission, "Hollowdarkmor");
    Config_vr_type = 1;
    Config_vr_tracking = 2;
    ASSERT_EQ(WriteConfigFile(), 0);
    // The file is read twice, once for the pointer and once for the size. The first result lives
    // until the whole expression ends, so the pointer is valid while the string is built.
    EXPECT_EQ(std::string((const char *)read_file(dir + "/quendar.cfg").data(), read_file(dir + "/quendar.cfg").size()),
              "DigiDeviceID=0xe200\nDigiPort=0x220\nDigiIrq=5\nDigiDma=3\nDigiVolume=7\n"
              "MidiDeviceID=0xa002\nMidiPort=0x330\nMidiVolume=2\nStereoReverse=1\nGammaLevel=4\n"
              "DetailLevel=5,3,4,2,6,1,8\nJoystickMin=10,11,12,13\nJoystickCen=500,510,520,530\n"
              "JoystickMax=990,991,992,993\nLastPlayer=GALDOR\nLastMission=Hollowdarkmor\n"
              "VR_type=1\nVR_tracking=2\n");

    // The settings named here are cleared so that the values checked below can only come from the
    // file.
    Config_digi_type = Config_midi_type = 0;
    Config_digi_volume = Config_midi_volume = Config_channels_reversed = 0;
    gr_palette_set_gamma(0);
    Detail_level = 0;
    Object_complexity = Object_detail = Wall_detail = Wall_render_depth = Debris_amount = SoundChannels = 0;
    config_last_mission[0] = 0;
    Config_vr_type = Config_vr_tracking = 0;
    ASSERT_EQ(ReadConfigFile(), 0);
    EXPECT_EQ(Config_digi_type, 0xE200);
    EXPECT_EQ(digi_driver_board, 0);
    EXPECT_EQ(digi_driver_port, 0x220);
    EXPECT_EQ(digi_driver_irq, 5);
    EXPECT_EQ(digi_driver_dma, 3);
    EXPECT_EQ(Config_digi_volume, 7);
    EXPECT_EQ(Config_midi_type, 0xA002);
    EXPECT_EQ(digi_midi_port, 0x330);
    EXPECT_EQ(Config_midi_volume, 2);
    EXPECT_EQ(Config_channels_reversed, 1);
    EXPECT_EQ(gr_palette_get_gamma(), 4);
    EXPECT_EQ(Detail_level, 5);
    EXPECT_EQ(Object_complexity, 3);
    EXPECT_EQ(Object_detail, 4);
    EXPECT_EQ(Wall_detail, 2);
    EXPECT_EQ(Wall_render_depth, 6);
    EXPECT_EQ(Debris_amount, 1);
    EXPECT_EQ(SoundChannels, 8);
    // Compared as vectors below, so a failure prints the four axes together.
    int rmn[4], rcen[4], rmx[4];
    joy_cal(rmn, rcen, rmx);
    EXPECT_EQ(std::vector<int>(rmn, rmn + 4), std::vector<int>(mn, mn + 4));
    EXPECT_EQ(std::vector<int>(rcen, rcen + 4), std::vector<int>(cen, cen + 4));
    EXPECT_EQ(std::vector<int>(rmx, rmx + 4), std::vector<int>(mx, mx + 4));
    // Filled by the read alone: the name went out from the pilot's slot and comes back here.
    EXPECT_STREQ(config_last_player, "GALDOR");
    EXPECT_STREQ(config_last_mission, "Hollowdarkmor");
    EXPECT_EQ(Config_vr_type, 1);
    EXPECT_EQ(Config_vr_tracking, 2);

    // A device word other than "none" is kept as read; a preset level is one number.
    Config_digi_type = 0xE000;
    Detail_level = 2;
    ASSERT_EQ(WriteConfigFile(), 0);
    ASSERT_EQ(ReadConfigFile(), 0);
    EXPECT_EQ(digi_driver_board, 0xE000);
    EXPECT_EQ(Detail_level, 2);
}

// A file that cannot be written is told once a run on standard error; a
// temporary file that a cut write left is removed at the next read.
TEST_F(Config, AFileThatCannotBeWrittenIsToldOnceAndALeftoverGoes)
{
    write_file(dir + "/quendar.cfg.tmp", std::string("DigiVolume=1\n"));
    // 1 means no configuration file was found: the leftover holds a valid line but is not read in
    // its place.
    EXPECT_EQ(ReadConfigFile(), 1);
    EXPECT_NE(access((dir + "/quendar.cfg.tmp").c_str(), F_OK), 0);
    // A folder under the file's name makes the write fail even for a user whom file permissions
    // would not stop.
    ASSERT_EQ(mkdir((dir + "/quendar.cfg").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteConfigFile(), 1);
    EXPECT_EQ(WriteConfigFile(), 1);
    // Two failed writes, one message. As it is told once a run, this exact match needs no failed
    // write before it; the other tests here that make a write fail stand below.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Settings: cannot write quendar.cfg, the file stays as it was\n");
}

TEST_F(Config, FileThatCannotBeCreatedReturnsOne)
{
    ASSERT_EQ(mkdir((dir + "/quendar.cfg").c_str(), 0755), 0);
    EXPECT_EQ(WriteConfigFile(), 1);
}

// A write that fails after it began (part way, or at a file size limit as
// on a full disk) returns 1 and leaves the file as it was.
TEST_F(Config, WriteThatFailsKeepsTheOldFile)
{
    const std::string old = "DigiVolume=3\nMidiVolume=6\n";
    const struct {
        const char *how;
        long fail_at; // the write fails once this many bytes are written
        rlim_t limit; // else at this file size
    } cases[] = {{"part way", 20, 0}, {"at the file size limit", -1, 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        file(old);
        // Differs from the 3 in the old file, so a write that got through would change the text
        // compared below.
        Config_digi_volume = 8;
        int result;
        {
            // A value of -1 switches the forced failure off, and a limit of 0 creates no
            // FileSizeLimit, so each row tries one kind of failure.
            Safe_write_fail_at = c.fail_at;
            std::unique_ptr<FileSizeLimit> limit(c.limit ? new FileSizeLimit(c.limit) : nullptr);
            result = WriteConfigFile();
            // Put back at once because it is a global: a later write would fail as well. The size
            // limit's object goes at the end of this block, before the checks.
            Safe_write_fail_at = -1;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(read_text(dir + "/quendar.cfg"), old);
        EXPECT_EQ(std::vector<std::string>(), leftovers()) << "no temporary file stays";
    }
}
