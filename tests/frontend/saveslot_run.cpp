// Saves into a slot that already holds a save, run as the game on a
// player's machine and made to fail: stopped after each of its steps as a
// kill stops it, or failing on a file size limit, a read-only SAVE, a SAVE
// that is a file, a temporary name taken by a folder. The next start
// loads the whole older save or the whole new one, never a mix; a failed
// save shows "The game could not be saved" and leaves the older save as
// it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/slot_files.h"
#include "tests/support/writers/trig_writer.h"

namespace fs = std::filesystem;

namespace {

const std::string Data = std::string(TARVEN_FIXTURE_DIR) + "/data";

// The older save of slot 3: a flag, 77 gold, down the well to L04 and back,
// saved in GSINN (the states of both levels in the slot).
const std::vector<std::string> Older = {"-level",
                                        "GSINN",
                                        "-fixedfps",
                                        "60",
                                        "-autochoice",
                                        "0",
                                        "-chartest",
                                        "3:gflag=240,4:gold=77,6:goseg=" + std::to_string(FIXTURE_WELL_SEG) +
                                            ",42:goseg=" + std::to_string(FIXTURE_DUNGEON_BACK) + ",85:save=3",
                                        "-frames",
                                        "95"};
// The new save over it from a new game: another flag, 55 gold, a sword, the
// door opened and the creature hit (GSINN's state alone in the slot).
const std::vector<std::string> Newer = {
    "-level",  "GSINN",      "-fixedfps",     "60",        "-autochoice",
    "0",       "-statetest", "0,4,1,-1,-1,5", "-chartest", "3:gflag=241,4:gold=55,5:give=5.30,40:save=3",
    "-frames", "50"};
// The next start: slot 3 loaded, then what it brought back.
const std::vector<std::string> Next = {
    "-level",      "GSINN", "-fixedfps", "60",
    "-autochoice", "0",     "-chartest", "2:load=3,20:quest,21:wall=0.4,22:obj=1,23:dump",
    "-frames",     "25"};

// A game run in the folder with the user folder "user" and the character
// log c.txt; the run log is kept as `log`.
struct GameRun {
    GameResult r;
    std::string log, chars;
};

GameRun play(const fs::path &dir, const std::vector<std::string> &args, GameLaunch g = {})
{
    fs::create_directories(dir / "user");
    fs::remove_all(dir / "user" / "logs");
    fs::remove(dir / "cwd" / "c.txt");
    // An ordinary user may not reach the build folder (a checkout in a
    // home folder of mode 700): that game reads a copy of the data.
    std::string data = Data;
    if (g.ordinary_user && geteuid() == 0) {
        data = (dir / "data").string();
        if (!fs::exists(data))
            fs::copy(Data, data, fs::copy_options::recursive);
    }
    g.args = {"-datadir", data, "-userdir", (dir / "user").string(), "-charlog", "c.txt"};
    g.args.insert(g.args.end(), args.begin(), args.end());
    g.env.push_back({"TARVEN_NO_GL", "1"});
    GameRun run;
    run.r = run_game_in(dir, g);
    run.log = read_text(find_log((dir / "user" / "logs").string()));
    run.chars = read_text((dir / "cwd" / "c.txt").string());
    return run;
}

// The values a load brings back, as the character log gives them after it:
// the level, segment, gold, flags and items, the door, the creature and the
// character.
std::vector<std::string> loaded_values(const std::string &chars)
{
    std::vector<std::string> out;
    size_t load = chars.find("script: load");
    for (const std::string &line : split_lines(load == std::string::npos ? "" : chars.substr(load)))
        for (const char *key : {"quest: ", "wall 0.4: ", "obj 1: ", "character '"})
            if (size_t at = line.find(key); at != std::string::npos) {
                std::string v = line.substr(at);
                // The record's folder differs from run to run.
                size_t from = v.find(" from "), slash = v.rfind('/');
                if (from != std::string::npos && slash != std::string::npos && slash > from)
                    v.erase(from + 6, slash + 1 - from - 6);
                out.push_back(v);
            }
    return out;
}

// The older save, and what the next start loads of it and of the new save.
struct Saves {
    folder_bytes older, newer; // the user folders after each save
    std::vector<std::string> old_values, new_values;
};

const Saves &saves(void)
{
    static Saves s;
    if (!s.older.empty())
        return s;
    GameDir t("tarven-saveslot-ref");
    GameRun older = play(t.dir, Older);
    EXPECT_EQ(older.r.status, 0) << older.r.err;
    s.older = folder_files(t.dir / "user");
    EXPECT_TRUE(s.older.count("SAVE/SG4_3.LVL")) << "the older save keeps L04";
    s.old_values = loaded_values(play(t.dir, Next).chars);
    put_folder_files(t.dir / "user", s.older);
    GameRun newer = play(t.dir, Newer);
    EXPECT_EQ(newer.r.status, 0) << newer.r.err;
    s.newer = folder_files(t.dir / "user");
    s.new_values = loaded_values(play(t.dir, Next).chars);
    EXPECT_NE(s.old_values, s.new_values);
    EXPECT_EQ(s.old_values.size(), 7u) << testing::PrintToString(s.old_values);
    return s;
}

// The step the stop came after ("write SAVE/SG4_0.LVL"), "" when the save
// ran to its end.
std::string stopped_after(const GameRun &run)
{
    const std::string mark = "Save: stopped after step ";
    size_t at = run.r.err.find(mark);
    if (at == std::string::npos)
        return "";
    size_t open = run.r.err.find('(', at), close = run.r.err.find(')', at);
    return run.r.err.substr(open + 1, close - open - 1);
}

// Stops after step N of the new save, for every N (the table is split over
// four programs, each taking every fourth step): before the commit the next
// start loads the older save, from it on the new one, each whole, and the
// run log says what the start did with what the stop left.
class SaveStopRun : public testing::TestWithParam<int> {};

TEST_P(SaveStopRun, TheNextStartLoadsTheOlderOrTheNewSaveWhole)
{
    const Saves &s = saves();
    ASSERT_FALSE(HasFailure());
    GameDir t("tarven-saveslot-stop");
    int steps = 0;
    for (int n = GetParam() + 1;; n += 4) {
        put_folder_files(t.dir / "user", s.older);
        GameLaunch stop;
        stop.env = {{"TARVEN_SAVE_STOP_AFTER", std::to_string(n)}};
        GameRun cut = play(t.dir, Newer, stop);
        std::string step = stopped_after(cut);
        if (step.empty()) {
            EXPECT_EQ(cut.r.status, 0) << "step " << n << ": " << cut.r.err;
            break; // the save had fewer steps
        }
        steps++;
        ASSERT_EQ(cut.r.status, 3) << "step " << n << ": " << cut.r.err;
        bool committed = step.compare(0, 6, "write ") != 0;
        bool unfinished = !unfinished_files(folder_files(t.dir / "user")).empty();

        GameRun next = play(t.dir, Next);
        EXPECT_EQ(next.r.status, 0) << "step " << n << " (" << step << "): " << next.r.err;
        folder_bytes user = folder_files(t.dir / "user");
        EXPECT_EQ(unfinished_files(user), std::vector<std::string>()) << "step " << n << " (" << step << ")";
        const folder_bytes &want = committed ? s.newer : s.older;
        EXPECT_EQ(slot_files_of(user, 3), slot_files_of(want, 3)) << "step " << n << " (" << step << ")";
        EXPECT_EQ(loaded_values(next.chars), committed ? s.new_values : s.old_values)
            << "step " << n << " (" << step << ")";
        if (unfinished) {
            EXPECT_NE(
                next.log.find(committed ? "is finished (SAVE/SG4.SET, at the start)" : "did not finish (at the start)"),
                std::string::npos)
                << "step " << n << " (" << step << "): " << next.log;
        }
    }
    EXPECT_GT(steps, 2) << "every fourth of the save's steps";
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveStopRun, testing::Range(0, 4));

// Saves that fail as a player's machine fails them: each shows the message
// (answered by the script), the game goes on to its end (status 0), the
// older save stays byte for byte and nothing of the new one is left.
TEST(SaveFaultRun, AFailedSaveShowsTheMessageAndKeepsTheOlderSave)
{
    const Saves &s = saves();
    ASSERT_FALSE(HasFailure());
    struct fault {
        const char *name;
        long size_limit;    // -1 none
        const char *folder; // a folder made in the way of this name
        bool read_only_save, save_a_file;
    };
    const fault faults[] = {
        {"a file size limit of 24 KiB", 24 * 1024, nullptr, false, false},
        {"a file size limit of 60 KiB", 60 * 1024, nullptr, false, false},
        {"a file size limit of 86 KiB", 86 * 1024, nullptr, false, false},
        {"SAVE read-only", -1, nullptr, true, false},
        {"SAVE a file", -1, nullptr, false, true},
        {"SG3.SG.tmp a folder", -1, "SG3.SG.tmp", false, false},
        {"a level state's temporary name a folder", -1, "SAVE/SG4_0.LVL.tmp", false, false},
        {"the commit record's temporary name a folder", -1, "SAVE/SG4.SET.tmp", false, false},
    };
    GameDir t("tarven-saveslot-fault");
    std::ofstream(t.dir / "cwd" / "answer.txt") << "gamekeys\nwait 43\nkey enter\nwait 5\nquit\n";
    std::vector<std::string> args = Newer;
    args.insert(args.end(), {"-fescript", "answer.txt"});
    for (const fault &f : faults) {
        fs::path user = t.dir / "user";
        folder_bytes before = s.older;
        if (f.save_a_file) {
            for (auto it = before.begin(); it != before.end();)
                it = it->first.rfind("SAVE/", 0) == 0 ? before.erase(it) : std::next(it);
            before["SAVE"] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'};
        }
        put_folder_files(user, before);
        if (f.folder)
            fs::create_directories(user / f.folder);
        GameLaunch g;
        g.file_size_limit = f.size_limit;
        if (f.read_only_save) {
            g.ordinary_user = true;
            if (geteuid() == 0) {
                EXPECT_EQ(lchown(t.dir.c_str(), GAME_ORDINARY_UID, GAME_ORDINARY_GID), 0);
                for (const fs::path &p : fs::recursive_directory_iterator(t.dir))
                    EXPECT_EQ(lchown(p.c_str(), GAME_ORDINARY_UID, GAME_ORDINARY_GID), 0) << p;
            }
            chmod((user / "SAVE").c_str(), 0555);
        }
        GameRun run = play(t.dir, args, g);
        chmod((user / "SAVE").c_str(), 0755);
        EXPECT_EQ(run.r.status, 0) << f.name << ": " << run.r.err;
        EXPECT_NE(run.log.find("Menu: \"The game could not be saved\""), std::string::npos) << f.name << run.log;
        EXPECT_NE(run.log.find("Front end: the game could not be saved into slot 3: "), std::string::npos)
            << f.name << ": the reason in the run log";
        folder_bytes after = folder_files(user);
        EXPECT_EQ(slot_files_of(after, 3), slot_files_of(before, 3)) << f.name;
        if (f.save_a_file) {
            EXPECT_EQ(after["SAVE"], before["SAVE"]) << f.name;
        }
        EXPECT_EQ(unfinished_files(after), std::vector<std::string>()) << f.name;
        if (f.folder) {
            EXPECT_TRUE(fs::is_directory(user / f.folder)) << f.name << ": the folder in the way stays";
        }
    }
}

// Loads of slot 3 whose level table cannot be set up, as a player's
// machine fails them: from the main menu the load shows its failure and
// the menu goes on; during a game (a test load) the game goes on as it was.
// Neither changes the older save; once the cause is gone a save and a load
// work.
TEST(SaveFaultRun, ALoadThatCannotSetUpItsTableIsRefusedAndTheGameGoesOn)
{
    const Saves &s = saves();
    ASSERT_FALSE(HasFailure());
    struct fault {
        const char *name;
        long size_limit;    // -1 none
        const char *folder; // a folder made in the way of this name
        bool read_only_save;
    };
    const fault faults[] = {
        {"CSUF.LS.tmp a folder", -1, "SAVE/CSUF.LS.tmp", false},
        {"SAVE read-only", -1, nullptr, true},
        {"a file size limit", 400, nullptr, false},
    };
    GameDir t("tarven-loadslot-fault");
    // The main menu's Load Game, slot 3, the message's OK, then the end.
    std::ofstream(t.dir / "cwd" / "menu.txt") << "wait 70\nkey enter\nwait 10\nkey down\nkey down\nkey down\n"
                                                 "key enter\nwait 20\nkey enter\nwait 10\nquit\n";
    // A new game with 55 gold and flag 241 tries slot 3, then shows itself.
    const std::vector<std::string> in_game = {
        "-level",      "GSINN", "-fixedfps", "60",
        "-autochoice", "0",     "-chartest", "3:gflag=241,4:gold=55,6:load=3,20:quest,21:dump",
        "-frames",     "25"};
    for (const fault &f : faults) {
        SCOPED_TRACE(f.name);
        fs::path user = t.dir / "user";
        GameLaunch g;
        g.file_size_limit = f.size_limit;
        auto set_up = [&]() {
            put_folder_files(user, s.older);
            if (f.folder)
                fs::create_directories(user / f.folder);
            if (f.read_only_save) {
                g.ordinary_user = true;
                if (geteuid() == 0) {
                    EXPECT_EQ(lchown(t.dir.c_str(), GAME_ORDINARY_UID, GAME_ORDINARY_GID), 0);
                    for (const fs::path &p : fs::recursive_directory_iterator(t.dir))
                        EXPECT_EQ(lchown(p.c_str(), GAME_ORDINARY_UID, GAME_ORDINARY_GID), 0) << p;
                }
                chmod((user / "SAVE").c_str(), 0555);
            }
        };

        set_up();
        GameRun menu = play(t.dir, {"-notitles", "-fescript", "menu.txt"}, g);
        chmod((user / "SAVE").c_str(), 0755);
        EXPECT_EQ(menu.r.status, 0) << menu.r.err;
        EXPECT_NE(menu.r.out.find("Front end: cannot load slot 3: SAVE/CSUF.LS cannot be written: "), std::string::npos)
            << menu.r.out;
        if (f.size_limit < 0) {
            size_t refused = menu.log.find("Front end: cannot load slot 3: SAVE/CSUF.LS cannot be written: ");
            ASSERT_NE(refused, std::string::npos) << menu.log;
            size_t box = menu.log.find("Menu: \"Engine text 802\"", refused);
            EXPECT_NE(box, std::string::npos) << menu.log;
            EXPECT_NE(menu.log.find("Front end: main menu, ", box), std::string::npos) << "the menu goes on";
        }
        EXPECT_EQ(slot_files_of(folder_files(user), 3), slot_files_of(s.older, 3));

        set_up();
        GameRun game = play(t.dir, in_game, g);
        chmod((user / "SAVE").c_str(), 0755);
        EXPECT_EQ(game.r.status, 0) << game.r.err;
        // Under the file size limit the character log is cut before the
        // load (every file is), so only the other faults show the game.
        if (f.size_limit < 0) {
            size_t load = game.chars.find("script: load");
            ASSERT_NE(load, std::string::npos) << game.chars;
            EXPECT_NE(game.chars.find("test: cannot load slot 3: ", load), std::string::npos) << game.chars;
            size_t quest = game.chars.find("quest: level 1 ", load);
            ASSERT_NE(quest, std::string::npos) << game.chars;
            EXPECT_NE(game.chars.find(" gold 55 ", quest), std::string::npos) << "the running game's";
            EXPECT_NE(game.chars.find("gflags [ 241 ]", quest), std::string::npos) << "the running game's";
        }
        EXPECT_EQ(slot_files_of(folder_files(user), 3), slot_files_of(s.older, 3));

        // The cause gone: the slot loads, and a save over it loads back.
        put_folder_files(user, s.older);
        EXPECT_EQ(loaded_values(play(t.dir, Next).chars), s.old_values);
        GameRun saved = play(t.dir, Newer);
        EXPECT_EQ(saved.r.status, 0) << saved.r.err;
        EXPECT_EQ(saved.log.find("could not be saved"), std::string::npos) << saved.log;
        EXPECT_EQ(loaded_values(play(t.dir, Next).chars), s.new_values);
    }
}

} // namespace
