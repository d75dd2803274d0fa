// tarven-content's release check, program update and Update all against a
// release list and archives served on 127.0.0.1; python's tarfile writes the
// release archives.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/content_support.h"
#include "tests/support/writers/tools_support.h"

namespace {

const std::string Program = TARVEN_CONTENT_EXE;

struct UpdateSetup {
    std::string work = tools_temp_dir("update");
    std::string srv = work + "/srv", root = work + "/root", tmp = work + "/tmp";
    ContentServer server;
    UpdateSetup()
    {
        tools_run("mkdir -p " + srv + " " + root + " " + tmp);
        EXPECT_TRUE(server.start(srv, work));
    }
    ~UpdateSetup()
    {
        server.stop();
        tools_remove(work);
    }
    // A release archive of python's tarfile from (name, text) members; kind
    // "dir" members are folders, "sym" a symbolic link.
    std::vector<uint8_t> archive(const std::string &file, const std::vector<std::pair<std::string, std::string>> &m,
                                 const std::string &kind = "")
    {
        std::string py = work + "/tar.py";
        std::ofstream f(py);
        f << "import io, tarfile, sys\nt = tarfile.open(sys.argv[1], 'w:gz', format=tarfile.PAX_FORMAT)\n";
        for (const auto &x : m) {
            f << "i = tarfile.TarInfo("
              << "'" << x.first << "')\n";
            if (kind == "sym" && x.second == "@link") {
                f << "i.type = tarfile.SYMTYPE\ni.linkname = '/etc'\nt.addfile(i)\n";
            } else if (x.second == "@dir") {
                f << "i.type = tarfile.DIRTYPE\nt.addfile(i)\n";
            } else {
                f << "d = b'" << x.second << "'\ni.size = len(d)\nt.addfile(i, io.BytesIO(d))\n";
            }
        }
        f << "t.close()\n";
        f.close();
        EXPECT_EQ(tools_run("python3 " + py + " " + srv + "/" + file), 0);
        return read_file(srv + "/" + file);
    }
    // The release list with one release of that version and archive (size and
    // digest as given, or as served).
    void releases(const std::string &json) { write_file(srv + "/releases.json", text_bytes(json)); }
    std::string release_json(const std::string &tag, const std::string &file, const std::vector<uint8_t> &data,
                             bool pre = false, int64_t size = -1)
    {
        std::string v = tag[0] == 'v' ? tag.substr(1) : tag;
        std::string name = "tarven-zol-" + v + "-linux-x86_64.tar.gz";
        return "{\"tag_name\": \"" + tag + "\", \"html_url\": \"https://example.org/r/" + v +
               "\", \"prerelease\": " + (pre ? "true" : "false") + ", \"assets\": [{\"name\": \"" + name +
               "\", \"browser_download_url\": \"" + server.url(file) +
               "\", \"size\": " + std::to_string(size >= 0 ? size : (int64_t)data.size()) +
               ", \"digest\": \"sha256:" + tools_sha256(data) + "\"}]}";
    }
    ContentRun run(const std::string &args, bool releases_url = true)
    {
        std::string rel = releases_url ? " --releases " + server.url("releases.json") : "";
        return content_run(Program, "--root " + root + " --url " + server.url() + rel + " " + args, "TMPDIR=" + tmp);
    }
    std::string log() const { return tmp + "/TARVEN-ZOL-update/setup.log"; }
    // Waits (at most 20 s) until the updater's log holds the text.
    bool wait_log(const std::string &text) const
    {
        for (int i = 0; i < 400; i++) {
            if (file_text(log()).find(text) != std::string::npos)
                return true;
            struct timespec ts = {0, 50 * 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
        return false;
    }
};

TEST(ContentRelease, UpdateCheck)
{
    UpdateSetup s;
    std::vector<uint8_t> a = s.archive("a.tar.gz", {{"x.txt", "x"}});
    s.releases("[" + s.release_json("v1.2-beta", "a.tar.gz", a, true) + "," + s.release_json("1.1", "a.tar.gz", a) +
               "]");
    std::string size = std::to_string(a.size());
    ContentRun r = s.run("update-check");
    EXPECT_EQ(r.code, 0) << r.text();
    ASSERT_EQ(r.lines.size(), 2u) << r.text();
    EXPECT_EQ(r.lines[0], "INSTALLED 1.0");
    EXPECT_EQ(r.lines[1], "RELEASE 1.1 https://example.org/r/1.1 tarven-zol-1.1-linux-x86_64.tar.gz " + size);
    r = s.run("update-check --pre");
    EXPECT_EQ(r.lines[1],
              "RELEASE 1.2-beta https://example.org/r/1.2-beta tarven-zol-1.2-beta-linux-x86_64.tar.gz " + size);
    r = content_run(Program,
                    "--pre --root " + s.root + " --releases " + s.server.url("releases.json") + " update-check");
    EXPECT_EQ(r.lines[1].rfind("RELEASE 1.2-beta ", 0), 0u);

    s.releases("[]");
    r = s.run("update-check");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text(), "INSTALLED 1.0\nNOUPDATE\n");
    r = s.run("update-program --version 1.1");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.lines.back(), "ERROR: There is no release 1.1 with a setup program for Linux.");

