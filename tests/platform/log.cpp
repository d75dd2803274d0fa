// The run log: line format, naming, retention, the previous-session note and
// SDL's forwarded messages.
#include "platform/plat.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/setups/run_log.h"

// Drives the plat_log functions inside a temporary directory and checks the files they leave
// behind. A typical test opens the log, copies plat_log_path into a string, writes messages,
// closes, then splits the file into lines, with timed_body stripping the time prefix. Index 0 is
// the session start, index 1 the log's own path and the last line the session end, so the first
// message sits at index 2 unless a note about an earlier run takes that place. The open log is
// state of the whole process, which is why a test that opens it also closes it before reading.
static std::vector<std::string> list_dir(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes text.size() bytes, so embedded NUL bytes reach the file too. The stream closes on return,
// which means the seeded file is complete before plat_log_open looks at it.
static void write_file(const std::string &path, const std::string &text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// The body of a timed line ("[%9.3f] text"), or "?" when the prefix is wrong.
static std::string timed_body(const std::string &line)
{
    // The pattern alone would accept a prefix of another width, so the caller's check of line[10]
    // pins the bracket: "[" plus nine characters puts "]" at index 10 and the text at index 12.
    // The length test comes first to keep line[10] in range. An indented further line has a space
    // there and yields "?".
    static const std::regex re(R"(^\[ *[0-9]+\.[0-9]{3}\] (.*)$)");
    std::smatch m;
    if (line.size() < 12 || line[10] != ']' || !std::regex_match(line, m, re))
        return "?";
    return m[1];
}

TEST(PlatLog, LinesAreTimedAndFurtherLinesIndented)
{
    std::string dir = make_temp_dir("log");
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    EXPECT_EQ(plat_log_open(dir.c_str(), 20), 1); // already open
    std::string path = plat_log_path();
    // Neither this empty message nor the lone newline after it adds a line, as the total of nine
    // below shows.
    plat_log("%s", "");
    plat_log("\n");
    plat_log("a\r\nb");
    // The empty first line is dropped but still counts as the first, so "after empty" comes out
    // indented by 12 spaces instead of timed.
    plat_log("\nafter empty\nsecond\n");
    plat_log("one %d", 42);
    // One message is cut at 2047 characters: of these 3000, the last 953 are lost.
    std::string long_text(3000, 'x');
    plat_log("%s", long_text.c_str());
    plat_log_close(nullptr);
    plat_log("not written");

    std::vector<std::string> lines = split_lines(read_text(path));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(timed_body(lines[0]).substr(0, 15), "Session start: ");
    EXPECT_EQ(timed_body(lines[1]), "Log file: " + path);
    EXPECT_EQ(timed_body(lines[2]), "a");
    EXPECT_EQ(lines[3], "            b");
    EXPECT_EQ(lines[4], "            after empty");
    EXPECT_EQ(lines[5], "            second");
    EXPECT_EQ(timed_body(lines[6]), "one 42");
    EXPECT_EQ(timed_body(lines[7]), std::string(2047, 'x'));
    EXPECT_EQ(timed_body(lines[8]), "Session end: normal");
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"(.*Session start: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d \(local time\)$)")));
    EXPECT_TRUE(std::regex_match(path, std::regex(dir + R"(/tarven-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.log)")));
    remove_tree(dir);
}

TEST(PlatLog, OpeningFailsWithoutUsableDirectory)
{
    // A null, empty, overlong or uncreatable directory returns 0, and none of these attempts may
    // leave a log open.
    EXPECT_EQ(plat_log_open(nullptr, 20), 0);
    EXPECT_EQ(plat_log_open("", 20), 0);
    EXPECT_EQ(plat_log_open(std::string(521, 'a').c_str(), 20), 0);
    EXPECT_EQ(plat_log_open("/proc/no-such/logs", 20), 0);
    EXPECT_EQ(plat_log_is_open(), 0);
}

