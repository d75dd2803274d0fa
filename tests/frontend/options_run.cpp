// The option menus' round trip in game runs on the fixture: a run changes
// every row of every option menu (the main menu's Options with its
// Improvements, Graphics, Language and Controls; in a level the ESC menu's
// Improvements and Graphics and the options key's menu), each change lands
// in its file (tarven.cfg in the user folder, quendar.cfg in the working
// folder), and the next start reads it back: closing the menus there writes
// both files again byte for byte, and the Options menu shows the same bars.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

enum Where { FRONT_END, IN_GAME };

// The lines the Improvements rows leave, each switched from its default,
// in the menu's order; and those of the Graphics rows stepped once from
// the second row on, the renderer (the first) last, since the software
// renderer fixes the rows after the fourth.
const char *const Improvements[] = {
    "ImprovedPhysics=0", "ImprovedJump=0",      "Crouch=0",           "ImprovedAI=0",     "CasterAI=0",
    "ImprovedBody=0",    "TargetHint=0",        "SafeMusic=1",        "MissSound=0",      "RulebookItems=1",
    "MaxHpOnLevelUp=1",  "InvisibilityRules=0", "VerboseCombatLog=1", "RestoredDragon=0", "NewGear=0",
    "LichPhylactery=0",  "ClassGear=0",         "HiddenCurses=0",     "EdrickBody=0",     "SceneryTraps=0",
};
const char *const Graphics[] = {
    "AnimInterpolation=0", "Lowres43=1",         "ImprovedLighting=0", "ImprovedOcclusion=0",
    "RenderScale=4",       "UpscaledTextures=0", "UpscaledMovies=0",   "ImprovedModels=0",
    "Anisotropic=0",       "AmbientOcclusion=1", "Shader=2",           "ImprovedInfravision=0",
    "GpuRenderer=0",
};

// One step of a run's script: its lines (separated by ';'), and the line
// its change leaves in a file (none for a step that only moves); or, with
// rows, the keys that change each row of a menu and the lines they leave
// in tarven.cfg.
struct Step {
    Where where;
    const char *keys;
    const char *file; // "tarven.cfg" or "quendar.cfg"
    const char *line;
    const std::vector<const char *> *rows = nullptr;
};

const std::vector<const char *> Improvement_rows(std::begin(Improvements), std::end(Improvements));
const std::vector<const char *> Graphics_rows(std::begin(Graphics), std::end(Graphics));

// Keys are sent one a frame; a menu that opens gets a few frames.
const Step Steps[] = {
    // The main menu's Options (its cursor on the music bar); Language first,
    // so that the later menus show in the language of the next start.
    {FRONT_END, "wait 75;key down;key down;key enter;wait 10", nullptr, nullptr},
    {FRONT_END, "key down;key down;key down;key down;key down;key down;key enter;wait 10;key down;key enter;wait 10",
     "tarven.cfg", "Language=es"},
    // Improvements: Enter on every check box in turn; Graphics: Enter steps
    // each row.
    {FRONT_END, "key up;key up;key enter;wait 10", nullptr, nullptr},
    {FRONT_END, "key enter;key down", nullptr, nullptr, &Improvement_rows},
    {FRONT_END, "key esc;wait 10;key down;key enter;wait 10", nullptr, nullptr},
    {FRONT_END, "key down;key enter", nullptr, nullptr, &Graphics_rows},
    {FRONT_END, "key esc;wait 10", nullptr, nullptr},
    // Controls (the engine's menu, its cursor on the keyboard page): J as
    // auto-run's first key, the gamepad menu's rows, the control type.
    {FRONT_END, "key up;key up;key enter;wait 10", nullptr, nullptr},
    {FRONT_END, "key enter;wait 5;key enter;wait 3;hold j 3;wait 8;key esc;wait 5", "tarven.cfg", "KeyConfig0=24ff"},
    {FRONT_END, "key down;key down;key enter;wait 5", nullptr, nullptr},
    {FRONT_END, "key down;key right", "tarven.cfg", "PadDeadZone=7"},
    {FRONT_END, "key down;key right", "tarven.cfg", "PadSpeed=9"},
    {FRONT_END, "key down;key space", "tarven.cfg", "PadInvertLook=1"},
    {FRONT_END, "key esc;wait 5", nullptr, nullptr},
    {FRONT_END, "key up;key up;key up;key up;key up;key up;key up;key up;key space", "tarven.cfg", "ControlType=1"},
    {FRONT_END, "key esc;wait 10", nullptr, nullptr},
    // The sound rows, back up to the music bar.
    {FRONT_END, "key up;key enter", "quendar.cfg", "StereoReverse=1"},
    {FRONT_END, "key up;key right", "quendar.cfg", "DigiVolume=5"},
    {FRONT_END, "key up;key right;key right;key right;wait 5;shot options.ppm", "quendar.cfg", "MidiVolume=7"},
    {FRONT_END, "key esc;wait 10", nullptr, nullptr},

    // In a level: the ESC menu's Improvements (Space on every check box) and
    // Graphics (Enter steps each row).
    {IN_GAME, "wait 30;key esc;wait 5;key down;key down;key down;key enter;wait 5", nullptr, nullptr},
    {IN_GAME, "key space;key down", nullptr, nullptr, &Improvement_rows},
    {IN_GAME, "key esc;wait 5;key down;key down;key down;key down;key enter;wait 5", nullptr, nullptr},
    {IN_GAME, "key down;key enter", nullptr, nullptr, &Graphics_rows},
    {IN_GAME, "key esc;wait 5;key esc;wait 5", nullptr, nullptr},
    // The options key's menu (its cursor on the gamma bar).
    {IN_GAME, "key f2;wait 5;key right", "quendar.cfg", "GammaLevel=1"},
    {IN_GAME, "key down;key right", "quendar.cfg", "MidiVolume=5"},
    {IN_GAME, "key down;key right", "quendar.cfg", "DigiVolume=5"},
    {IN_GAME, "key down;key enter;wait 5;key down;key enter;wait 5", "tarven.cfg", "Language=es"},
    {IN_GAME, "key down;key space", "quendar.cfg", "StereoReverse=1"},
    {IN_GAME, "key down;key down;key enter;wait 5;key up;key up;key enter;wait 5", "quendar.cfg", "DetailLevel=2"},
    {IN_GAME, "key down;key down;key left", "tarven.cfg", "Sensitivity=7"},
    {IN_GAME, "key esc;wait 5", nullptr, nullptr},
};

