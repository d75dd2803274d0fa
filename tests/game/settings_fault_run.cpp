// The game program started with every number of quendar.cfg and tarven.cfg
// at a value outside its range (-1, its maximum + 1, a huge number, a
// word): each start reaches its level or menu, the run log names every key
// whose value was not taken, and the level start writes quendar.cfg again
// with values that read.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/settings.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

const std::string Data = std::string(TARVEN_FIXTURE_DIR) + "/data";

struct key_range {
    const char *key;
    long long min, max;
};

// The numbers of quendar.cfg (the device words the port only keeps: any
// that fits; hexadecimal ones from 0).
const key_range Config_keys[] = {
    {"DigiDeviceID", 0, INT_MAX},  {"DigiPort", 0, INT_MAX},
    {"DigiIrq", INT_MIN, INT_MAX}, {"DigiDma", INT_MIN, INT_MAX},
    {"DigiVolume", 0, 8},          {"MidiDeviceID", 0, INT_MAX},
    {"MidiPort", 0, INT_MAX},      {"MidiVolume", 0, 8},
    {"StereoReverse", 0, 1},       {"GammaLevel", 0, 8},
    {"DetailLevel", 0, 5},         {"JoystickMin", 0, 1023},
    {"JoystickCen", 0, 1023},      {"JoystickMax", 0, 1023},
    {"VR_type", INT_MIN, INT_MAX}, {"VR_tracking", INT_MIN, INT_MAX},
};

// The control lines' numbers of tarven.cfg; the option keys come from the
// settings table.
const key_range Control_keys[] = {
    {"ControlType", 1, 5},
    {"Sensitivity", 0, 8},
    {"PadDeadZone", 0, 8},
    {"PadSpeed", 1, 16},
    {"PadInvertLook", INT_MIN, INT_MAX},
};

// A value of the kind for a key of that range ("" for the maximum + 1).
std::string value_of(const std::string &kind, const key_range &k)
{
    return kind == "max+1" ? std::to_string(k.max + 1) : kind;
}

bool refused(const std::string &kind, const key_range &k)
{
    if (kind == "-1")
        return k.min > -1;
    return true;
}

struct SettingsRun {
    GameResult r;
    std::string log, config;
};

SettingsRun start(const std::string &kind, const std::vector<std::string> &mode)
{
    GameDir t("tarven-settings-fault");
    fs::create_directories(t.dir / "user");
    {
        // For a start without a level: to the menu, then the end.
        std::ofstream(t.dir / "cwd" / "s.txt") << "wait 40\nquit\n";
        std::ofstream q(t.dir / "cwd" / "quendar.cfg");
        for (const key_range &k : Config_keys)
            q << k.key << "=" << value_of(kind, k) << "\n";
        std::ofstream o(t.dir / "user" / "tarven.cfg");
        for (const opt_entry &e : Opts)
            o << e.name << "=" << value_of(kind, {e.name, e.min, e.max}) << "\n";
        for (const key_range &k : Control_keys)
            o << k.key << "=" << value_of(kind, k) << "\n";
    }
    std::vector<std::string> args = {"-datadir", Data, "-userdir", t.path("user"), "-frames", "20"};
    args.insert(args.end(), mode.begin(), mode.end());
    SettingsRun run;
    run.r = run_game_in(t.dir, args, {{"TARVEN_NO_GL", "1"}});
    run.log = read_text(find_log(t.path("user") + "/logs"));
    run.config = read_text((t.dir / "cwd" / "quendar.cfg").string());
    return run;
}

} // namespace

TEST(SettingsFaultRun, EveryNumberOutOfItsRangeIsNamedAndTheLevelStarts)
{
    for (const std::string kind : {"-1", "max+1", "99999999999999999999", "junk"}) {
        SCOPED_TRACE(kind);
        SettingsRun run = start(kind, {"-level", "GSINN"});
        EXPECT_EQ(run.r.status, 0) << run.r.out << run.r.err;
        EXPECT_EQ(run.log.find("Assertion failed"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("Level loaded: GSINN.LVL"), std::string::npos) << run.log;
        for (const key_range &k : Config_keys) {
            bool named = run.log.find("Settings: quendar.cfg: " + std::string(k.key) + "=" + value_of(kind, k) + " ") !=
                         std::string::npos;
            EXPECT_EQ(named, refused(kind, k)) << k.key;
        }
        std::vector<key_range> options(std::begin(Control_keys), std::end(Control_keys));
        for (const opt_entry &e : Opts)
            options.push_back({e.name, e.min, e.max});
        for (const key_range &k : options) {
            bool named = run.log.find("/tarven.cfg: " + std::string(k.key) + "=" + value_of(kind, k) + " ") !=
                         std::string::npos;
            EXPECT_EQ(named, refused(kind, k)) << k.key;
        }
        // The level start wrote the file again with a level that reads
        // (a word reads as level 0).
        size_t at = run.config.find("\nDetailLevel=");
        ASSERT_NE(at, std::string::npos) << run.config;
        EXPECT_EQ(run.config.substr(at, 15), kind == "junk" ? "\nDetailLevel=0\n" : "\nDetailLevel=4\n");
    }
}

// The detail level of the first report, on the front end's and the engine's
// own start paths.
TEST(SettingsFaultRun, ADetailLevelOutOfRangeStartsTheFrontEndAndTheEnginesMenu)
{
    const std::vector<std::string> front = {"-notitles", "-fescript", "s.txt"};
    std::vector<std::string> engine = front;
    engine.push_back("-k1menu");
    for (const std::vector<std::string> &mode : {front, engine}) {
        SCOPED_TRACE(mode.size() == front.size() ? "front end" : "engine menu");
        SettingsRun run = start("max+1", mode);
        EXPECT_EQ(run.r.status, 0) << run.r.out << run.r.err;
        EXPECT_EQ(run.log.find("Assertion failed"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("Settings: quendar.cfg: DetailLevel=6 is out of range (0..5); 4 is used"),
                  std::string::npos)
            << run.log;
    }
}