TEST(PlatLog, TwentyFirstRunKeepsTwentyLogsAndDropsOldestDump)
{
    std::string dir = make_temp_dir("log");
    // Twenty old logs plus the one opened below make 21, one over the limit of 20. The oldest by
    // name, ending in 00, has to go together with the dump of the same stem, while the dump of run
    // 01 and the unrelated text file stay.
    for (int i = 0; i < 20; i++) {
        char name[64];
        snprintf(name, sizeof name, "/tarven-2001-01-01_00-00-%02d.log", i);
        write_file(dir + name, "Session end: normal\n");
    }
    write_file(dir + "/tarven-2001-01-01_00-00-00.dmp", "dump");
    write_file(dir + "/tarven-2001-01-01_00-00-01.dmp", "dump");
    write_file(dir + "/other.txt", "kept");
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    plat_log_close("normal exit");
    std::vector<std::string> names = list_dir(dir);
    int logs = 0;
    for (const std::string &n : names)
        logs += n.size() > 4 && n.substr(n.size() - 4) == ".log";
    EXPECT_EQ(logs, 20);
    EXPECT_EQ(std::count(names.begin(), names.end(), "tarven-2001-01-01_00-00-00.log"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "tarven-2001-01-01_00-00-00.dmp"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "tarven-2001-01-01_00-00-01.dmp"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "other.txt"), 1);
    remove_tree(dir);
}

TEST(PlatLog, SecondRunInTheSameSecondGetsNumberSuffix)
{
    std::string dir = make_temp_dir("log");
    // The clock may tick between the two opens, so the pair is tried up to five times. A try
    // counts only if the second name without its last six characters ("_2.log") equals the first
    // without ".log". After a tick the two stems differ, and the loop goes round again.
    for (int attempt = 0; attempt < 5; attempt++) {
        ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
        std::string first = plat_log_path();
        plat_log_close(nullptr);
        ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
        std::string second = plat_log_path();
        // The dump shares the log's stem, number suffix included, so the two files of one run can
        // be matched by name.
        EXPECT_EQ(std::string(plat_dump_path()), second.substr(0, second.size() - 4) + ".dmp");
        plat_log_close(nullptr);
        if (first.substr(0, first.size() - 4) == second.substr(0, second.size() - 6)) {
            EXPECT_EQ(second.substr(second.size() - 6), "_2.log");
            remove_tree(dir);
            return;
        }
    }
    remove_tree(dir);
    FAIL() << "the two opens never fell in one second";
}

struct PreviousCase {
    const char *previous;
    const char *note; // expected start of the note, "" for none
};

TEST(PlatLog, PreviousSessionWithoutEndLineIsNoted)
{
    const PreviousCase cases[] = {
        {"[    0.000] Session start\n[    1.000] Session end: normal exit\n", ""},
        {"[    0.000] Session start\n[    0.500] CRASH: unhandled exception in thread 1\n",
         "Note: the previous session (tarven-2001-01-01_00-00-00.log) ended with a crash."},
        {"[    0.000] Session start\n",
         "Note: the previous session (tarven-2001-01-01_00-00-00.log) did not end cleanly: its log has no end line. "
         "The program was stopped, the system stopped, or the game still runs."},
    };
    // Each case gets its own directory, so the seeded log is the sole candidate for the previous
    // session. A clean end adds no note, which moves the session end up to index 2.
    for (const PreviousCase &c : cases) {
        std::string dir = make_temp_dir("log");
        write_file(dir + "/tarven-2001-01-01_00-00-00.log", c.previous);
        ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
        std::string path = plat_log_path();
        plat_log_close(nullptr);
        std::vector<std::string> lines = split_lines(read_text(path));
        ASSERT_GE(lines.size(), 3u);
        if (c.note[0])
            EXPECT_EQ(timed_body(lines[2]), c.note);
        else
            EXPECT_EQ(timed_body(lines[2]), "Session end: normal");
        remove_tree(dir);
    }
}

TEST(PlatLog, EndLineBeyondTheLast8192BytesIsNotSeen)
{
    std::string dir = make_temp_dir("log");
    // The end line takes 20 bytes and the file 9022, so the last 8192 bytes begin at offset 830,
    // among the z characters. The end line is therefore out of reach and the session is noted as
    // if it had none. The NUL byte puts binary data inside the part that is read.
    std::string text = "Session end: normal\n" + std::string(9000, 'z') + std::string(1, '\0') + "\n";
    write_file(dir + "/tarven-2001-01-01_00-00-00.log", text);
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    std::string path = plat_log_path();
    plat_log_close(nullptr);
    std::vector<std::string> lines = split_lines(read_text(path));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(timed_body(lines[2]).substr(0, 42), "Note: the previous session (tarven-2001-01");
    remove_tree(dir);
}