    struct {
        std::string list;
        std::string releases;
        int code;
        std::string error;
    } fails[] = {
        {"[{]", "", 2, "ERROR: The list of the releases is not valid."},
        {"", "--releases http://127.0.0.1:1@other.host/", 2,
         "ERROR: The address of the releases is not https: http://127.0.0.1:1@other.host/"},
        {"", "--releases " + s.server.url("missing.json"), 2,
         "ERROR: The list of the releases cannot be read (" + s.server.url("missing.json") +
             "). The server answered 404 for " + s.server.url("missing.json") + "."},
    };
    for (const auto &f : fails) {
        s.releases(f.list);
        r = content_run(Program, "--root " + s.root + " " + f.releases + " update-check");
        if (f.releases.empty())
            r = s.run("update-check");
        EXPECT_EQ(r.code, f.code) << r.text();
        EXPECT_EQ(r.count("ERROR: "), 1) << r.text();
        EXPECT_EQ(r.lines.back(), f.error);
    }
    r = s.run("update-check", false);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.text(), "INSTALLED 1.0\nERROR: No address of the releases (releases_url in content.ini).\n");
}

TEST(ContentRelease, UpdateProgramUnpacksOverTheInstallation)
{
    UpdateSetup s;
    write_file(s.root + "/tarven.txt", text_bytes("old program"));
    write_file(s.root + "/keep.cfg", text_bytes("settings"));
    // A stale file of an earlier run in the update folder goes first.
    write_file(s.tmp + "/TARVEN-ZOL-update/stale", text_bytes("x"));
    std::vector<uint8_t> a = s.archive("rel.tar.gz", {{"./", "@dir"},
                                                      {"tarven.txt", "new program"},
                                                      {"data", "@dir"},
                                                      {"data/readme.txt", "read me"},
                                                      {std::string(120, 'n') + "/long.txt", "long name"}});
    s.releases("[" + s.release_json("1.1", "rel.tar.gz", a) + "]");
    // A stand-in launcher that leaves a mark when it is started.
    write_file(s.root + "/tarven-launcher", text_bytes("#!/bin/sh\necho started > \"$(dirname \"$0\")/launched\"\n"));
    chmod((s.root + "/tarven-launcher").c_str(), 0755);

    ContentRun r = s.run("update-program");
    EXPECT_EQ(r.code, 0) << r.text();
    EXPECT_EQ(r.lines[0], "INSTALLED 1.0");
    EXPECT_EQ(r.lines[1].rfind("RELEASE 1.1 ", 0), 0u);
    EXPECT_TRUE(r.has("PROGRESS 0 Downloading TARVEN-ZOL 1.1"));
    EXPECT_TRUE(r.has("INFO the setup program of 1.1 runs (SHA-256 " + tools_sha256(a) + ")")) << r.text();
    EXPECT_FALSE(path_exists(s.tmp + "/TARVEN-ZOL-update/stale"));
    ASSERT_TRUE(s.wait_log("The update is installed.")) << file_text(s.log());
    EXPECT_EQ(file_text(s.root + "/tarven.txt"), "new program");
    EXPECT_EQ(file_text(s.root + "/data/readme.txt"), "read me");
    EXPECT_EQ(file_text(s.root + "/" + std::string(120, 'n') + "/long.txt"), "long name");
    EXPECT_EQ(file_text(s.root + "/keep.cfg"), "settings");
    EXPECT_TRUE(s.wait_log("Started " + s.root + "/tarven-launcher"));
    for (int i = 0; i < 200 && !path_exists(s.root + "/launched"); i++) {
        struct timespec ts = {0, 50 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
    EXPECT_TRUE(path_exists(s.root + "/launched"));
}

TEST(ContentRelease, UpdateProgramRefusals)
{
    UpdateSetup s;
    std::vector<uint8_t> good = s.archive("good.tar.gz", {{"a.txt", "a"}});
    struct {
        std::vector<std::pair<std::string, std::string>> members;
        std::string kind;
        std::string error;
    } archives[] = {
        {{{"a.txt", "a"}, {"../escape.txt", "out"}}, "", "ERROR: Cannot start "},
        {{{"/abs.txt", "out"}}, "", "ERROR: Cannot start "},
        {{{"a.txt", "a"}, {"link", "@link"}}, "sym", "ERROR: Cannot start "},
    };
    for (const auto &c : archives) {
        std::vector<uint8_t> a = s.archive("bad.tar.gz", c.members, c.kind);
        s.releases("[" + s.release_json("1.1", "bad.tar.gz", a) + "]");
        ContentRun r = s.run("update-program --no-launcher");
        EXPECT_EQ(r.code, 5) << r.text();
        EXPECT_EQ(r.lines.back().rfind(c.error, 0), 0u) << r.text();
        EXPECT_NE(r.lines.back().find("refused"), std::string::npos) << r.text();
        EXPECT_FALSE(path_exists(s.root + "/a.txt"));
        EXPECT_FALSE(path_exists(s.work + "/escape.txt"));
    }
    // One byte short of the release's size: damaged, deleted, not run.
    s.releases("[" + s.release_json("1.1", "good.tar.gz", good, false, (int64_t)good.size() + 1) + "]");
    ContentRun r = s.run("update-program");
    EXPECT_EQ(r.code, 4) << r.text();
    EXPECT_NE(r.lines.back().find("is damaged or not the file of the release"), std::string::npos) << r.text();
    EXPECT_FALSE(path_exists(s.tmp + "/TARVEN-ZOL-update/tarven-zol-1.1-linux-x86_64.tar.gz.part"));
    EXPECT_FALSE(path_exists(s.tmp + "/TARVEN-ZOL-update/tarven-zol-1.1-linux-x86_64.tar.gz"));
}

TEST(ContentRelease, UpdateAll)
{
    UpdateSetup s;
    auto pack = [&](const std::string &name, const std::string &text) {
        std::vector<PackFile> files = {{name + "/f.txt", text_bytes(text)}};
        std::vector<uint8_t> zip = pack_build(files);
        write_file(s.srv + "/" + name + ".zip", zip);
        return zip;
    };
    std::vector<uint8_t> t1 = pack("textures", "t1"), m1 = pack("music", "m1"), d1 = pack("patch13", "d1");
    std::string manifest = manifest_line("textures", "1", "hd", "textures.zip", t1) +
                           manifest_line("music", "1", "hd", "music.zip", m1) +
                           manifest_line("patch13", "1", "data", "patch13.zip", d1);
    write_file(s.srv + "/manifest.txt", text_bytes(manifest));
    ASSERT_EQ(s.run("install textures music patch13").code, 0);

    ContentRun r = s.run("update-all", false);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.has("INFO the releases cannot be checked: only the packs")) << r.text();
    EXPECT_EQ(r.lines.back(), "INFO Everything is up to date.");
    EXPECT_EQ(r.count("ERROR: "), 0);

    // Version 2 of all three; the music pack's file is damaged on the server; a newer release exists.
    std::vector<uint8_t> t2 = pack("textures", "t2"), m2 = pack("music", "m2"), d2 = pack("patch13", "d2");
    std::vector<uint8_t> a = s.archive("rel.tar.gz", {{"x.txt", "x"}});
    s.releases("[" + s.release_json("1.1", "rel.tar.gz", a) + "]");
    std::string bad = manifest_line("music", "2", "hd", "music.zip", m2);
    bad.replace(bad.find(tools_sha256(m2)), 64, std::string(64, '0'));
    write_file(s.srv + "/manifest.txt", text_bytes(manifest_line("textures", "2", "hd", "textures.zip", t2) + bad +
                                                   manifest_line("patch13", "2", "data", "patch13.zip", d2)));
    r = s.run("update-all");
    EXPECT_EQ(r.code, 4) << r.text();
    EXPECT_EQ(r.lines.back(), "ERROR: Could not update: Replacement music (The download of music is damaged: SHA-256 " +
                                  tools_sha256(m2) + ", size " + std::to_string(m2.size()) + "; expected " +
                                  std::string(64, '0') + ", size " + std::to_string(m2.size()) +
                                  ".). The program is updated after the packs: click Update all again.");
    EXPECT_EQ(file_text(s.root + "/hd/textures/f.txt"), "t2");
    EXPECT_EQ(file_text(s.root + "/hd/music/f.txt"), "m1");
    EXPECT_EQ(file_text(s.root + "/data/patch13/f.txt"), "d1"); // data packs are not updated
    EXPECT_FALSE(path_exists(s.log()));                         // nor the program

    // Progress of two packs (in the name order of their records) fills the
    // bar in two halves.
    EXPECT_TRUE(r.has("PROGRESS 50 Downloading Replacement music: 0 of 0 MB")) << r.text();
    EXPECT_TRUE(r.has("PROGRESS 100 Installed Upscaled textures")) << r.text();
}

} // namespace
