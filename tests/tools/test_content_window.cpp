// tarven-content's window: the pack list against checked-in pictures in
// English and Spanish, input as SDL events from a script, the jobs it runs
// against a file server on 127.0.0.1, and once under X.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/content_support.h"
#include "tests/support/writers/tools_support.h"

namespace {

const std::string Program = TARVEN_CONTENT_EXE;
const std::string Built = TARVEN_BIN_DIR;

// Replaces the size field of a manifest line (the fifth).
std::string with_size(const std::string &line, const std::string &size)
{
    std::vector<std::string> f;
    size_t at = 0, tab;
    while ((tab = line.find('\t', at)) != std::string::npos) {
        f.push_back(line.substr(at, tab - at));
        at = tab + 1;
    }
    f.push_back(line.substr(at));
    f[4] = size;
    std::string out;
    for (size_t i = 0; i < f.size(); i++)
        out += (i ? "\t" : "") + f[i];
    return out;
}

// A served folder, an install folder, a server, and runs of the window
// with a script.
struct WindowSetup {
    std::string work = tools_temp_dir("content_window");
    std::string srv = work + "/srv", root = work + "/root", home = work + "/home";
    ContentServer server;
    std::string manifest;
    WindowSetup()
    {
        tools_run("mkdir -p " + srv + " " + root + " " + home);
        EXPECT_TRUE(server.start(srv, work));
    }
    ~WindowSetup()
    {
        server.stop();
        tools_remove(work);
    }
    void add_pack(const std::string &name, const std::string &version, const std::string &target,
                  const std::vector<PackFile> &files, const std::string &title, const std::string &file = "")
    {
        std::string f = file.empty() ? name + ".zip" : file;
        std::vector<uint8_t> zip = pack_build(files);
        write_file(srv + "/" + name + ".zip", zip);
        manifest += manifest_line(name, version, target, f, zip, title);
        write_file(srv + "/manifest.txt", text_bytes(manifest));
    }
    // A pack only listed, with the size field given.
    void add_listed(const std::string &name, const std::string &size, const std::string &title)
    {
        std::string line = manifest_line(name, "1.0", "hd", name + ".zip", text_bytes(name), title);
        manifest += with_size(line.substr(0, line.size() - 1), size) + "\n";
        write_file(srv + "/manifest.txt", text_bytes(manifest));
    }
    ContentRun console(const std::string &args)
    {
        return content_run(Program, "--root " + root + " --url " + server.url() + " " + args);
    }
    // Runs the window with the script; its exit status (the window's
    // output in out.txt).
    int window(const std::string &script, const std::string &args = "",
               const std::string &env = "SDL_VIDEO_DRIVER=offscreen", const std::string &url = "")
    {
        write_file(work + "/script.txt", text_bytes(script));
        std::string cmd = "cd '" + work + "' && env -u http_proxy -u https_proxy -u HTTP_PROXY -u HTTPS_PROXY " +
                          "-u all_proxy -u ALL_PROXY -u no_proxy -u NO_PROXY HOME='" + home + "' XDG_DATA_HOME='" +
                          home + "' TARVEN_UI_SCRIPT='" + work + "/script.txt' " + env + " timeout -s KILL 120 " +
                          Program + " --root '" + root + "' --url " + (url.empty() ? server.url() : url) + " " + args +
                          " > '" + work + "/out.txt' 2>&1";
        return tools_run(cmd);
    }
    std::string out() const { return file_text(work + "/out.txt"); }
    std::vector<uint8_t> shot(const std::string &name) const { return read_file(work + "/" + name); }
    std::string hd(const std::string &rel) const { return root + "/hd/" + rel; }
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

std::vector<PackFile> texture_files()
{
    return {{"textures/set1/a.png", text_bytes("picture a")}, {"textures/index.txt", text_bytes("set1\n")}};
}

std::vector<PackFile> model_files()
{
    return {{"models/ogre.pof", text_bytes("an ogre")}};
}

// Installed and up to date, an older version installed, packs of 2 MB,
// 1024 KB and no size, and the patch files (never listed, nor updated by
// Update all, though the server has another version).
void list_setup(WindowSetup &s)
{
    s.add_pack("textures", "2.0", "hd", texture_files(), "Upscaled textures");
    s.add_pack("models", "1.0", "hd", model_files(), "Smoother models");
    s.add_pack("patch13", "1.3", "data", {{"ZOL.WRP", text_bytes("warps")}}, "Patch 1.3 files");
    ContentRun r = s.console("install textures models patch13");
    ASSERT_EQ(r.code, 0) << r.text();
    s.manifest.clear();
    s.add_pack("textures", "2.0", "hd", texture_files(), "Upscaled textures");
    s.add_pack("models", "1.1", "hd", model_files(), "Smoother models");
    s.add_pack("patch13", "1.4", "data", {{"ZOL.WRP", text_bytes("warps")}}, "Patch 1.3 files");
    s.add_listed("music", "1572864", "Music in high quality");
    s.add_listed("voices", "1048575", "Spoken dialogue");
    s.add_listed("extras", "0", "Extras");
}

const int Done = 2; // the report of a job's end

} // namespace

TEST(ContentWindow, PackListInEnglish)
{
    // The second row selected: installed and up to date, so Install is
    // greyed and Remove and Check / repair are not.
    WindowSetup s;
    list_setup(s);
    EXPECT_EQ(s.window("wait 2 1\nkey down\nkey down\nshot en.ppm\n"), 0) << s.out();
    picture_check(s.shot("en.ppm"), "content_en.ppm");
}

TEST(ContentWindow, PackListInSpanishAndRemoveAfterTheQuestion)
{
    WindowSetup s;
    list_setup(s);
    ASSERT_TRUE(path_exists(s.hd("models/ogre.pof")));
    // The first row, "Quitar": its question, Yes, the job's end.
    EXPECT_EQ(
        s.window("wait 2 1\nkey down\nkey alt+q\nshot es.ppm\nkey return\nwait 2 2\nshot done.ppm\n", "--lang es"), 0)
        << s.out();
    picture_check(s.shot("es.ppm"), "content_es.ppm");
    EXPECT_FALSE(path_exists(s.hd("models/ogre.pof")));
    EXPECT_FALSE(path_exists(s.root + "/content/installed/models.txt"));
    EXPECT_TRUE(path_exists(s.hd("textures/set1/a.png")));
    EXPECT_FALSE(s.shot("done.ppm").empty());
}

TEST(ContentWindow, UpdateAllUpdatesTheOlderPackOnly)
{
    // No release list: Update all starts at once and updates models 1.0 to
    // 1.1; the patch files (target data, 1.3 installed, 1.4 on the server)
    // stay as they are.
    WindowSetup s;
    list_setup(s);
    write_file(s.root + "/data/ZOL.WRP", text_bytes("patched by hand"));
    EXPECT_EQ(s.window("wait 2 1\nkey alt+a\nwait 2 2\nshot done.ppm\n"), 0) << s.out();
    EXPECT_EQ(file_text(s.root + "/content/installed/models.txt").rfind("version=1.1\n", 0), 0u);
    EXPECT_EQ(file_text(s.root + "/content/installed/textures.txt").rfind("version=2.0\n", 0), 0u);
    EXPECT_EQ(file_text(s.root + "/data/ZOL.WRP"), "patched by hand");
    EXPECT_FALSE(s.shot("done.ppm").empty());
}

TEST(ContentWindow, InstallAndCheckRepair)
{
    WindowSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files(), "Upscaled textures");
    s.add_pack("models", "1.0", "hd", model_files(), "Smoother models");
    ASSERT_EQ(s.console("install textures").code, 0);
    write_file(s.hd("textures/set1/a.png"), text_bytes("picture A"));
    // Row 1 (models) installed, then a click on row 0 (textures, damaged)
    // and its repair.
    EXPECT_EQ(
        s.window(
            "wait 2 1\nkey down\nkey down\nkey alt+i\nwait 2 2\nclick 100 74\nkey alt+p\nwait 2 3\nshot end.ppm\n"),
        0)
        << s.out();
    EXPECT_EQ(file_text(s.hd("models/ogre.pof")), "an ogre");
    EXPECT_EQ(file_text(s.root + "/content/installed/models.txt").rfind("version=1.0\n", 0), 0u);
    EXPECT_EQ(file_text(s.hd("textures/set1/a.png")), "picture a");
    picture_check(s.shot("end.ppm"), "content_repaired_en.ppm");
}