TEST(PlatLog, SdlMessagesAreForwardedWithTheirPriority)
{
    std::string dir = make_temp_dir("log");
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    std::string path = plat_log_path();
    SDL_Log("hello %d", 7);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "bad");
    plat_log_close("exit after an error");
    // Closing also ends the forwarding into this file: the five lines are two at the start, two
    // messages and the end.
    SDL_Log("after close");
    std::vector<std::string> lines = split_lines(read_text(path));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(timed_body(lines[2]), "SDL info: hello 7");
    EXPECT_EQ(timed_body(lines[3]), "SDL error: bad");
    EXPECT_EQ(timed_body(lines[4]), "Session end: exit after an error");
    remove_tree(dir);
}

TEST(PlatLog, ErrorsGoToStandardErrorAlways)
{
    // No log is open yet, so this part shows that standard error does not depend on one. A missing
    // final newline is added, and one already present is not doubled.
    testing::internal::CaptureStderr();
    plat_log_error("GPU: no gl%s", "Foo");
    plat_log_error("ends\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GPU: no glFoo\nends\n");
    std::string dir = make_temp_dir("log");
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    std::string path = plat_log_path();
    testing::internal::CaptureStderr();
    plat_log_error("into both");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "into both\n");
    plat_log_close(nullptr);
    EXPECT_EQ(timed_body(split_lines(read_text(path))[2]), "into both");
    remove_tree(dir);
}

TEST(PlatLog, SystemLinesNameTheMachine)
{
    std::string dir = make_temp_dir("log");
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    std::string path = plat_log_path();
    plat_log_system();
    plat_log_close(nullptr);
    std::vector<std::string> lines = split_lines(read_text(path));
    // Three lines come from plat_log_system, between the two opening lines and the session end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(timed_body(lines[2]).substr(0, 14), "System: Linux ");
    EXPECT_TRUE(std::regex_match(timed_body(lines[3]), std::regex(R"(CPU: \S.*\S, \d+ logical cores, \d+ MB memory)")));
    EXPECT_TRUE(std::regex_match(timed_body(lines[4]), std::regex(R"(SDL: 3\.\d+\.\d+ \(.*\))")));
    remove_tree(dir);
}

TEST(PlatLog, WritersOnSeveralThreadsNeverMixTheirLines)
{
    std::string dir = make_temp_dir("log");
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    std::string path = plat_log_path();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([t] {
            for (int i = 0; i < 300; i++) {
                // Every third message goes through SDL, so the forwarding path competes with
                // direct calls. Per thread that gives 100 single-line messages and 200 of two
                // lines.
                if (i % 3 == 0)
                    SDL_Log("thread %d message %d", t, i);
                else
                    plat_log("thread %d message %d\nsecond line %d", t, i, i);
            }
        });
    // All writers must finish before the log closes, since messages sent after the close are not
    // written and the line count would fall short.
    for (std::thread &th : threads)
        th.join();
    plat_log_close(nullptr);
    std::vector<std::string> lines = split_lines(read_text(path));
    ASSERT_EQ(lines.size(), 3u + 4 * 300 + 4 * 200);
    static const std::regex timed(R"(^(SDL info: )?thread [0-3] message [0-9]+$)");
    static const std::regex cont(R"(^            second line [0-9]+$)");
    for (size_t i = 2; i + 1 < lines.size(); i++) {
        bool ok = std::regex_match(timed_body(lines[i]), timed) || std::regex_match(lines[i], cont);
        ASSERT_TRUE(ok) << lines[i];
        if (std::regex_match(lines[i], cont)) {
            // Right after the first line of its own message.
            std::string n = lines[i].substr(24);
            std::string prev = timed_body(lines[i - 1]);
            ASSERT_EQ(prev.substr(prev.size() - n.size() - 8), "message " + n) << lines[i];
        }
    }
    remove_tree(dir);
}
