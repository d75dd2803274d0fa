// The launcher's release-check state: launcher.cfg, the daily due test,
// the answer of the content manager's check, and the version order.
#include "tools/common/upd_answer.h"
#include "tools/common/upd_release.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/guards/file_limit.h"
#include "tests/support/setups/run_log.h"

TEST(UpdState, LauncherCfgReadsBackWhatWasWrittenAndKeepsTheOldFileOnFailure)
{
    std::string dir = make_temp_dir("updstate");
    std::string path = dir + "/launcher.cfg";
    // st has no set values here and the file does not exist yet, so the read itself must fill the
    // fields with the defaults.
    upd_state st;
    upd_state_read(path.c_str(), &st);
    EXPECT_EQ(st.check_updates, 1);
    EXPECT_EQ(st.last_check, 0);
    EXPECT_STREQ(st.latest, "");

    // Line ends are mixed, Latest has 100 characters and Other is an unknown key. The read accepts
    // both line ends, cuts Latest to 63 characters plus the terminator and passes over Other.
    std::ofstream(path) << "CheckUpdates=0\r\nLastCheck=1700000000\nLatest=" << std::string(100, 'v')
                        << "\nLatestPage=https://example.test/r\nOther=1\n";
    upd_state_read(path.c_str(), &st);
    EXPECT_EQ(st.check_updates, 0);
    EXPECT_EQ(st.last_check, 1700000000);
    EXPECT_EQ(std::string(st.latest), std::string(63, 'v'));
    EXPECT_STREQ(st.latest_page, "https://example.test/r");

    st.check_updates = 1;
    st.last_check = -5;
    snprintf(st.latest, sizeof st.latest, "1.2");
    snprintf(st.latest_page, sizeof st.latest_page, "https://example.test/1.2");
    ASSERT_EQ(upd_state_write(path.c_str(), &st), 1);
    // The whole text is compared: four keys in a fixed order. The old Other line is gone, so a
    // write replaces the file and does not merge with it.
    EXPECT_EQ(read_text(path), "CheckUpdates=1\nLastCheck=-5\nLatest=1.2\nLatestPage=https://example.test/1.2\n");
    upd_state back;
    upd_state_read(path.c_str(), &back);
    EXPECT_EQ(back.last_check, -5);
    EXPECT_STREQ(back.latest_page, "https://example.test/1.2");

    std::string before = read_text(path);
    {
        // The first line alone is longer than 10 bytes, so the write must fail. The inner block
        // ends the guard's life before the old text is compared.
        FileSizeLimit limit(10);
        EXPECT_EQ(upd_state_write(path.c_str(), &st), 0);
    }
    EXPECT_EQ(read_text(path), before);
    EXPECT_FALSE(std::ifstream(path + ".new").good());
    remove_tree(dir);
}

TEST(UpdState, ACheckIsDueOnceADay)
{
    // 86400 seconds after the last check is due, 86399 is not. A clock set back (999 after 1000)
    // is due too, but not with checks turned off. In the last row now - last does not fit in
    // int64_t, so a plain subtraction would overflow.
    struct row {
        int on;
        int64_t last, now;
        int due;
    } rows[] = {
        {1, 1000, 1000 + 86399, 0},   {1, 1000, 1000 + 86400, 1}, {1, 1000, 999, 1},
        {0, 1000, 1000 + 999999, 0},  {0, 5000, 10, 0},           {1, 0, 0, 0},
        {1, INT64_MIN, INT64_MAX, 1},
    };
    for (const row &r : rows) {
        upd_state st = {};
        st.check_updates = r.on;
        st.last_check = r.last;
        EXPECT_EQ(upd_check_due(&st, r.now), r.due) << r.on << " " << r.last << " " << r.now;
    }
}