TEST(ContentWindow, AFailedInstallShowsItsMessageInABoxInSpanish)
{
    // The server's file is not the one of the manifest: the download's
    // check fails, the status line and a warning box say so, nothing is
    // installed.
    WindowSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files(), "Upscaled textures");
    write_file(s.srv + "/textures.zip", pack_build({{"textures/set1/a.png", text_bytes("other bytes")}}));
    EXPECT_EQ(s.window("wait 2 1\nkey down\nkey alt+i\nwait 2 2\nshot failed.ppm\nkey return\n", "--lang es"), 0)
        << s.out();
    picture_check(s.shot("failed.ppm"), "content_failed_es.ppm");
    EXPECT_FALSE(path_exists(s.root + "/content/installed/textures.txt"));
    EXPECT_FALSE(path_exists(s.hd("textures/set1/a.png")));
}

TEST(ContentWindow, WithoutTheServerTheInstalledPacksStayUsable)
{
    // The status line names the failure, no box, the program line says the
    // releases cannot be checked; the installed pack is still checked.
    WindowSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files(), "Upscaled textures");
    ASSERT_EQ(s.console("install textures").code, 0);
    s.server.stop();
    EXPECT_EQ(s.window("wait 2 1\nshot offline.ppm\nkey down\nkey alt+p\nwait 2 2\nshot checked.ppm\n", "",
                       "SDL_VIDEO_DRIVER=offscreen", "http://127.0.0.1:1/"),
              0)
        << s.out();
    picture_check(s.shot("offline.ppm"), "content_offline_en.ppm");
    EXPECT_FALSE(s.shot("checked.ppm").empty());
}

