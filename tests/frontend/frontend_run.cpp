// The front end in game runs on the fixture: the title, the main menu, the
// hall of fame and the quit question driven by the fixture's own script,
// their pictures against the checked-in ones, the menu choices and their
// screens, the road into the dungeon and back, a death with its picture
// and menu, and the -frames limit counting front-end frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/picture.h"

namespace {

const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

struct FrontRun {
    GameResult r;
    std::string log;
};

FrontRun run_front(const GameDir &t, const std::string &script_path, std::vector<std::string> extra = {})
{
    std::filesystem::create_directories(t.dir / "user");
    std::vector<std::string> args = {"-datadir", Fixture_data, "-userdir", (t.dir / "user").string(), "-notitles"};
    if (!script_path.empty())
        args.insert(args.end(), {"-fescript", script_path});
    args.insert(args.end(), extra.begin(), extra.end());
    FrontRun f;
    f.r = run_game_in(t.dir, args, {{"TARVEN_NO_GL", "1"}});
    f.log = read_text(find_log((t.dir / "user" / "logs").string()));
    return f;
}

TEST(FrontEndRun, TheFixtureScriptShowsTitleMainMenuHallOfFameAndQuits)
{
    GameDir t("tarven-fe-mainmenu");
    FrontRun f = run_front(t, Fixture_data + "/fe-mainmenu.txt");
    ASSERT_EQ(f.r.status, 0) << f.r.out << f.r.err;
    EXPECT_NE(f.log.find("Front end: main menu, 5 items\n"), std::string::npos) << f.log;
    EXPECT_NE(f.log.find("Menu: \"The main menu\": box "), std::string::npos) << f.log;
    EXPECT_NE(f.log.find("Menu: \"Leave the game?\": box "), std::string::npos) << f.log;
    EXPECT_NE(f.log.find("Front end: main menu picture scroll2.pcx (FEBGND 17, 360 x 440)"), std::string::npos);
    EXPECT_NE(f.log.find("Session end: normal exit"), std::string::npos);
    EXPECT_EQ(f.log.find("the typed cheats are off"), std::string::npos)
        << "cheatkeys.txt beside the program is read from another working folder: " << f.log;
    for (const char *shot : {"fe-title.ppm", "fe-mainmenu.ppm", "fe-halloffame.ppm", "fe-quit.ppm"}) {
        SCOPED_TRACE(shot);
        EXPECT_NE(f.r.out.find(std::string("Wrote ") + shot + " (front end frame "), std::string::npos) << f.r.out;
        picture_check(read_file((t.dir / "cwd" / shot).string()), shot, "frontend");
    }
}

// The tower at mission step 3 (-testthornspire): the step's first speech
// scrolling with its picture, the face and the torches in the shot; its
// exit leads to the town with all six hot spots (the tower's button lit
// under the pointer) and on to the main menu.
TEST(FrontEndRun, TheTowerTestShowsTheStepsSpeechAndTheFace)
{
    GameDir t("tarven-fe-tower");
    FrontRun f = run_front(t, Fixture_data + "/fe-tower.txt", {"-testthornspire", "-testthornspiremission", "3"});
    ASSERT_EQ(f.r.status, 0) << f.r.out << f.r.err;
    size_t tower = f.log.find("Front end: tower, mission step 3, speech 0 (text 331)");
    ASSERT_NE(tower, std::string::npos) << f.log;
    size_t town = f.log.find("Front end: town, 6 hot spots", tower);
    ASSERT_NE(town, std::string::npos) << f.log;
    EXPECT_NE(f.log.find("Front end: main menu, 7 items", town), std::string::npos) << f.log;
    for (const char *shot : {"fe-tower.ppm", "fe-town.ppm"}) {
        SCOPED_TRACE(shot);
        EXPECT_NE(f.r.out.find(std::string("Wrote ") + shot + " (front end frame "), std::string::npos) << f.r.out;
        picture_check(read_file((t.dir / "cwd" / shot).string()), shot, "frontend");
    }
}

// Creation's first screen from the main menu's New Game: the book open on
// the first race, the man chosen and the pointer's hint over him.
TEST(FrontEndRun, CreationsRaceScreenShowsTheBookAndTheChosenFigure)
{
    GameDir t("tarven-fe-creation");
    FrontRun f = run_front(t, Fixture_data + "/fe-creation.txt");
    ASSERT_EQ(f.r.status, 0) << f.r.out << f.r.err;
    EXPECT_EQ(f.log.find("Front end: no bitmap '"), std::string::npos) << f.log;
    EXPECT_EQ(f.log.find("Front end: new character"), std::string::npos) << f.log;
    EXPECT_NE(f.r.out.find("Wrote fe-race.ppm (front end frame "), std::string::npos) << f.r.out;
    picture_check(read_file((t.dir / "cwd" / "fe-race.ppm").string()), "fe-race.ppm", "frontend");
}

// The choices of the five-item menu reach their screens and come back to
// the main menu: the load screen with no saves says so, Options opens and
// Escape leaves it, and its Controls item runs the engine's controls menu.
TEST(FrontEndRun, MenuChoicesReachTheirScreensAndComeBack)
{
    const struct {
        const char *keys;
        const char *reached;
    } cases[] = {
        {"key enter\nwait 5\nkey esc\n", "Menu: \"There is no saved game\""},
        {"key down\nkey down\nkey enter\nwait 5\nkey esc\n", "Menu: \"Options\""},
        // Options, its Controls item (the engine's controls menu) and back.
        {"key down\nkey down\nkey enter\nwait 5\nkey up\nkey up\nkey up\nkey up\nkey enter\nwait 10\nkey esc\n"
         "wait 5\nkey esc\n",
         "Menu: \"Controls\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reached);
        GameDir t("tarven-fe-choice");
        std::ofstream(t.dir / "cwd" / "s.txt") << "wait 70\n"
                                               << c.keys << "wait 5\nkey esc\nwait 3\nkey enter\nwait 5\n";
        FrontRun f = run_front(t, "s.txt");
        EXPECT_EQ(f.r.status, 0) << f.r.err;
        size_t at = f.log.find(c.reached);
        ASSERT_NE(at, std::string::npos) << f.log;
        EXPECT_NE(f.log.find("Front end: main menu, 5 items", at), std::string::npos) << "no main menu after it";
    }
}

// New game creates a quick character and goes through the town (its first list: the tower and the
// exit), the tower and the town's full list into the inn level; the ESC menu's Abort
// Game there comes back to the main menu, whose quit ends the program.
TEST(FrontEndRun, NewGameReachesTheInnAndAbortReturnsToTheMainMenu)
{
    GameDir t("tarven-fe-play");
    std::ofstream(t.dir / "cwd" / "s.txt") << "gamekeys\nwait 70\nkey down\nkey enter\nwait 60\nkey r\nwait 5\n"
                                              "key pgup\nwait 5\nkey n\nwait 3\ntext Tarla\nkey enter\nwait 3\n"
                                              "click 580 440\nwait 10\nkey t\nwait 10\n"
                                              "key esc\nwait 10\nkey g\nwait 40\nkey esc\nwait 10\n"
                                              "key up\nwait 2\nkey enter\nwait 5\nkey enter\nwait 10\nkey esc\n"
                                              "wait 3\nkey enter\nwait 5\n";
    FrontRun f = run_front(t, "s.txt");
    ASSERT_EQ(f.r.status, 0) << f.r.err;
    size_t level = f.log.find("Level loaded: GSINN.LVL");
    ASSERT_NE(level, std::string::npos) << f.log;
    size_t tower = f.log.find("Front end: tower, mission step 0, speech 0 (text 311)");
    EXPECT_LT(f.log.find("Front end: town, 2 hot spots"), tower);
    EXPECT_LT(tower, f.log.find("Front end: town, 6 hot spots"));
    EXPECT_LT(f.log.find("Front end: town, 6 hot spots"), level);
    size_t esc = f.log.find("Menu: \"ESC Menu", level);
    ASSERT_NE(esc, std::string::npos) << f.log;
    size_t abort = f.log.find("Menu: \"Abort the game?\"", esc);
    ASSERT_NE(abort, std::string::npos) << f.log;
    EXPECT_NE(f.log.find("Front end: main menu, 5 items", abort), std::string::npos) << f.log;
}

// The fixture's new-character script with mission 1 done: a quick random
// character, the town, the tower paying mission 1 from step 0, the inn.
TEST(FrontEndRun, ANewCharacterWithMissionOneIsPaidInTheTower)
{
    GameDir t("tarven-fe-newchar");
    FrontRun f = run_front(t, Fixture_data + "/fe-newchar.txt", {"-scriptflags", "m1"});
    ASSERT_EQ(f.r.status, 0) << f.r.err;
    size_t made = f.log.find("Front end: new character 'Tarla': ");
    ASSERT_NE(made, std::string::npos) << f.log;
    EXPECT_EQ(f.log.find("Front end: no bitmap '"), std::string::npos) << "creation's pictures are all there";
    size_t flag = f.log.find("Mission flag 1 = 1", made);
    size_t gift = f.log.find("Olbrisk gives MISC 38 (", flag);
    size_t paid = f.log.find("Olbrisk: mission 1, rewards gold 200 xp 200", gift);
    EXPECT_NE(flag, std::string::npos) << f.log;
    EXPECT_NE(gift, std::string::npos) << f.log;
    ASSERT_NE(paid, std::string::npos) << f.log;
    EXPECT_NE(f.log.find("Level loaded: GSINN.LVL", paid), std::string::npos) << f.log;
}

// The fixture's save script: a new character saved into slot 3 from the
// main menu and loaded again, in the town.
TEST(FrontEndRun, ANewCharacterSavedIntoSlotThreeLoadsAgainInTheTown)
{
    GameDir t("tarven-fe-save");
    FrontRun f = run_front(t, Fixture_data + "/fe-save.txt");
    ASSERT_EQ(f.r.status, 0) << f.r.err;
    size_t made = f.log.find("Front end: new character 'Tarla': ");
    ASSERT_NE(made, std::string::npos) << f.log;
    size_t wrote = f.log.find("Front end: wrote SG3.SG: 'Tarla', 7374 bytes", made);
    ASSERT_NE(wrote, std::string::npos) << f.log;
    size_t loaded = f.log.find("Front end: loaded ", wrote);
    ASSERT_NE(loaded, std::string::npos) << f.log;
    EXPECT_NE(f.log.find("SG3.SG: 'Tarla', in Harbrimor, ", loaded), std::string::npos) << f.log;
    EXPECT_EQ(std::filesystem::file_size(t.dir / "user" / "SG3.SG"), 7374u);
}

// A death in the dungeon shows the death picture until a key, then the
// death menu, whose Abort Game leads to the main menu.
TEST(FrontEndRun, ADeathShowsThePictureUntilAKeyThenTheDeathMenu)
{
    GameDir t("tarven-fe-death");
    std::ofstream(t.dir / "cwd" / "d.txt") << "wait 120\nkey space\nwait 5\nkey down\nkey enter\nwait 5\nkey enter\n"
                                              "wait 10\nkey esc\nwait 3\nkey enter\nwait 5\n";
    FrontRun f = run_front(t, "d.txt", {"-level", "GSINN", "-testdeath", "1", "-fixedfps", "30"});
    ASSERT_EQ(f.r.status, 0) << f.r.err;
    size_t dies = f.log.find("Player dies on level 1");
    ASSERT_NE(dies, std::string::npos) << f.log;
    size_t left = f.log.find("Front end: death picture left (frame ", dies);
    ASSERT_NE(left, std::string::npos) << f.log;
    int frame = std::atoi(f.log.c_str() + left + std::strlen("Front end: death picture left (frame "));
    EXPECT_GE(frame, 100) << "the picture stays until the script's key";
    size_t menu = f.log.find("Menu: \"Death Menu", left);
    ASSERT_NE(menu, std::string::npos) << f.log;
    EXPECT_NE(f.log.find("Front end: main menu, 5 items", menu), std::string::npos) << f.log;
}

// Without a key the title ends after 2 s of its clock, 60 frames under a
// script: frames 0 to 59 show it, frame 60 is the main menu's.
TEST(FrontEndRun, TheTitleEndsAfterSixtyFramesWithoutAKey)
{
    const struct {
        int frame;
        const char *like;
    } shots[] = {{59, "fe-title.ppm"}, {60, "fe-mainmenu.ppm"}};
    for (const auto &s : shots) {
        SCOPED_TRACE(s.frame);
        GameDir t("tarven-fe-title-" + std::to_string(s.frame));
        std::ofstream(t.dir / "title.txt") << "wait " << s.frame << "\nshot f.ppm\nquit\n";
        FrontRun f = run_front(t, (t.dir / "title.txt").string());
        ASSERT_EQ(f.r.status, 0) << f.r.out << f.r.err;
        EXPECT_NE(f.r.out.find("Wrote f.ppm (front end frame " + std::to_string(s.frame) + ")"), std::string::npos)
            << f.r.out;
        EXPECT_EQ(read_file((t.dir / "cwd" / "f.ppm").string()),
                  read_file(TARVEN_SOURCE_DIR "/tests/pictures/" + std::string(s.like)));
    }
}

// -frames counts the title's frames too and ends the front end as a quit.
TEST(FrontEndRun, AFrameLimitEndsTheFrontEndWithStatusZero)
{
    GameDir t("tarven-fe-frames");
    FrontRun f = run_front(t, "", {"-frames", "30"});
    EXPECT_EQ(f.r.status, 0) << f.r.err;
    EXPECT_NE(f.log.find("Session end: normal exit"), std::string::npos) << f.log;
}

} // namespace

// A PPM of the w x h rectangle at x, y of a binary PPM of 640 x 480.
static std::vector<uint8_t> ppm_crop(const std::vector<uint8_t> &ppm, int x, int y, int w, int h)
{
    const std::string head = "P6\n640 480\n255\n";
    std::string out_head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> out(out_head.begin(), out_head.end());
    if (ppm.size() != head.size() + 640u * 480u * 3u)
        return out;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w * 3; i++)
            out.push_back(ppm[head.size() + ((size_t)(y + j) * 640 + x) * 3 + i]);
    return out;
}

