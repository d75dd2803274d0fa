// Scripted input (-fescript): the script file as it is read, what the
// commands feed to the platform input layer frame by frame, the keys that
// names and typed characters become, and game runs that a script drives
// and ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/key.h"
#include "engine/frontend/script.h"
#include "platform/plat.h"
#include "platform/plat_input.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/guards/scratch.h"

namespace {

// What the platform layer received, one entry an event, in order.
std::vector<std::string> Events;

void on_key(int code, int down)
{
    Events.push_back("k" + std::to_string(code) + (down ? "+" : "-"));
}
void on_text(uint32_t cp)
{
    Events.push_back("t" + std::to_string(cp));
}
void on_button(int button, int down)
{
    Events.push_back("b" + std::to_string(button) + (down ? "+" : "-"));
}
void on_motion(int dx, int dy, int x, int y)
{
    Events.push_back("m" + std::to_string(dx) + "," + std::to_string(dy) + "@" + std::to_string(x) + "," +
                     std::to_string(y));
}

std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &e : v)
        s += (s.empty() ? "" : " ") + e;
    return s;
}

class Fescript : public testing::Test {
protected:
    ScratchCwd cwd{"fescript"};

    void SetUp() override
    {
        script_reset();
        plat_set_key_handler(on_key);
        plat_set_text_handler(on_text);
        plat_set_mouse_handlers(on_button, on_motion);
        Events.clear();
    }
    void TearDown() override
    {
        plat_set_key_handler(nullptr);
        plat_set_text_handler(nullptr);
        plat_set_mouse_handlers(nullptr, nullptr);
        if (key_text_active())
            key_text_mode(0);
        script_reset();
        plat_mouse_wheel(); // the wheel steps a script sent and nothing read
        plat_quit_clear();  // a script's quit
        set_args({});
    }

    void load(const std::string &text)
    {
        std::ofstream("s.txt", std::ios::binary) << text;
        set_args({"-fescript", "s.txt"});
        script_load();
    }

    // The events of each of `frames` menu-feed frames.
    std::vector<std::string> feed(int frames)
    {
        std::vector<std::string> out;
        for (int i = 0; i < frames; i++) {
            Events.clear();
            zolfe_menu_script_frame();
            out.push_back(joined(Events));
        }
        return out;
    }
};

TEST_F(Fescript, ReadsLinesStrippedAndSplitsLongOnesWithoutCommentsOrBlanks)
{
    std::string long_line = "wait 1" + std::string(193, ' ') + "quit"; // 203 characters
    load("# a comment\n\nkey a\r\n   \nkey b\t \n" + long_line + "\n" + std::string(199, 'x') + "\n");
    std::vector<std::string> lines(Script_line, Script_line + Script_n);
    EXPECT_EQ(lines, (std::vector<std::string>{"key a", "key b\t", "wait 1", "quit", std::string(199, 'x')}));
    // The second load of the run reads nothing again.
    std::ofstream("s.txt") << "key c\n";
    script_load();
    EXPECT_EQ(Script_n, 5);
}

TEST_F(Fescript, TheSameFramesCommandsSetTheirState)
{
    load("gamekeys\nmove 7 8\nwheel 2\n");
    script_frame();
    EXPECT_EQ(Script_in_game, 1);
    EXPECT_EQ(Fe_mx, 7);
    EXPECT_EQ(Fe_my, 8);
    EXPECT_EQ(Script_pos, 3) << "all three lines ran in one frame";
}

TEST_F(Fescript, AMissingFileIsReportedAndLoadsNothing)
{
    testing::internal::CaptureStdout();
    load("");
    std::filesystem::remove("s.txt");
    script_reset();
    set_args({"-fescript", "s.txt"});
    script_load();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cannot open the script s.txt\n"), std::string::npos) << out;
    EXPECT_EQ(Script_n, 0);
    EXPECT_FALSE(script_active());
    EXPECT_EQ(zolfe_menu_script_frame(), 1);
}

struct feed_case {
    const char *name;
    const char *script;
    std::vector<std::string> frames; // the events of each menu-feed frame
    std::string out = "";            // the standard output they print
};

class FescriptFeed : public Fescript, public testing::WithParamInterface<feed_case> {};

