// The fixture's playthrough: run 1 from the title creates a fighter
// through the creation screens, visits the town, the tower and the market,
// talks to the innkeeper, goes down the well, opens a door, beats a
// kobold, fires a trigger, warps down a level and back and saves; run 2
// loads that slot from the main menu, dies and ends at the death menu.
// Each stage's lines and values are checked; a failure names its stage.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/ppm_read.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/playthrough_writer.h"
#include "tests/support/writers/trig_writer.h"

namespace fs = std::filesystem;

namespace {

const std::string Data = TARVEN_FIXTURE_DIR "/data";

std::string stage(const char *name, const std::string &detail)
{
    return std::string("stage \"") + name + "\": " + detail;
}

struct Play {
    GameResult r;
    std::string log;   // the run log
    std::string chars; // the character log
};

// Run n (1 or 2) of the playthrough with its script and arguments; the
// user folder is shared, the run log moved to logs<n>.
Play play(const GameDir &t, int n, const std::vector<std::string> &extra,
          const std::vector<std::pair<std::string, std::string>> &env)
{
    const fs::path user = t.dir / "user";
    fs::create_directories(user);
    const std::string run = "playthrough-" + std::to_string(n);
    std::vector<std::string> args = {
        "-datadir", Data,          "-userdir", user.string(), "-notitles", "-fescript", Data + "/" + run + ".txt",
        "-charlog", run + ".chars"};
    std::ifstream in(Data + "/" + run + ".args");
    for (std::string a; std::getline(in, a);)
        if (!a.empty())
            args.push_back(a);
    args.insert(args.end(), extra.begin(), extra.end());
    Play p;
    p.r = run_game_in(t.dir, args, env);
    const fs::path logs = t.dir / ("logs" + std::to_string(n));
    fs::rename(user / "logs", logs);
    p.log = read_text(find_log(logs.string()));
    p.chars = read_text((t.dir / "cwd" / (run + ".chars")).string());
    return p;
}

// The text of the line holding `what` (from `from`), without the time and
// frame prefix of the character log; "" when missing.
std::string line_of(const std::string &text, const std::string &what, size_t from = 0, size_t *at = nullptr)
{
    size_t p = text.find(what, from);
    if (p == std::string::npos)
        return "";
    size_t end = text.find('\n', p);
    if (at)
        *at = p;
    return text.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

// The last line holding `what`.
std::string last_line_of(const std::string &text, const std::string &what)
{
    size_t p = text.rfind(what);
    return p == std::string::npos ? "" : line_of(text, what, p);
}

int number_after(const std::string &line, const std::string &key)
{
    size_t p = line.find(key);
    return p == std::string::npos ? -1 : std::atoi(line.c_str() + p + key.size());
}

// The values of the saved state that the load must bring back: the
// character, the place, the gold, the flags, the items, the door and the
// passage, the beaten kobold.
std::vector<std::string> state_keys(void)
{
    const std::string d = std::to_string(FIXTURE_DUNGEON_DOOR_SEG) + "." + std::to_string(FIXTURE_DUNGEON_DOOR_SIDE);
    const std::string p = std::to_string(FIXTURE_DUNGEON_PASSAGE_SEG) + "." +
                          std::to_string(FIXTURE_DUNGEON_PASSAGE_SIDE);
    return {"quest: level ",    "quest: items ",    "character 'Tarla': class",
            "wall " + d + ": ", "wall " + p + ": ", "obj " + std::to_string(FIXTURE_DUNGEON_KOBOLD) + ": "};
}

void check_run1(const Play &p)
{
    const std::string &log = p.log, &out = p.r.out, &c = p.chars;
    ASSERT_EQ(p.r.status, 0) << stage("quit", "run 1's status") << p.r.err;

    size_t made = log.find("Front end: new character 'Tarla': Male ");
    ASSERT_NE(made, std::string::npos) << stage("creation", "no new character") << log;
    EXPECT_NE(line_of(log, "Front end: new character").find(", class mask 1, "), std::string::npos)
        << stage("creation", "the fighter chosen");
    EXPECT_EQ(log.find("Front end: no bitmap 'btn"), log.find("Front end: no bitmap 'btnmk"))
        << stage("creation", "a creation button missing");

    size_t town = log.find("Front end: town, 2 hot spots", made);
    size_t tower = log.find("Front end: tower, mission step 0, speech 0", town);
    size_t town2 = log.find("Front end: town, 6 hot spots", tower);
    EXPECT_NE(town, std::string::npos) << stage("town", "the town's first list") << log;
    EXPECT_NE(tower, std::string::npos) << stage("tower", "the archmage's first speech") << log;
    EXPECT_NE(town2, std::string::npos) << stage("tower", "the town's full list after the tower") << log;

    int n = 0, price = 0, before = 0, after = 0;
    size_t b = out.find("Market: bought ");
    ASSERT_NE(b, std::string::npos) << stage("market", "nothing bought") << out;
    ASSERT_EQ(std::sscanf(out.c_str() + b, "Market: bought %d x Long Sword (class 5, number 30) at %d: gold %d -> %d",
                          &n, &price, &before, &after),
              4)
        << stage("market", line_of(out, "Market: bought "));
    EXPECT_EQ(n, 1) << stage("market", "one bought");
    EXPECT_GT(price, 0) << stage("market", "the price");
    EXPECT_EQ(after, before - price) << stage("market", "the gold goes down by the price");

    size_t inn = log.find("Level loaded: GSINN.LVL", town2);
    ASSERT_NE(inn, std::string::npos) << stage("inn", "GSINN not loaded") << log;
    std::string first = line_of(c, "character 'Tarla': class");
    EXPECT_NE(first.find("class 2/-1 level 1/1"), std::string::npos) << stage("inn", first);
    EXPECT_NE(first.find("experience 0, gold " + std::to_string(after)), std::string::npos) << stage("inn", first);
    EXPECT_NE(line_of(c, "quest: items ").find(" 5.30 "), std::string::npos) << stage("inn", "the sword carried");
    int hp = number_after(first, "hit points ");
    EXPECT_GT(hp, 0) << stage("inn", first);
    size_t spoke = out.find("dlg: speech \"Welcome to the inn, traveller.\"");
    EXPECT_NE(spoke, std::string::npos) << stage("inn", "the innkeeper's speech") << out;
    EXPECT_NE(out.find("script: set global flag 60", spoke), std::string::npos) << stage("inn", "the reply's flag");

    size_t at = 0;
    std::string down = line_of(c,
                               "quest: level " + std::to_string(FIXTURE_DUNGEON_LEVEL + 1) + " seg " +
                                   std::to_string(FIXTURE_DUNGEON_SEG) + " ",
                               0, &at);
    ASSERT_NE(down, "") << stage("well", "not in L04's arrival") << c;
    EXPECT_NE(out.find("Warping to L04.LVL, Segment 0.\n"), std::string::npos) << stage("well", "no warp line");
    EXPECT_NE(down.find(" gold " + std::to_string(after - 1) + " "), std::string::npos)
        << stage("well", "one gold for the passage: " + down);
    EXPECT_NE(down.find("gflags [ 60 ]"), std::string::npos) << stage("well", down);

    const std::string door = "wall " + std::to_string(FIXTURE_DUNGEON_DOOR_SEG) + "." +
                             std::to_string(FIXTURE_DUNGEON_DOOR_SIDE) + ": ";
    EXPECT_NE(line_of(c, door, at).find("type 2 flags 0x2 state 1"), std::string::npos)
        << stage("door", "opened by the use key: " + line_of(c, door, at));

    size_t won = c.find("autofight: ends at ", at);
    ASSERT_NE(won, std::string::npos) << stage("fight", "no end") << c.substr(at);
    EXPECT_NE(line_of(c, "autofight: ends", won).find(": obj 1 is dead, "), std::string::npos)
        << stage("fight", line_of(c, "autofight: ends", won));
    EXPECT_NE(log.find("Creature death: obj 1 Kobold, "), std::string::npos) << stage("fight", "no death line");
    std::string later = line_of(c, "character 'Tarla': class", won);
    EXPECT_GT(number_after(later, "experience "), 0) << stage("fight", "experience gained: " + later);
    EXPECT_NE(later.find("class 2/-1 "), std::string::npos) << stage("fight", later);

    const std::string passage = "wall " + std::to_string(FIXTURE_DUNGEON_PASSAGE_SEG) + "." +
                                std::to_string(FIXTURE_DUNGEON_PASSAGE_SIDE) + ": ";
    EXPECT_NE(log.find(std::string("Message: ") + FIXTURE_DUNGEON_MESSAGE), std::string::npos)
        << stage("trigger", "no message");
    EXPECT_NE(line_of(c, passage, won).find("type 4 "), std::string::npos)
        << stage("trigger", "the trap opens the passage: " + line_of(c, passage, won));

    size_t lower = out.find(std::string("Warping to ") + FIXTURE_LOWER_FILE + ", Segment " +
                            std::to_string(FIXTURE_LOWER_SEG) + ".\n");
    EXPECT_NE(lower, std::string::npos) << stage("warp down", "no warp line");
    EXPECT_NE(line_of(c, "quest: level " + std::to_string(FIXTURE_LOWER_LEVEL + 1) + " seg 0 ", won), "")
        << stage("warp down", "not in L05");

    std::string back_line = "quest: level " + std::to_string(FIXTURE_DUNGEON_LEVEL + 1) + " seg " +
                            std::to_string(FIXTURE_DUNGEON_RETURN) + " ";
    size_t back = 0;
    ASSERT_NE(line_of(c, back_line, won, &back), "") << stage("warp back", "not in L04's cube 2") << c.substr(won);
    EXPECT_NE(out.find("Restoring TEMP3.LVL."), std::string::npos) << stage("warp back", "L04's state not restored");
    const std::string kobold = line_of(c, "obj " + std::to_string(FIXTURE_DUNGEON_KOBOLD) + ": ", back);
    EXPECT_NE(kobold.find(" hp 0 "), std::string::npos) << stage("warp back", "the kobold stays beaten: " + kobold);
    EXPECT_NE(line_of(c, passage, back).find("type 4 "), std::string::npos)
        << stage("warp back", "the opened passage stays open: " + line_of(c, passage, back));
    // Leaving a level closes its doors: the door is closed again.
    EXPECT_NE(line_of(c, door, back).find("type 2 flags 0x0 state 0"), std::string::npos)
        << stage("warp back", "the door closed by the warp: " + line_of(c, door, back));

    EXPECT_NE(log.find("Front end: wrote SG3.SG: 'Tarla', "), std::string::npos) << stage("save", "no slot written");
    for (const playthrough_shot &s : Playthrough_shots[0])
        EXPECT_NE(out.find(std::string("Wrote ") + s.file + " ("), std::string::npos) << stage(s.stage, "no picture");
}

void check_run2(const Play &one, const Play &two, const GameDir &t)
{
    ASSERT_EQ(two.r.status, 0) << stage("quit", "run 2's status") << two.r.err;
    const std::string &log = two.log;
    size_t loaded = log.find("Front end: loaded ");
    ASSERT_NE(loaded, std::string::npos) << stage("load", "no load") << log;
    EXPECT_NE(line_of(log, "Front end: loaded ").find("SG3.SG: 'Tarla', in a level, level 4, "), std::string::npos)
        << stage("load", line_of(log, "Front end: loaded "));
    EXPECT_NE(log.find("Level loaded: L04.LVL", loaded), std::string::npos) << stage("load", "L04 not loaded");
    // Every object of the saved level comes back (its effects are not saved).
    EXPECT_EQ(two.r.out.find("STATE: killing object"), std::string::npos)
        << stage("load", line_of(two.r.out, "STATE: killing object"));
    // The loaded picture shows the living game: the hit points under the
    // portrait as the saved picture shows them, not the death's.
    ppm_image saved = ppm_read((t.dir / "cwd" / Playthrough_shots[0].back().file).string());
    ppm_image shown = ppm_read((t.dir / "cwd" / Playthrough_shots[1][2].file).string());
    EXPECT_TRUE(saved.w == 640 && shown.w == 640) << stage("load", "the pictures");
    int differ = 0;
    for (int y = 150; y < 175 && saved.w == 640 && shown.w == 640; y++)
        for (int x = 10; x < 110; x++)
            differ += std::memcmp(saved.at(x, y), shown.at(x, y), 3) != 0;
    EXPECT_EQ(differ, 0) << stage("load", "the hit points of the loaded picture");
    // Run 1 logs each value last after its return to L04 (around the
    // save), run 2 first after the load.
    for (const std::string &key : state_keys()) {
        std::string want = last_line_of(one.chars, key), got = line_of(two.chars, key);
        EXPECT_NE(want, "") << stage("save", "no " + key);
        EXPECT_EQ(got, want) << stage("load", "as saved");
    }
    size_t dies = log.find("Player dies on level 4");
    ASSERT_NE(dies, std::string::npos) << stage("death", "no death") << log;
    size_t left = log.find("Front end: death picture left (frame ", dies);
    EXPECT_NE(left, std::string::npos) << stage("death", "the death picture") << log;
    EXPECT_NE(log.find("Menu: \"Death Menu", dies), std::string::npos) << stage("death menu", "not shown") << log;
    EXPECT_NE(log.find("Session end: normal exit"), std::string::npos) << stage("quit", "the script's quit");
    for (const playthrough_shot &s : Playthrough_shots[1])
        EXPECT_NE(two.r.out.find(std::string("Wrote ") + s.file + " ("), std::string::npos)
            << stage(s.stage, "no picture");
    EXPECT_TRUE(fs::exists(t.dir / "user" / "SG3.SG")) << stage("save", "the slot file");
}

} // namespace

TEST(Playthrough, TwoRunsFromTheTitlePlayTheFixtureGameThroughSaveLoadAndDeath)
{
    GameDir t("tarven-playthrough");
    const std::vector<std::pair<std::string, std::string>> env = {{"TARVEN_NO_GL", "1"}};
    Play one = play(t, 1, {}, env);
    check_run1(one);
    if (HasFatalFailure())
        return;
    Play two = play(t, 2, {}, env);
    check_run2(one, two, t);
}

// The first run on the OpenGL path (offscreen, the smallest render scale)
// passes every stage's checks up to the save: the same state (the pictures
// may differ). The second run on it is `scripts/playthrough --gl`'s: both
// runs take minutes on a software driver.
TEST(Playthrough, TheOpenGLPathEndsInTheSameState)
{
    GameDir t("tarven-playthrough-gl");
    Play one = play(t, 1, {"-renderscale", "half"}, {});
    ASSERT_NE(one.log.find("GPU renderer available: yes"), std::string::npos) << one.log;
    check_run1(one);
}