// The option menus on the software path, each with a row on and a row
// off: the main menu's Options (reverse stereo switched on), its
// Improvements (the first row switched off), Language (the current one
// marked) and Controls (the mouse chosen), and in a level the ESC menu's
// Improvements (its first row off), compared there inside its box only
// (the 3D view behind it is the renderer's picture tests' subject).
TEST(FrontEndRun, OptionMenusShowTheStateOfEveryRow)
{
    GameDir t("tarven-fe-marks");
    std::ofstream(t.dir / "cwd" / "m.txt")
        << "wait 70\nmove 630 470\nkey down\nkey down\nkey enter\nwait 10\nkey down\nkey down\nkey enter\nwait 3\n"
           "shot fe-options.ppm\nkey down\nkey down\nkey enter\nwait 10\nkey space\nwait 3\nshot fe-improvements.ppm\n"
           "key esc\nwait 10\nkey down\nkey down\nkey enter\nwait 10\nshot fe-language.ppm\nkey esc\nwait 10\n"
           "key up\nkey up\nkey up\nkey enter\nwait 10\nshot fe-controls.ppm\nquit\n";
    FrontRun f = run_front(t, "m.txt");
    ASSERT_EQ(f.r.status, 0) << f.r.out << f.r.err;
    EXPECT_NE(f.log.find("Menu: \"Controls\""), std::string::npos) << f.log;
    for (const char *shot : {"fe-options.ppm", "fe-improvements.ppm", "fe-language.ppm", "fe-controls.ppm"}) {
        SCOPED_TRACE(shot);
        picture_check(read_file((t.dir / "cwd" / shot).string()), shot, "frontend");
    }

    GameDir g("tarven-esc-marks");
    std::ofstream(g.dir / "cwd" / "e.txt") << "wait 30\nmove 630 470\nkey esc\nwait 5\nkey down\nkey down\nkey down\n"
                                              "key enter\nwait 5\nkey space\nwait 3\nshot esc.ppm\nquit\n";
    FrontRun e = run_front(g, "e.txt", {"-level", "GSINN", "-fixedfps", "30", "-nohdui"});
    ASSERT_EQ(e.r.status, 0) << e.r.out << e.r.err;
    const std::string box = "Menu: \"Improvements\": box ";
    size_t at = e.log.find(box);
    ASSERT_NE(at, std::string::npos) << e.log;
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(e.log.c_str() + at + box.size(), "%d x %d, fits", &w, &h), 2);
    EXPECT_NE(e.log.find("fits, ", at), std::string::npos);
    EXPECT_GT(h, 200) << "taller than the menu picture, which it repeats";
    picture_check(ppm_crop(read_file((g.dir / "cwd" / "esc.ppm").string()), (640 - w) / 2, (480 - h) / 2, w, h),
                  "esc-improvements.ppm", "frontend");
}