TEST_P(FescriptFeed, SendsTheFramesEvents)
{
    const feed_case &c = GetParam();
    testing::internal::CaptureStdout();
    load(c.script);
    std::vector<std::string> got = feed((int)c.frames.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(got, c.frames);
}

const char *const A = "k30+ k30-", *const B = "k48+ k48-";

INSTANTIATE_TEST_SUITE_P(
    Cases, FescriptFeed,
    testing::Values(
        // A wait of 3 leaves two more frames without commands; 1 and 0 none.
        feed_case{"wait3", "key a\nwait 3\nkey b\n", {A, "", "", "", B}},
        feed_case{"wait1", "wait 1\nkey b\n", {"", B}}, feed_case{"wait0", "wait 0\nkey b\n", {"", B}},
        // These let the next line run in the same frame.
        feed_case{"sameframe",
                  "move 10 20\nhold f5 2\ngamekeys\nmousestate\nno such command\nkey a\nwait 1\nkey b\n",
                  {"k63+ " + std::string(A) + " m0,0@10,20", "", "k63- " + std::string(B)},
                  "Mousestate relative=0 immersive=0 x=0 y=0 menu=0\nScript: unknown command 'no such command'\n"},
        feed_case{"ctrl", "key ctrl-s\n", {"k29+ k31+ k31- k29-"}},
        feed_case{"names",
                  "key ESC\nkey esc\nkey f12\nkey ?\n",
                  {"k42+ k18+ k18- k42-", "k1+ k1-", "k88+ k88-", "k42+ k53+ k53- k42-"}},
        // A character a frame: shifted, plain, one no key types, several bytes.
        feed_case{"text", "text Ab\t\xff\xc3\xa9!\n", {"k42+ k30+ k30- k42-", B, "", "", "", "k42+ k2+ k2- k42-"}},
        // A click is down one frame; a press until the release.
        feed_case{"click",
                  "click 5 6\nrclick 1 2\npress 3 4\nkey a\nrelease\n",
                  {"b0+", "b0-", "b1+", "b1-", "b0+", A, "b0-"}},
        // Only the held key comes up when another hold takes its place.
        feed_case{"rehold", "hold up 5\nhold left 1\nwait 1\n", {"k200+ k200- k203+", "k203-", ""}}),
    [](const testing::TestParamInfo<feed_case> &i) { return std::string(i.param.name); });

TEST_F(Fescript, TheFramesKeyCarriesTheShiftAndControlBits)
{
    struct {
        const char *line;
        int key;
    } cases[] = {
        {"key ctrl-s", 0x1F | KEY_CTRLED},
        {"key CTRL-A", 0x1E | KEY_CTRLED},
        {"key ctrl-", 0x2E},
        {"text A", 0x1E | KEY_SHIFTED},
        {"text \xff", 0},
        {"text \xc3\xa9", 0},
        {"key up", 0xC8},
        {"KEY 1", 0x02},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        script_reset();
        load(std::string(c.line) + "\n");
        script_frame();
        EXPECT_EQ(Fe_key, c.key);
        EXPECT_EQ(Script_utf8[0], 0);
    }
}

TEST_F(Fescript, InTypedTextModeACharacterIsTypedText)
{
    key_text_mode(1);
    load("text \xc3\xa9z\n");
    EXPECT_EQ(feed(2), (std::vector<std::string>{"t233", "t122"}));
    // The front-end frame's delivery takes the typed key out of the buffer.
    script_reset();
    load("text q\n");
    script_frame();
    EXPECT_EQ(Fe_key, 0);
    script_text_deliver(0);
    EXPECT_EQ(Events.back(), "t113");
}

TEST_F(Fescript, UnknownLinesArePrintedAndQuitEndsTheFeed)
{
    testing::internal::CaptureStdout();
    load("jump 3 4\nquit\nkey a\n");
    EXPECT_EQ(zolfe_menu_script_frame(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Script: unknown command 'jump 3 4'\n");
    EXPECT_EQ(Fe_frame_count, 1);
    EXPECT_TRUE(script_active()); // the line after quit waits
}

TEST_F(Fescript, AWindowClickIsReleasedInTheNextFrame)
{
    load("winclick 12.5 7\n");
    script_frame();
    EXPECT_EQ(Script_win_up, 1);
    EXPECT_FLOAT_EQ(Script_win_x, 12.5f);
    EXPECT_FLOAT_EQ(Script_win_y, 7.0f);
    EXPECT_TRUE(script_active()) << "the release is still to send";
    script_frame();
    EXPECT_EQ(Script_win_up, 0);
    EXPECT_FALSE(script_active());
}

// ---- The game program driven by a script ----

GameResult run_script(const GameDir &t, const std::string &script, std::vector<std::string> args)
{
    std::ofstream(t.dir / "cwd" / "s.txt") << script;
    args.insert(args.begin(), {"-datadir", TARVEN_FIXTURE_DIR "/data", "-fescript", "s.txt"});
    return run_game_in(t.dir, args, {{"TARVEN_NO_GL", "1"}});
}

// The first and last positions of the walking log's MOVE lines.
bool move_ends(const std::string &log, double first[3], double last[3])
{
    int n = 0;
    for (const std::string &line : split_lines(log)) {
        int f;
        double tm, p[3];
        if (std::sscanf(line.c_str(), "MOVE %d t %lf pos %lf %lf %lf", &f, &tm, &p[0], &p[1], &p[2]) != 5)
            continue;
        for (int i = 0; i < 3; i++) {
            if (!n)
                first[i] = p[i];
            last[i] = p[i];
        }
        n++;
    }
    return n > 1;
}

TEST(FescriptGame, AHeldKeyWalksTheShotIsWrittenAndQuitEndsTheRun)
{
    GameDir t("tarven-fescript-walk");
    GameResult r = run_script(t, "hold up 40\nwait 50\nshot a.ppm\nquit\n",
                              {"-level", "GSINN", "-fixedfps", "60", "-movelog", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote a.ppm (menu frame "), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_TRUE(std::filesystem::file_size(t.dir / "cwd" / "a.ppm") > 0);
    double first[3], last[3];
    ASSERT_TRUE(move_ends(r.out, first, last)) << "no walking log";
    double moved = 0;
    for (int i = 0; i < 3; i++)
        moved += (last[i] - first[i]) * (last[i] - first[i]);
    EXPECT_GT(moved, 1.0) << "the player did not move";
}

TEST(FescriptGame, AScriptedQuitEndsTheTitle)
{
    GameDir t("tarven-fescript-title");
    GameResult r = run_script(t, "wait 3\nquit\n", {});
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