// The run of each place that closes its menus without a change: the
// Options menu (shot on opening) and its Improvements; the options key's
// menu.
const char *const Reopen[] = {
    "wait 75;key down;key down;key enter;wait 10;shot options.ppm;key up;key up;key up;key enter;wait 10;key esc;"
    "wait 10;key esc;wait 10",
    "wait 30;key f2;wait 5;key esc;wait 5",
};

std::string script(const std::string &steps)
{
    std::string s = "gamekeys\n";
    for (char c : steps)
        s += c == ';' ? '\n' : c;
    return s + "\nquit\n";
}

struct Files {
    std::string tarven, quendar;
};

TEST(OptionsRun, EveryRowChangedInTheMenusIsReadBackAtTheNextStart)
{
    for (Where where : {FRONT_END, IN_GAME}) {
        SCOPED_TRACE(where == FRONT_END ? "the main menu's options" : "the menus of a level");
        GameDir t("tarven-options");
        const fs::path user = t.dir / "user", cwd = t.dir / "cwd";
        fs::create_directories(user);
        std::vector<std::string> args = {"-datadir",  Fixture_data, "-userdir",  user.string(), "-notitles",
                                         "-fixedfps", "30",         "-fescript", "s.txt"};
        if (where == IN_GAME)
            args.insert(args.end(), {"-level", "GSINN"});
        auto run = [&](const std::string &steps, const char *shot) {
            std::ofstream(cwd / "s.txt") << script(steps);
            GameResult r = run_game_in(t.dir, args, {{"TARVEN_NO_GL", "1"}});
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            Files f;
            f.tarven = read_text((user / "tarven.cfg").string());
            f.quendar = read_text((cwd / "quendar.cfg").string());
            if (shot)
                fs::rename(cwd / "options.ppm", t.dir / shot);
            return f;
        };
        // The script, and each line with its file.
        std::string steps;
        std::vector<std::pair<std::string, const char *>> lines;
        for (const Step &s : Steps) {
            if (s.where != where)
                continue;
            if (s.line)
                lines.push_back({s.file, s.line});
            if (!s.rows) {
                steps += std::string(s.keys) + ";";
                continue;
            }
            for (const char *row : *s.rows) {
                steps += std::string(s.keys) + ";";
                lines.push_back({"tarven.cfg", row});
            }
        }
        Files changed = run(steps, where == FRONT_END ? "changed.ppm" : nullptr);
        for (const auto &[file, line] : lines) {
            const std::string &text = file == "tarven.cfg" ? changed.tarven : changed.quendar;
            bool found = ("\n" + text).find("\n" + std::string(line)) != std::string::npos;
            EXPECT_TRUE(found) << line << " in " << file << ":\n" << text;
        }
        // The next start: its menus write back what it read. The files get
        // an old time first, so a write shows whatever inode it gets.
        const auto old = fs::file_time_type(std::chrono::hours(24));
        fs::last_write_time(user / "tarven.cfg", old);
        fs::last_write_time(cwd / "quendar.cfg", old);
        Files again = run(Reopen[where], where == FRONT_END ? "again.ppm" : nullptr);
        EXPECT_NE(fs::last_write_time(user / "tarven.cfg"), old) << "tarven.cfg was written again";
        EXPECT_NE(fs::last_write_time(cwd / "quendar.cfg"), old) << "quendar.cfg was written again";
        EXPECT_EQ(again.tarven, changed.tarven);
        EXPECT_EQ(again.quendar, changed.quendar);
        if (where == FRONT_END) {
            EXPECT_TRUE(read_text(t.path("again.ppm")) == read_text(t.path("changed.ppm")))
                << "the Options menu shows its bars as they were left";
        }
    }
}

} // namespace