TEST(UpdState, TheCheckAnswerIsTakenFromTheOutputLines)
{
    std::string filler;
    while (filler.size() < 9000)
        filler += "INFO something else the manager says\n";
    // Result 2 is a release, 1 is NOUPDATE, 0 is no usable answer. The last RELEASE line wins even
    // over a later NOUPDATE, and "-" stands for no page. A version of 64 characters has no room
    // for its terminator and is refused; 63 fit.
    struct row {
        std::string out;
        int result;
        const char *version, *page;
    } rows[] = {
        {"INSTALLED 1.0\nNOUPDATE\n", 1, "", ""},
        {"INSTALLED 1.0\r\nRELEASE 1.2 https://example.test/1.2\r\n", 2, "1.2", "https://example.test/1.2"},
        {"RELEASE 1.2 -\n", 2, "1.2", ""},
        {"RELEASE 1.1 a\nRELEASE 1.3 b\nNOUPDATE\n", 2, "1.3", "b"},
        {"RELEASE 1.2\n", 0, "", ""},
        {"RELEASE  1.2   p  extra\n", 2, "1.2", "p"},
        {"release 1.2 p\nNOUPDATE \n", 0, "", ""},
        {"RELEASE " + std::string(64, '9') + " p\n", 0, "", ""},
        {"RELEASE " + std::string(63, '9') + " " + std::string(600, 'p') + "\n", 2, "", ""},
        {"", 0, "", ""},
        {filler + "RELEASE 2.0 x\n", 0, "", ""}, // beyond what is read
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.out.substr(0, 60));
        char version[64], page[512];
        // The launcher reads at most 8191 bytes.
        size_t n = r.out.size() < 8191 ? r.out.size() : 8191;
        EXPECT_EQ(upd_read_check_output(r.out.data(), n, version, page), r.result);
        if (r.result == 2 && r.version[0]) {
            EXPECT_STREQ(version, r.version);
            EXPECT_STREQ(page, r.page);
        }
    }
    char version[64], page[512];
    // The page starts at 8160 + 1 + 12 = 8173, so 18 of its characters lie within the 8191 bytes
    // read. A last line without a line end still counts.
    std::string cut = std::string(8160, '#') + "\nRELEASE 1.5 https://example.test/long/page";
    ASSERT_EQ(upd_read_check_output(cut.data(), 8191, version, page), 2) << "cut in the page word";
    EXPECT_STREQ(version, "1.5");
    EXPECT_EQ(std::string(page), std::string("https://example.test/long/page").substr(0, 8191 - 8161 - 12));
    // An overlong page is cut to 511 characters, whereas an overlong version voids the line.
    std::string big = "RELEASE 1.0 " + std::string(600, 'p');
    ASSERT_EQ(upd_read_check_output(big.data(), big.size(), version, page), 2);
    EXPECT_EQ(std::string(page), std::string(511, 'p'));
}

TEST(UpdVersion, OrdersReleasesAndPreReleases)
{
    // Absent parts count as 0, and parts compare as numbers, so 1.10 is above 1.9. Text that is no
    // version ranks below one that is, and two such texts are equal.
    struct row {
        const char *a, *b;
        int cmp;
    } rows[] = {
        {"1.2", "1.2.0.0", 0},
        {"1.2-rc9", "1.2", -1},
        {"1.10", "1.9", 1},
        {"v2.1.3", "2.1.3", 0},
        {"1.2-beta", "1.2-alpha", 1},
        {"1.2-rc.2", "1.2-rc.1", 1},
        {"1.2.beta3", "1.2-beta.3", 0},
        {"2.0", "nonsense", 1},
        {"nonsense", "2.0", -1},
        {"x", "y", 0},
        {"1.2.3.4.5", "1", -1},
        {"1.0", "1.1", -1},
        {"1.2-", "1.2", -1},
        {"1000001", "1", -1},
        {"1.2-gamma", "1.2", -1},
    };
    for (const row &r : rows)
        EXPECT_EQ(upd_version_cmp(r.a, r.b), r.cmp) << r.a << " " << r.b;
    EXPECT_EQ(upd_version_is_pre("1.2-beta"), 1);
    EXPECT_EQ(upd_version_is_pre("1.2"), 0);
    EXPECT_EQ(upd_version_is_pre("1.2-beta-x"), 0);
}
