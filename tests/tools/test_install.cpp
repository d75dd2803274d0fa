// cmake --install into a temporary prefix: the programs with their data
// files, SDL3 found through the run path, the importer writing DIR/data and
// the game playing from it without -datadir.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/content_support.h"
#include "tests/support/writers/import_support.h"
#include "tests/support/writers/tools_support.h"

namespace {

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(ToolsInstall, InstalledProgramsRunFromThePrefix)
{
    std::string work = tools_temp_dir("install");
    std::string dir = work + "/inst";
    ASSERT_EQ(tools_run(std::string("\"") + TARVEN_CMAKE + "\" --install " + TARVEN_BIN_DIR + " --prefix " + dir +
                        " >/dev/null"),
              0);
    for (const char *f : {"tarven", "tarven-import", "tarven-content", "cheatkeys.txt", "fetxtmap.txt", "patch13.txt",
                          "lib/libSDL3.so.0"})
        EXPECT_TRUE(exists(dir + "/" + f)) << f;

    // The importer beside its patch table makes DIR/data from a disc.
    import_write_disc(work + "/disc/ZOL");
    import_write_patch_folder(work + "/patch");
    std::string out;
    EXPECT_EQ(
        tools_run(dir + "/tarven-import --source " + work + "/disc --patch " + work + "/patch --dest " + dir + "/data",
                  &out),
        0)
        << out;
    EXPECT_NE(out.find("INFO 78 files in " + dir + "/data"), std::string::npos) << out;
    EXPECT_TRUE(exists(dir + "/data/ZOL.MSN"));

    // The game on the fixture's data in DIR/data, without -datadir.
    tools_remove(dir + "/data");
    ASSERT_EQ(tools_run("cp -r " TARVEN_FIXTURE_DIR "/data " + dir + "/data && mkdir -p " + work + "/xdg"), 0);
    EXPECT_EQ(tools_run("cd " + work + " && env XDG_DATA_HOME=" + work +
                            "/xdg SDL_VIDEO_DRIVER=offscreen SDL_AUDIO_DRIVER=dummy TARVEN_NO_GL=1 timeout 120 " + dir +
                            "/tarven -checklevel GSINN",
                        &out),
              0);
    EXPECT_EQ(out.rfind("level GSINN\n", 0), 0u) << out;
    std::string log;
    tools_run("cat " + work + "/xdg/TARVEN-ZOL/logs/*.log", &log);
    EXPECT_NE(log.find("] Install directory: " + dir + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] Data directory 1: " + dir + "/data (ZOL.MSN)\n"), std::string::npos) << log;

    // The content manager works on its own folder.
    ContentRun r = content_run(dir + "/tarven-content", "list");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.text(), "INFO no manifest: the list has only the installed packs\n"
                        "ERROR: No content server is set (base_url in content.ini).\n");
    tools_remove(work);
}

} // namespace
