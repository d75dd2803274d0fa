// The release check: the JSON reader on lists written by python's json
// module, versions, the pick of a release, the address rule, the state file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/setups/run_log.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/upd_release.h"

namespace {

// A JSON text made by python from a Python expression.
std::string py_json(const std::string &expr, const std::string &dir)
{
    // The expression is pasted in as Python source, so Python resolves the escapes in it first and
    // json.dumps then writes its own. The unnamed stream is destroyed at the end of its statement,
    // which closes the file before python3 reads it.
    std::string script = dir + "/make.py";
    std::ofstream(script) << "import json, sys\nsys.stdout.write(json.dumps(" << expr << "))\n";
    std::string out;
    // An EXPECT, since the fatal ASSERT forms of gtest need a function that returns void.
    EXPECT_EQ(tools_run("python3 " + script, &out), 0);
    return out;
}

// 64 characters is the length of a SHA-256 in hex, so a hex digit as c gives a well-formed digest.
std::string hex64(char c)
{
    return std::string(64, c);
}

// One release of the list as a python dict.
std::string rel(const std::string &tag, bool pre = false, bool draft = false, const std::string &asset = "")
{
    // The file name carries the version without the v of the tag: v1.1 gives
    // tarven-zol-1.1-linux-x86_64.tar.gz. A given asset replaces the whole name, which makes a
    // release without a file for the platform.
    std::string name = asset.empty() ? "tarven-zol-" + (tag[0] == 'v' ? tag.substr(1) : tag) + "-linux-x86_64.tar.gz"
                                     : asset;
    return "{'tag_name': '" + tag + "', 'html_url': 'https://example.org/r/" + tag +
           "', 'draft': " + (draft ? "True" : "False") + ", 'prerelease': " + (pre ? "True" : "False") +
           ", 'assets': [{'name': '" + name + "', 'browser_download_url': 'https://example.org/d/" + name +
           "', 'size': 1234, 'digest': 'sha256:" + hex64('a') + "'}]}";
}

// The directory goes in the destructor, so it is also removed when a failed ASSERT leaves the test
// early.
struct Tmp {
    std::string path = tools_temp_dir("upd");
    ~Tmp() { tools_remove(path); }
};

TEST(UpdJson, StringsAsPythonWritesThem)
{
    Tmp t;
    // Escapes python writes: quotes, backslashes, controls as \n and \u00XX,
    // non-ASCII as \uXXXX and a pair of surrogates for a code point above U+FFFF.
    std::string json = py_json("[{'tag_name': 'v1\"\\\\\\n\\x01\\u00e9\\u20ac\\U0001F409', 'assets': []}]", t.path);
    // Room for two, so that a second release read by mistake would show in the count.
    release_info r[2];
    ASSERT_EQ(upd_parse_releases(json.c_str(), r, 2), 1);
    // The last four bytes are U+1F409. Python writes it as the pair d83d, dc09, and the reader has
    // to join the two halves into one code point before it encodes UTF-8.
    EXPECT_STREQ(r[0].tag, "v1\"\\\n\x01\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x89");
    // The version is the tag without its leading v; the rest stays as it is, even where it is no
    // valid version.
    EXPECT_STREQ(r[0].version, "1\"\\\n\x01\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x89");

    // A lone surrogate is kept as three bytes; a value longer than its field is cut.
    json_scanner js;
    char out[8];
    upd_json_init(&js, "\"\\ud800x\"");
    ASSERT_EQ(upd_json_string(&js, out, sizeof out), 1);
    EXPECT_STREQ(out, "\xED\xA0\x80x");
    upd_json_init(&js, "\"abcdefghijk\" ,");
    // Seven characters and the closing zero fill the eight bytes. A cut still counts as success,
    // and the scanner must end behind the closing quote or the next token would start inside the
    // string.
    ASSERT_EQ(upd_json_string(&js, out, sizeof out), 1);
    EXPECT_STREQ(out, "abcdefg");
    EXPECT_EQ(*js.p, ' '); // the rest of the string was still read
}

TEST(UpdJson, SyntaxErrors)
{
    const char *const bad[] = {
        "",                            // no array
        "{}",                          // not an array
        "[",                           // unclosed
        "[{\"tag_name\": \"1.0\"}",    // unclosed array
        "[{\"tag_name\" \"1.0\"}]",    // no colon
        "[{\"tag_name\": \"1.0\",}]",  // trailing comma
        "[{\"tag_name\": \"a\\qb\"}]", // unknown escape
        "[{\"tag_name\": \"\\u12\"}]", // short \u
        "[{\"tag_name\": \"abc}]",     // no closing quote
        "[{\"x\": @}]",                // no value
        "[{}] x",                      // text after the list
        "[1, 2]",                      // elements that are no objects
    };
    for (const char *text : bad) {
        release_info r[2];
        EXPECT_EQ(upd_parse_releases(text, r, 2), -1) << text;
    }
    release_info r[2];
    // An empty list is a success with 0 releases, which callers must keep apart from the -1 of a
    // syntax error. Blanks around and inside the brackets are allowed.
    EXPECT_EQ(upd_parse_releases(" [ ] ", r, 2), 0);
}

TEST(UpdJson, NestingDeeperThan64IsAnError)
{
    // The brackets sit in a value beside the tag, so the depth has to be counted in values that
    // are merely passed over as well. The list and the release object add two levels: 62 + 2 = 64
    // is read, 63 + 2 = 65 is refused.
    auto nested = [](int depth) {
        std::string s = "[{\"tag_name\": \"1.1\", \"x\": ";
        s += std::string((size_t)depth, '[') + std::string((size_t)depth, ']') + "}]";
        return s;
    };
    release_info r[1];
    EXPECT_EQ(upd_parse_releases(nested(62).c_str(), r, 1), 1); // 64 levels with the list and the release
    EXPECT_EQ(upd_parse_releases(nested(63).c_str(), r, 1), -1);
    EXPECT_EQ(upd_parse_releases(nested(100000).c_str(), r, 1), -1); // and no deep recursion
}

TEST(UpdJson, ReleaseFieldsAndDigests)
{
    Tmp t;
    // The comprehension makes 5 + 15 = 20 assets. The first digest is good but in upper case; the
    // next four are one digit short, not hex, of another algorithm and null. Asset i has the size
    // 5 + i, which tells later which ones were kept.
    std::string json = py_json(
        "[{'tag_name': None, 'html_url': 'https://x/1', 'draft': 'true', 'prerelease': True, 'body': {'a': [1, 2]},"
        "  'assets': [{'name': 'n%d' % i, 'size': 5 + i, 'digest': d} for i, d in enumerate(["
        "    'sha256:' + 'AB' * 32, 'sha256:' + 'a' * 63, 'sha256:' + 'g' * 64, 'md5:' + 'a' * 64, None]"
        "    + ['sha256:' + 'c' * 64] * 15)]}]",
        t.path);
    release_info r[1];
    ASSERT_EQ(upd_parse_releases(json.c_str(), r, 1), 1);
    // A null where a text is expected leaves the field empty and does not spoil the list.
    EXPECT_STREQ(r[0].tag, "");
    EXPECT_STREQ(r[0].html_url, "https://x/1");
    EXPECT_EQ(r[0].draft, 0u); // only the token true counts
    EXPECT_EQ(r[0].prerelease, 1u);
    ASSERT_EQ(r[0].n_assets, 16); // 20 assets, the first 16 kept
    std::string ab;
    for (int i = 0; i < 32; i++)
        ab += "ab";
    EXPECT_EQ(std::string(r[0].assets[0].sha256), ab); // upper case stored in lower case
    // A digest that cannot be used becomes an empty string, the same state as no digest;
    // upd_install refuses such an asset with code 3.
    for (int i = 1; i <= 4; i++)
        EXPECT_STREQ(r[0].assets[i].sha256, "") << i;
    EXPECT_EQ(r[0].assets[15].size, 20);
    EXPECT_STREQ(r[0].assets[15].name, "n15");
}

// Capacity: later releases are read (and checked) but dropped.
TEST(UpdJson, ReleasesBeyondTheCapacity)
{
    std::string json = "[";
    for (int i = 0; i < 5; i++)
        json += std::string(i ? "," : "") + "{\"tag_name\": \"1." + std::to_string(i) + "\"}";
    release_info r[3];
    // The first three are kept in list order, 1.0 to 1.2, and the result is the number stored, not
    // the five read.
    EXPECT_EQ(upd_parse_releases((json + "]").c_str(), r, 3), 3);
    EXPECT_STREQ(r[2].version, "1.2");
    // The sixth element is broken and lies past the capacity, yet the whole list is refused: being
    // dropped does not exempt a release from the syntax check.
    EXPECT_EQ(upd_parse_releases((json + ",{]").c_str(), r, 3), -1);
}

TEST(UpdVersion, ParseAndCompare)
{
    // One to four numbers after an optional v of either case, then perhaps alpha, beta or rc with
    // a number, joined by a dot or directly. A null second argument asks for the yes or no alone.
    const char *const valid[] = {"1.0",      "2.1.3",     "v2.1.3",  "V1",        "1.2-beta",
                                 "1.2-rc.2", "1.2.beta3", "1.2.3.4", "1000000.0", "1.0-alpha"};
    for (const char *v : valid)
        EXPECT_EQ(upd_version_parse(v, nullptr), 1) << v;
    // 1000001 is one above the largest number taken. Blanks, empty parts, a fifth part and letters
    // after the pre-release number make the text no version.
    const char *const invalid[] = {"",          "v",        "x1.0",     "1.",   "1..2", "1.2.3.4.5", "1000001",
                                   "1.2-gamma", "1.2-rc.x", "1.2-rc2x", "1.2 ", "1,2",  "vv1"};
    for (const char *v : invalid)
        EXPECT_EQ(upd_version_parse(v, nullptr), 0) << v;

    // Numbers compare by value, so 1.10 is above 1.9, and missing parts count as zero. A
    // pre-release ranks below its release, in the order alpha, beta, rc. A text that is no version
    // ranks below a valid one, and two such texts are equal.
    struct {
        const char *a, *b;
        int cmp;
    } cases[] = {
        {"1.2", "1.2.0.0", 0},      {"1.2-rc9", "1.2", -1},
        {"1.10", "1.9", 1},         {"1.2-alpha", "1.2-beta", -1},
        {"1.2-beta", "1.2-rc", -1}, {"1.2-rc.1", "1.2-rc.2", -1},
        {"v1.1", "1.1.0", 0},       {"2.0", "nonsense", 1},
        {"nonsense", "2.0", -1},    {"x", "y", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(upd_version_cmp(c.a, c.b), c.cmp) << c.a << " vs " << c.b;
    EXPECT_EQ(upd_version_is_pre("1.2-beta"), 1);
    EXPECT_EQ(upd_version_is_pre("1.2"), 0);
    // The text is not a valid version, so it is not a pre-release either, although it begins like
    // one.
    EXPECT_EQ(upd_version_is_pre("1.2-betax"), 0);
}

TEST(UpdPick, WhichReleaseIsOffered)
{
    Tmp t;
    std::string json = py_json("[" + rel("1.3", false, false, "other.tar.gz") + "," + rel("v1.1") + "," +
                                   rel("1.2-beta", true) + "," + rel("1.5", false, true) + "," + rel("1.1.0") + "]",
                               t.path);
    release_info r[8];
    int n = upd_parse_releases(json.c_str(), r, 8);
    ASSERT_EQ(n, 5);
    // The last two arguments are whether pre-releases count and a wanted version, null for the
    // newest.
    const release_info *p = upd_pick(r, n, "1.0", UPD_PLATFORM_LINUX, 0, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->tag, "v1.1"); // of equal versions the first; 1.3 lacks its asset, 1.5 is a draft
    // With pre-releases allowed 1.2-beta wins over 1.1; 1.3 and 1.5 stay out for the same reasons
    // as before.
    p = upd_pick(r, n, "1.0", UPD_PLATFORM_LINUX, 1, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->version, "1.2-beta");
    // The newest release that qualifies is 1.1, older than the installed 1.2, so nothing is
    // offered.
    EXPECT_EQ(upd_pick(r, n, "1.2", UPD_PLATFORM_LINUX, 0, nullptr), nullptr);
    // The list holds no file with the Windows name, which is built on another pattern (see
    // upd_asset_name below).
    EXPECT_EQ(upd_pick(r, n, "1.0", UPD_PLATFORM_WINDOWS, 1, nullptr), nullptr);
    p = upd_pick(r, n, "1.0", UPD_PLATFORM_LINUX, 0, "1.1");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->tag, "v1.1");
    p = upd_pick(r, n, "9.0", UPD_PLATFORM_LINUX, 0, "1.2-beta"); // a wanted version: pre-releases and older too
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->tag, "1.2-beta");
    // Asking for a version by name lifts the age and pre-release rules, but the release still
    // needs its file for the platform.
    EXPECT_EQ(upd_pick(r, n, "1.0", UPD_PLATFORM_LINUX, 0, "1.3"), nullptr);

    std::string drafts = py_json("[" + rel("2.0", false, true) + "]", t.path);
    n = upd_parse_releases(drafts.c_str(), r, 8);
    // Allowing pre-releases does not let a draft through.
    EXPECT_EQ(upd_pick(r, n, "1.0", UPD_PLATFORM_LINUX, 1, nullptr), nullptr);
    char name[128];
    upd_asset_name(UPD_PLATFORM_WINDOWS, "1.1", name, sizeof name);
    EXPECT_STREQ(name, "tarven-zol-setup-1.1.exe");
}

TEST(UpdUrl, AddressRule)
{
    // Plain http is taken for the local machine alone, and its name must end at a colon or slash:
    // a test of the prefix would accept localhostx. Text before an @ is user information, so in
    // the case with :1@ the real host is the name after it. The scheme is compared in lower case.
    struct {
        const char *url;
        int ok;
    } cases[] = {
        {"https://example.org/x", 1},
        {"https://example.org:8443/", 1},
        {"https://h", 1},
        {"http://127.0.0.1:8000/", 1},
        {"http://localhost/", 1},
        {"http://127.0.0.1/m", 1},
        {"https://", 0},
        {"http://127.0.0.1", 0}, // neither ':' nor '/' after the host
        {"http://127.0.0.1:1@host.example/", 0},
        {"http://127.0.0.1.evil.example/", 0},
        {"http://localhostx/", 0},
        {"http://example.org/", 0},
        {"https://user@example.org/", 0},
        {"https://user:pw@example.org/", 0},
        {"https://example.org:/", 0},
        {"https://exa mple.org/", 0},
        {"https://example.org/a b", 0},
        {"https://example.org\\@evil/", 0},
        {"ftp://example.org/", 0},
        {"HTTPS://example.org/", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(upd_url_ok(c.url), c.ok) << c.url;
    EXPECT_EQ(upd_url_ok(nullptr), 0);
}

TEST(UpdState, FileAndDueTest)
{
    Tmp t;
    std::string path = t.path + "/launcher.cfg";
    upd_state st;
    // The file does not exist yet. Reading it gives the defaults, checks on and no last check, so
    // a first start has a check due.
    upd_state_read(path.c_str(), &st);
    EXPECT_EQ(st.check_updates, 1);
    EXPECT_EQ(st.last_check, 0);
    // Longer than the field, which keeps 511 characters and the closing zero. Latest stands after
    // this line in the file to show that reading goes on at the next real line.
    std::string long_page(2000, 'p');
    std::ofstream(path) << "CheckUpdates=0\nOther=1\nLastCheck=1700000000\nLatestPage=" << long_page
                        << "\nLatest=1.2\n";
    upd_state_read(path.c_str(), &st);
    EXPECT_EQ(st.check_updates, 0);
    EXPECT_EQ(st.last_check, 1700000000);
    EXPECT_STREQ(st.latest, "1.2"); // the overlong line's rest made no line of its own
    EXPECT_EQ(strlen(st.latest_page), 511u);
    st.check_updates = 1;
    // Writing puts out the four known keys in a fixed order, whatever the order read; the unknown
    // key Other is lost.
    ASSERT_EQ(upd_state_write(path.c_str(), &st), 1);
    EXPECT_EQ(read_text(path),
              "CheckUpdates=1\nLastCheck=1700000000\nLatest=1.2\nLatestPage=" + long_page.substr(0, 511) + "\n");

    // A check is due again after 86400 seconds, one day: at 87399 not yet, at 87400 yes. A time
    // before the last check (999) counts as due, or a clock set back would hold off checks until
    // it caught up. With checks switched off the time does not matter.
    upd_state due = {1, 1000, "", ""};
    EXPECT_EQ(upd_check_due(&due, 1000 + 86399), 0);
    EXPECT_EQ(upd_check_due(&due, 1000 + 86400), 1);
    EXPECT_EQ(upd_check_due(&due, 999), 1);
    due.check_updates = 0;
    EXPECT_EQ(upd_check_due(&due, 1000 + 86400), 0);
}

// The check and the install through callbacks that stand for the network.
struct FakeNet {
    // The user pointer of upd_ops leads here and the callbacks cast it back, so this object has to
    // outlive the calls made with those ops.
    std::string list;
    bool fetch_ok = true;
    std::string body; // what a download writes
    int runs = 0;
    std::string run_path, run_args;
};

int fake_fetch(void *user, const char *, char **text, size_t *len)
{
    FakeNet *f = (FakeNet *)user;
    // On failure text and len stay unset, so the caller may not use them.
    if (!f->fetch_ok)
        return 0;
    *text = (char *)malloc(f->list.size() + 1);
    // The closing zero is copied too but not counted in len. The buffer comes from malloc and
    // passes to the caller; nothing here keeps or frees it.
    memcpy(*text, f->list.c_str(), f->list.size() + 1);
    *len = f->list.size();
    return 1;
}

int fake_download(void *user, const char *, const char *path)
{
    FakeNet *f = (FakeNet *)user;
    // Binary mode keeps the bytes as they are, so size and digest match the body. The download
    // reports success for a short body as well, which leaves it to upd_install to notice.
    std::ofstream(path, std::ios::binary) << f->body;
    return 1;
}

int fake_run(void *user, const char *path, const char *args)
{
    FakeNet *f = (FakeNet *)user;
    f->runs++;
    f->run_path = path;
    f->run_args = args;
    return 1;
}

TEST(UpdCheck, ResultsAndMessages)
{
    FakeNet net;
    upd_ops ops = {&net, fake_fetch, fake_download, fake_run};
    update_result r;
    // The fake network would answer here, so this message shows that the address is refused before
    // the fetch. Code 2 is a check that failed, 0 one that ran.
    EXPECT_EQ(upd_check(&ops, "http://example.org/releases", "1.0", 1, 0, nullptr, &r), 2);
    EXPECT_STREQ(r.message, "The address of the releases is not https: http://example.org/releases");
    net.fetch_ok = false;
    EXPECT_EQ(upd_check(&ops, "https://example.org/r", "1.0", 1, 0, nullptr, &r), 2);
    EXPECT_STREQ(r.message, "The list of the releases cannot be read (https://example.org/r).");
    net.fetch_ok = true;
    net.list = "[{]";
    EXPECT_EQ(upd_check(&ops, "https://example.org/r", "1.0", 1, 0, nullptr, &r), 2);
    EXPECT_STREQ(r.message, "The list of the releases is not valid.");
    net.list = "[]";
    EXPECT_EQ(upd_check(&ops, "https://example.org/r", "1.0", 1, 0, nullptr, &r), 0);
    EXPECT_EQ(r.found, 0u);
}

TEST(UpdInstall, ChecksBeforeItRuns)
{
    Tmp t;
    FakeNet net;
    upd_ops ops = {&net, fake_fetch, fake_download, fake_run};
    update_result r;
    // The result is filled by hand instead of by upd_check. Zeroing leaves the digest empty, which
    // is the first case below.
    memset(&r, 0, sizeof r);
    r.found = 1;
    strcpy(r.release.version, "1.1");
    strcpy(r.setup.name, "tarven-zol-1.1-linux-x86_64.tar.gz");
    strcpy(r.setup.url, "https://example.org/a.tar.gz");
    net.body = "the release";
    r.setup.size = (int64_t)net.body.size();
    std::string dest = t.path + "/setup";
    char msg[512];

    // No digest: nothing is downloaded.
    EXPECT_EQ(upd_install(&ops, &r, dest.c_str(), "/X", msg, sizeof msg), 3);
    EXPECT_STREQ(msg, "The release 1.1 has no SHA-256 for tarven-zol-1.1-linux-x86_64.tar.gz: it cannot be checked, "
                      "so it is not installed.");
    // Taken from the full body before it is shortened, so it stays the digest of the good file.
    // With it in place the next call gets as far as the address rule.
    std::string sha = tools_sha256(std::vector<uint8_t>(net.body.begin(), net.body.end()));
    strcpy(r.setup.sha256, sha.c_str());
    strcpy(r.setup.url, "http://example.org/a.tar.gz");
    EXPECT_EQ(upd_install(&ops, &r, dest.c_str(), "/X", msg, sizeof msg), 3);
    EXPECT_STREQ(msg, "The address of tarven-zol-1.1-linux-x86_64.tar.gz is not https.");
    strcpy(r.setup.url, "https://example.org/a.tar.gz");

    // One byte short: code 4, the part file gone, nothing run.
    net.body = "the releas";
    EXPECT_EQ(upd_install(&ops, &r, dest.c_str(), "/X", msg, sizeof msg), 4);
    EXPECT_NE(std::string(msg).find("is damaged or not the file of the release (size 10,"), std::string::npos) << msg;
    // The download goes to the name with .part first; a file that fails the check may be left
    // under neither name.
    EXPECT_FALSE(std::filesystem::exists(dest + ".part"));
    EXPECT_FALSE(std::filesystem::exists(dest));
    EXPECT_EQ(net.runs, 0);

    net.body = "the release";
    // The same destination again: the failed attempt does not block a new one. The arguments reach
    // the run callback as one string, blank included.
    EXPECT_EQ(upd_install(&ops, &r, dest.c_str(), "/X a", msg, sizeof msg), 0);
    EXPECT_EQ(net.runs, 1);
    // The file is run under its final name, so it was moved from the part file before the start.
    EXPECT_EQ(net.run_path, dest);
    EXPECT_EQ(net.run_args, "/X a");
    EXPECT_EQ(tools_sha256(read_file(dest)), sha);
}

} // namespace