TEST(ContentWindow, ClosingDuringAnInstallationAsksFirst)
{
    WindowSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files(), "Upscaled textures", "hold/textures.zip");
    write_file(s.work + "/hold", text_bytes("x"));
    // No first: the window stays (its picture is taken after); Yes: the
    // process ends while the download waits.
    EXPECT_EQ(s.window("wait 2 1\nkey down\nkey alt+i\nclose\nkey alt+n\nshot still.ppm\nclose\nkey return\n"), 0)
        << s.out();
    EXPECT_FALSE(s.shot("still.ppm").empty()) << "No kept the window";
    EXPECT_FALSE(path_exists(s.root + "/content/installed/textures.txt"));
    tools_run("rm -f '" + s.work + "/hold'");
}

TEST(ContentWindow, UpdateProgramAsksThenClosesTheWindowAndTheUpdaterRuns)
{
    WindowSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files(), "Upscaled textures");
    write_file(s.root + "/tarven.txt", text_bytes("old program"));
    ASSERT_EQ(tools_run("mkdir -p " + s.work + "/tmp && cd " + s.srv +
                        " && python3 -c \"import io, tarfile\n"
                        "t = tarfile.open('rel.tar.gz', 'w:gz')\ni = tarfile.TarInfo('tarven.txt')\n"
                        "d = b'new program'\ni.size = len(d)\nt.addfile(i, io.BytesIO(d))\nt.close()\""),
              0);
    std::vector<uint8_t> a = read_file(s.srv + "/rel.tar.gz");
    write_file(s.srv + "/releases.json",
               text_bytes("[{\"tag_name\": \"v1.1\", \"html_url\": \"https://example.org/r/1.1\", \"published_at\": "
                          "\"2026-03-01T10:00:00Z\", \"prerelease\": false, \"assets\": [{\"name\": "
                          "\"tarven-zol-1.1-linux-x86_64.tar.gz\", \"browser_download_url\": \"" +
                          s.server.url("rel.tar.gz") + "\", \"size\": " + std::to_string(a.size()) +
                          ", \"digest\": \"sha256:" + tools_sha256(a) + "\"}]}]"));
    // The program line names the release; Update program asks, Yes runs
    // it, and the window closes by itself (no picture after the end).
    EXPECT_EQ(s.window("wait 2 1\nshot found.ppm\nkey alt+u\nkey return\nwait 2 2\nshot after.ppm\n",
                       "--releases " + s.server.url("releases.json"),
                       "SDL_VIDEO_DRIVER=offscreen TMPDIR=" + s.work + "/tmp"),
              0)
        << s.out();
    picture_check(s.shot("found.ppm"), "content_release_en.ppm");
    EXPECT_TRUE(s.shot("after.ppm").empty()) << "the window stayed";
    std::string log = s.work + "/tmp/TARVEN-ZOL-update/setup.log";
    for (int i = 0; i < 400 && file_text(log).find("The update is installed.") == std::string::npos; i++)
        usleep(50000);
    EXPECT_NE(file_text(log).find("The update is installed."), std::string::npos) << file_text(log);
    EXPECT_EQ(file_text(s.root + "/tarven.txt"), "new program");
}

