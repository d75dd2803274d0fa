// tarven-launcher end to end: its window in English and Spanish against
// checked-in pictures, input as SDL events from a script, the settings it
// writes, the programs it starts and the daily release check through a fake
// content manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/guards/file_limit.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/tools_support.h"

namespace {

const std::string Built = TARVEN_BIN_DIR;

// The fake content manager: records its arguments; for update-check it
// prints the INSTALLED line, then its answer, then 9000 bytes of other lines.
std::string fake_content(const std::string &answer)
{
    return "#!/bin/sh\n"
           "echo \"$*\" >> \"$TARVEN_TEST_MARKS/content.txt\"\n"
           "case \" $* \" in *\" update-check \"*)\n"
           "  echo 'INSTALLED 1.0'\n"
           "  printf '%s\\n' '" +
           answer +
           "'\n"
           "  yes 'INFO another line of the content manager' | head -c 9000\n"
           "esac\n"
           "exit 0\n";
}

const char Fake_game[] = "#!/bin/sh\necho \"cwd=$(pwd) args=$*\" > \"$TARVEN_TEST_MARKS/game.txt\"\n";

struct Launcher {
    std::string root = make_temp_dir("launcher");
    std::string install = root + "/install", user = root + "/user";

    Launcher()
    {
        mkdir(install.c_str(), 0755);
        mkdir(user.c_str(), 0755);
        tools_run("cp '" + Built + "/tarven-launcher' '" + Built + "/DejaVuSans.ttf' '" + install + "/'");
    }
    ~Launcher() { tools_remove(root); }

    void write(const std::string &path, const std::string &text, bool exec = false) const
    {
        std::ofstream(path, std::ios::binary) << text;
        if (exec)
            chmod(path.c_str(), 0755);
    }
    std::string read(const std::string &path) const { return read_text(path); }
    // What a program that the launcher starts without waiting for it writes
    // into the marks file `name`: waited for (at most 60 s; on a busy
    // machine the program may start after the launcher ended) until it
    // holds a whole line.
    std::string mark(const std::string &name) const
    {
        std::string text;
        for (int i = 0; i < 1200; i++) {
            text = read(root + "/" + name);
            if (!text.empty() && text.back() == '\n')
                break;
            usleep(50000);
        }
        return text;
    }

    // Runs the launcher with the script; its exit status.
    int run(const std::string &script, const std::string &args = "", const std::string &env = "") const
    {
        write(root + "/script.txt", script);
        std::string cmd = "cd '" + root + "' && env --default-signal=XFSZ TARVEN_UI_SCRIPT='" + root +
                          "/script.txt' TARVEN_TEST_MARKS='" + root + "' " + env + " timeout -s KILL 120 '" + install +
                          "/tarven-launcher' --userdir '" + user + "' " + args + " > '" + root + "/out.txt' 2>&1";
        return tools_run(cmd);
    }
    std::vector<uint8_t> shot(const std::string &name) const { return read_file(root + "/" + name); }
};

void picture_check(const std::vector<uint8_t> &got, const std::string &name)
{
    ASSERT_FALSE(got.empty()) << name << " was not written";
    std::string path = std::string(TARVEN_SOURCE_DIR) + "/tests/pictures/" + name;
    const char *regen = std::getenv("TARVEN_REGEN");
    if (regen && *regen == '1') {
        write_file(path, got);
        return;
    }
    if (got != read_file(path)) {
        std::string out = Built + "/tests/" + name;
        write_file(out, got);
        ADD_FAILURE() << name << " differs from the checked-in picture; this run's picture is " << out;
    }
}

const char No_check[] = "CheckUpdates=0\nLastCheck=0\nLatest=\nLatestPage=\n";

} // namespace

TEST(Launcher, WindowInEnglishWithTheReleaseNotice)
{
    Launcher l;
    l.write(l.user + "/launcher.cfg", "CheckUpdates=0\nLastCheck=0\nLatest=1.2\nLatestPage=-\n");
    EXPECT_EQ(l.run("shot en.ppm\n"), 0) << l.read(l.root + "/out.txt");
    picture_check(l.shot("en.ppm"), "launcher_en.ppm");
    EXPECT_FALSE(std::ifstream(l.user + "/tarven.cfg").good()) << "nothing changed, nothing written";
}

TEST(Launcher, WindowInSpanishWithTheSoftwareRendererAndAFailedStart)
{
    // Play without a game beside the launcher: the error box, and the
    // launcher stays; the rows after the fourth Graphics row are greyed.
    Launcher l;
    l.write(l.user + "/launcher.cfg", No_check);
    l.write(l.user + "/tarven.cfg", "Language=es\nGpuRenderer=0\n");
    EXPECT_EQ(l.run("key alt+j\nshot es.ppm\nkey return\nclose\n"), 0) << l.read(l.root + "/out.txt");
    picture_check(l.shot("es.ppm"), "launcher_es.ppm");
}

