// Program and preference directories, stack capture and load address.
#include "platform/plat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/guards/env_var.h"
#include "tests/support/setups/run_log.h"

// Compares the platform calls with what the system itself reports: the base directory with
// /proc/self/exe, the preference directory with a temporary folder named in XDG_DATA_HOME, and a
// captured frame with the module's load address. The directory calls return 1 with the path filled
// in, or 0 with an empty string if it does not fit.
TEST(PlatDirs, BaseDirIsTheProgramsFolderWithoutTrailingSlash)
{
    char dir[1024];
    ASSERT_EQ(plat_base_dir(dir, sizeof dir), 1);
    size_t n = strlen(dir);
    ASSERT_GT(n, 1u);
    EXPECT_NE(dir[n - 1], '/');
    char self[1024];
    // readlink adds no terminator, so one byte is held back for it.
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(len, 0);
    self[len] = 0;
    EXPECT_EQ(std::string(self).substr(0, n + 1), std::string(dir) + "/");
}

TEST(PlatDirs, PathThatDoesNotFitLeavesDestinationEmpty)
{
    char dir[4] = "xyz";
    EXPECT_EQ(plat_base_dir(dir, sizeof dir), 0);
    EXPECT_EQ(dir[0], 0);
    EXPECT_EQ(plat_base_dir(nullptr, 10), 0);
    EXPECT_EQ(plat_base_dir(dir, 0), 0);
}

TEST(PlatDirs, PrefDirIsCreatedUnderTheUsersDataFolder)
{
    std::string home = make_temp_dir("pref");
    ASSERT_FALSE(home.empty());
    EnvVar data_home("XDG_DATA_HOME", home.c_str());
    char dir[1024];
    ASSERT_EQ(plat_pref_dir("TARVEN-ZOL", dir, sizeof dir), 1);
    EXPECT_EQ(std::string(dir), home + "/TARVEN-ZOL");
    struct stat st;
    EXPECT_EQ(stat(dir, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    char small[8] = "x";
    EXPECT_EQ(plat_pref_dir("TARVEN-ZOL", small, sizeof small), 0);
    EXPECT_EQ(small[0], 0);
    rmdir(dir);
    rmdir(home.c_str());
}

// Must stay a real call with its own frame, because the test counts on exactly that frame being
// left out.
static int __attribute__((noinline)) capture_here(void **out, int n)
{
    int r = plat_stack_trace(out, n);
    // Work after the call keeps it from becoming a tail call, which would drop this frame.
    asm volatile("" ::: "memory");
    return r;
}

TEST(PlatDirs, StackTraceLeavesOutItselfAndItsCaller)
{
    void *frames[64];
    EXPECT_EQ(plat_stack_trace(frames, 0), 0);
    int n = capture_here(frames, 64);
    ASSERT_GT(n, 2);
    // The first frame is in this test, not in capture_here.
    uintptr_t base = plat_module_base();
    EXPECT_NE(base, 0u);
    EXPECT_GE((uintptr_t)frames[0], base);
    EXPECT_EQ(capture_here(frames, 1), 1);
}