TEST(ContentWindow, AReleaseWithoutADateAndThePacksOwnTitle)
{
    // The program line names the release without empty brackets; the list
    // shows the manifest's title, not the fixed one of the pack's name.
    WindowSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files(), "Test textures");
    write_file(s.srv + "/releases.json",
               text_bytes("[{\"tag_name\": \"v1.1\", \"prerelease\": false, \"assets\": [{\"name\": "
                          "\"tarven-zol-1.1-linux-x86_64.tar.gz\", \"browser_download_url\": \"" +
                          s.server.url("rel.tar.gz") +
                          "\", \"size\": 4, \"digest\": \"sha256:" + tools_sha256(text_bytes("rel!")) + "\"}]}]"));
    EXPECT_EQ(s.window("wait 2 1\nshot nodate.ppm\n", "--releases " + s.server.url("releases.json")), 0) << s.out();
    picture_check(s.shot("nodate.ppm"), "content_release_nodate_en.ppm");
}

TEST(ContentWindow, CommandsStillNeedNoDisplay)
{
    WindowSetup s;
    s.add_pack("textures", "2.0", "hd", texture_files(), "Upscaled textures");
    ContentRun r = content_run(Program, "--root " + s.root + " --url " + s.server.url() + " list",
                               "SDL_VIDEO_DRIVER=none DISPLAY= WAYLAND_DISPLAY=");
    EXPECT_EQ(r.code, 0) << r.text();
    EXPECT_EQ(r.count("PACK textures\t"), 1);
}

TEST(ContentWindow, ShowsItsWindowUnderX)
{
    if (tools_run("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup-deps installs xvfb)";
    WindowSetup s;
    list_setup(s);
    // The X libraries that SDL loads and unloads again leave blocks the leak
    // checker cannot name, so it stays off for this run.
    std::string url = s.server.url();
    write_file(s.work + "/script.txt", text_bytes("wait 2 1\nkey down\nkey down\nshot x11.ppm\n"));
    std::string cmd = "cd '" + s.work + "' && env -u http_proxy -u HTTP_PROXY HOME='" + s.home + "' XDG_DATA_HOME='" +
                      s.home + "' SDL_VIDEO_DRIVER=x11 ASAN_OPTIONS=detect_leaks=0 TARVEN_UI_SCRIPT='" + s.work +
                      "/script.txt' timeout -s KILL 120 " + tools_xvfb_run() + " " + Program + " --root '" + s.root +
                      "' --url " + url + " > '" + s.work + "/out.txt' 2>&1";
    EXPECT_EQ(tools_run(cmd), 0) << s.out();
    picture_check(s.shot("x11.ppm"), "content_en.ppm");
}