TEST(Launcher, PlaySavesTheChangedSettingsKeepingTheControlLinesAndStartsTheGame)
{
    Launcher l;
    l.write(l.user + "/launcher.cfg", No_check);
    l.write(l.user + "/tarven.cfg", "KeyForward=17\nImprovedPhysics=1\nKeyBack=31\n");
    l.write(l.install + "/tarven", Fake_game, true);
    // The first control has the focus: Space switches "Improved physics" off.
    EXPECT_EQ(l.run("key space\nkey alt+p\n"), 0) << l.read(l.root + "/out.txt");
    std::vector<std::string> lines = split_lines(l.read(l.user + "/tarven.cfg"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "KeyForward=17");
    EXPECT_EQ(lines[1], "ImprovedPhysics=0");
    EXPECT_EQ(lines[2], "KeyBack=31");
    EXPECT_EQ(lines.back(), "Language=en");
    EXPECT_EQ(l.mark("game.txt"), "cwd=" + l.install + " args=\n") << "from the install folder, no arguments";
}

TEST(Launcher, SwitchingToSpanishChangesTheTextsAndCloseWritesTheLanguage)
{
    Launcher l;
    l.write(l.user + "/launcher.cfg", No_check);
    // The language list at (96, 608); Down and Enter in its open list pick Español.
    EXPECT_EQ(l.run("click 150 619\nkey down\nkey return\nshot after.ppm\nkey alt+c\n"), 0)
        << l.read(l.root + "/out.txt");
    std::string cfg = l.read(l.user + "/tarven.cfg");
    EXPECT_NE(cfg.find("\nLanguage=es\n"), std::string::npos) << cfg;
    // The window shows Spanish at once: the same picture as a start in Spanish.
    Launcher l2;
    l2.write(l2.user + "/launcher.cfg", No_check);
    l2.write(l2.user + "/tarven.cfg", "Language=es\n");
    EXPECT_EQ(l2.run("click 150 619\nkey escape\nshot start.ppm\n"), 0);
    std::vector<uint8_t> a = l.shot("after.ppm"), b = l2.shot("start.ppm");
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the texts switch without a restart";
}

TEST(Launcher, TheDailyCheckReadsTheContentManagersAnswerThroughAPipe)
{
    int64_t now = (int64_t)std::time(nullptr);
    struct row {
        const char *name;
        std::string state; // launcher.cfg before, "" for none
        std::string answer;
        bool runs;
        std::string latest, page;
    } rows[] = {
        {"release", "", "RELEASE 1.2 https://example.test/releases/1.2", true, "1.2",
         "https://example.test/releases/1.2"},
        {"release without a page", "", "RELEASE 1.3 -", true, "1.3", ""},
        {"no update", "CheckUpdates=1\nLastCheck=0\nLatest=1.1\nLatestPage=p\n", "NOUPDATE", true, "", ""},
        {"no answer", "CheckUpdates=1\nLastCheck=0\nLatest=1.1\nLatestPage=p\n", "WHATEVER", true, "1.1", "p"},
        {"checks off", "CheckUpdates=0\nLastCheck=0\nLatest=\nLatestPage=\n", "NOUPDATE", false, "", ""},
        {"checked an hour ago", "CheckUpdates=1\nLastCheck=" + std::to_string(now - 3600) + "\nLatest=\nLatestPage=\n",
         "NOUPDATE", false, "", ""},
        {"last check in the future",
         "CheckUpdates=1\nLastCheck=" + std::to_string(now + 100000) + "\nLatest=\nLatestPage=\n", "NOUPDATE", true, "",
         ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        Launcher l;
        if (!r.state.empty())
            l.write(l.user + "/launcher.cfg", r.state);
        l.write(l.install + "/tarven-content", fake_content(r.answer), true);
        std::string script = r.runs ? "reports 1\nshot after.ppm\n" : "";
        EXPECT_EQ(l.run(script + "close\n", "--releases http://127.0.0.1:9/releases.json"), 0)
            << l.read(l.root + "/out.txt");
        std::string calls = l.read(l.root + "/content.txt");
        if (!r.runs) {
            EXPECT_EQ(calls, "");
            continue;
        }
        EXPECT_EQ(calls, "--releases http://127.0.0.1:9/releases.json update-check\n");
        std::string cfg = l.read(l.user + "/launcher.cfg");
        EXPECT_NE(cfg.find("\nLatest=" + r.latest + "\n"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("\nLatestPage=" + r.page + "\n"), std::string::npos) << cfg;
        // The notice line and its button, as on a start that knew of 1.2.
        if (r.latest == "1.2") {
            std::vector<uint8_t> got = l.shot("after.ppm");
            std::vector<uint8_t> want = read_file(std::string(TARVEN_SOURCE_DIR) + "/tests/pictures/launcher_en.ppm");
            // The notice's line left of its button (whose focus mark depends
            // on when it appeared).
            const size_t head = 15, row = 780 * 3;
            ASSERT_EQ(got.size(), want.size());
            bool same = true;
            for (size_t y = 40; y < 72; y++)
                same = same && std::equal(got.begin() + head + y * row, got.begin() + head + y * row + 640 * 3,
                                          want.begin() + head + y * row);
            EXPECT_TRUE(same) << "the notice shows once the answer arrived";
        }
        bool answered = r.answer != "WHATEVER";
        EXPECT_EQ(cfg.find("LastCheck=0\n") == std::string::npos, answered) << "only an answer records the time";
    }
}

TEST(Launcher, TheNoticesButtonAndCheckForUpdatesStartTheContentWindow)
{
    Launcher l;
    l.write(l.user + "/launcher.cfg", No_check);
    l.write(l.user + "/tarven.cfg", "Language=es\n");
    l.write(l.install + "/tarven-content", fake_content("RELEASE 1.4 -"), true);
    // Spanish: "Buscar act&ualizaciones".
    EXPECT_EQ(l.run("key alt+u\nclose\n", "--releases https://example.test/r.json"), 0);
    EXPECT_EQ(l.mark("content.txt"), "--lang es --releases https://example.test/r.json\n");

    Launcher n;
    n.write(n.user + "/launcher.cfg", "CheckUpdates=0\nLastCheck=0\nLatest=1.4\nLatestPage=-\n");
    n.write(n.install + "/tarven-content", fake_content("NOUPDATE"), true);
    // "&Update..." of the notice comes first in the order of the letters.
    EXPECT_EQ(n.run("key alt+u\nclose\n"), 0);
    EXPECT_EQ(n.mark("content.txt"), "--lang en\n");
}

TEST(Launcher, ShowsItsWindowUnderX)
{
    if (tools_run("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup-deps installs xvfb)";
    Launcher l;
    l.write(l.user + "/launcher.cfg", "CheckUpdates=0\nLastCheck=0\nLatest=1.2\nLatestPage=-\n");
    l.write(l.root + "/script.txt", "shot x11.ppm\n");
    // The X libraries that SDL loads and unloads again leave blocks the leak
    // checker cannot name, so it stays off for this run.
    std::string cmd = "cd '" + l.root + "' && env SDL_VIDEO_DRIVER=x11 ASAN_OPTIONS=detect_leaks=0 TARVEN_UI_SCRIPT='" +
                      l.root + "/script.txt' timeout -s KILL 120 " + tools_xvfb_run() + " '" + l.install +
                      "/tarven-launcher' --userdir '" + l.user + "' > '" + l.root + "/out.txt' 2>&1";
    EXPECT_EQ(tools_run(cmd), 0) << l.read(l.root + "/out.txt");
    picture_check(l.shot("x11.ppm"), "launcher_en.ppm");
}

TEST(Launcher, SettingsThatCannotBeWrittenShowABoxBeforeTheLauncherCloses)
{
    Launcher l;
    l.write(l.root + "/file", "not a folder");
    std::string user = l.root + "/file/user";
    l.write(l.root + "/script.txt", "key space\nkey alt+c\nshot box.ppm\nkey return\n");
    std::string cmd = "cd '" + l.root + "' && env TARVEN_UI_SCRIPT='" + l.root + "/script.txt' timeout -s KILL 120 '" +
                      l.install + "/tarven-launcher' --userdir '" + user + "' > '" + l.root + "/out.txt' 2>&1";
    EXPECT_EQ(tools_run(cmd), 0) << l.read(l.root + "/out.txt");
    EXPECT_FALSE(l.shot("box.ppm").empty()) << "the launcher was still open with its box";
    EXPECT_FALSE(std::ifstream(user + "/tarven.cfg").good());

    // A file size limit (as a full disk): the write fails, the old file
    // stays, and the launcher answers its box and closes instead of being
    // ended by the limit's signal.
    Launcher f;
    f.write(f.user + "/launcher.cfg", No_check);
    f.write(f.user + "/tarven.cfg", "Crouch=1\n");
    int status;
    {
        FileSizeLimit limit(64);
        status = f.run("key space\nkey alt+c\nkey return\n");
    }
    EXPECT_EQ(status, 0) << f.read(f.root + "/out.txt");
    EXPECT_EQ(f.read(f.user + "/tarven.cfg"), "Crouch=1\n");
}

TEST(Launcher, RunsFromItsInstallFolderWithTheFontBesideIt)
{
    Launcher l;
    std::string prefix = l.root + "/prefix";
    ASSERT_EQ(tools_run("cmake --install '" + Built + "' --prefix '" + prefix + "' > /dev/null 2>&1"), 0);
    ASSERT_TRUE(std::ifstream(prefix + "/DejaVuSans.ttf").good());
    l.write(l.user + "/launcher.cfg", "CheckUpdates=0\nLastCheck=0\nLatest=1.2\nLatestPage=-\n");
    l.write(l.root + "/script.txt", "shot installed.ppm\n");
    std::string cmd = "cd '" + l.root + "' && env TARVEN_UI_SCRIPT='" + l.root + "/script.txt' timeout -s KILL 120 '" +
                      prefix + "/tarven-launcher' --userdir '" + l.user + "' > '" + l.root + "/out.txt' 2>&1";
    EXPECT_EQ(tools_run(cmd), 0) << l.read(l.root + "/out.txt");
    picture_check(l.shot("installed.ppm"), "launcher_en.ppm");
}
