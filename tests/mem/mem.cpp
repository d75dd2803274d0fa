// The memory tracker: guarded and counted blocks, the table's growth, bad
// frees, the blocks of one run and the exit report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/zrand.h"
#include "engine/mem/mem.h"
#include "platform/plat.h"
#include "tests/support/guards/death.h"

// Checks the tracker from outside: by its counters, by mem_check_block and by the text it prints.
// Tests that end the program or need an empty table do their work in a child process, so counters,
// switches and hooks changed there never reach the parent. The other tests share one table in the
// parent, so where they check counts they compare with values noted beforehand, and they free what
// they allocate.
class MemExit : public ::testing::Test {
protected:
    // The threadsafe style starts the test binary again for each child instead of only forking, so
    // a child does not inherit blocks that earlier tests left in the table.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(MemExit, ZeroBytesEndTheProgram)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            mem_malloc(0, "Sprites", "engine/2d/sprite.cpp", 41, 0);
        },
        ::testing::ExitedWithCode(1),
        only_re("\nMEM_MALLOC_ZERO: Attempting to malloc 0 bytes.\n"
                "\tVar Sprites, file engine/2d/sprite.cpp, line 41.\n"
                "\nError: MEM_MALLOC_ZERO\n"));
}

// Run in a fresh process, so the table starts empty.
TEST_F(MemExit, TableGrowsAtThe513thLiveBlockAndKeepsEveryBlock)
{
    // The table doubles once more than half of it would be in use: 512 blocks still fit 1024
    // slots, the 513th takes it to 2048. Each check in the child has its own exit code, 2 to 5, so
    // the parent's failure text tells which one broke. The peak stays at 513 * 8 = 4104 bytes
    // after the blocks are freed.
    EXPECT_EXIT(
        {
            std::vector<void *> p;
            for (int i = 0; i < 512; i++)
                p.push_back(d_malloc(8));
            if (Table_size != 1024)
                _Exit(2);
            p.push_back(d_malloc(8));
            if (Table_size != 2048 || num_blocks != 513)
                _Exit(3);
            for (void *b : p)
                if (mem_check_block(b) != 0)
                    _Exit(4);
            for (void *b : p)
                mem_free(b);
            _Exit(num_blocks == 0 && BytesMalloced == 0 && BytesPeak == 513 * 8 ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Mem, BlocksAreGuardedAndCounted)
{
    uint64_t before = BytesMalloced;
    uint8_t *a = (uint8_t *)d_calloc(100);
    uint8_t *b = (uint8_t *)d_malloc_named(7, "Names");
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(a[i], 0);
    for (int i = 0; i < MEM_GUARD_SIZE; i++)
        ASSERT_EQ(a[100 + i], 0xFC);
    // Only requested bytes count, 100 + 7 = 107; the guard bytes are left out.
    EXPECT_EQ(BytesMalloced, before + 107);
    EXPECT_GE(BytesPeak, BytesMalloced);
    d_free(a);
    // d_free also clears the caller's variable; mem_free gets only the value, so b keeps its old
    // address.
    EXPECT_EQ(a, nullptr);
    mem_free(b);
    EXPECT_EQ(BytesMalloced, before);
}

TEST(Mem, OneByteWrittenPastTheEndIsReportedOnFree)
{
    if (MEM_SANITIZED)
        GTEST_SKIP() << "no guard bytes: AddressSanitizer reports the write itself";
    uint64_t blocks = num_blocks;
    // The block remembers the line of its d_malloc call, so the allocation has to stay directly
    // below this line.
    int line = __LINE__ + 1;
    uint8_t *p = (uint8_t *)d_malloc(10);
    p[10] = 0;
    testing::internal::CaptureStderr();
    mem_free(p);
    std::string err = testing::internal::GetCapturedStderr();
    // The address differs between runs and is matched by pattern; lit_re quotes the rest. One of
    // the 16 guard bytes went from 0xFC to 0, hence 1/16.
    std::string expect = "OA: 0x[0-9a-f]+ " +
                         lit_re("\nMEM_OVERWRITE: Memory after the end of allocated block overwritten.\n"
                                "\tBlock 'Unknown' created in " __FILE__ ", line " +
                                std::to_string(line) + ".\n\t1/16 check bytes were overwritten.\n");
    EXPECT_TRUE(std::regex_match(err, std::regex(expect, std::regex::extended))) << err;
    EXPECT_EQ(num_blocks, blocks);
    EXPECT_EQ(mem_check_block(p), -1); // released
}

// With AddressSanitizer the block ends where its data ends, so the first
// byte past it is the sanitizer's finding at the write.
TEST_F(MemExit, SanitizerSeesTheFirstBytePastABlock)
{
    if (!MEM_SANITIZED)
        GTEST_SKIP() << "guard bytes catch the write at free time";
    EXPECT_EQ(MEM_GUARD_SIZE, 0);
    EXPECT_DEATH(
        {
            volatile uint8_t *p = (uint8_t *)d_malloc(10);
            p[10] = 0;
        },
        "heap-buffer-overflow");
}

// A harness frees what a run left behind; older blocks stay.
TEST(Mem, FreeFromReleasesTheBlocksOfOneRun)
{
    void *old = d_malloc(5);
    uint64_t blocks = num_blocks, bytes = BytesMalloced;
    // The mark is taken after old is made, so old lies before it and the 40 blocks below do not.
    // Their pointers are not kept: mem_free_from finds them by the mark alone.
    uint64_t mark = mem_next_serial();
    for (int i = 0; i < 40; i++)
        d_malloc(3 + i);
    EXPECT_EQ(mem_free_from(mark), 40);
    EXPECT_EQ(num_blocks, blocks);
    EXPECT_EQ(BytesMalloced, bytes);
    EXPECT_EQ(mem_check_block(old), 0);
    EXPECT_EQ(mem_free_from(mark), 0);
    mem_free(old);
}

static std::string Warn_seen;
static void keep_warn(const char *line)
{
    Warn_seen += line;
}

TEST(Mem, FreeingNullOrAFreedBlockIsReportedAndGoesOn)
{
    void *twice = d_malloc(4);
    // No block is allocated after this free, so the address cannot belong to a live block again
    // when it is freed a second time below.
    mem_free(twice);
    struct Case {
        void *ptr;
        const char *err, *warning;
    } cases[] = {
        {nullptr,
         "\nMEM_FREE_NULL: An attempt was made to free the null pointer.\n"
         "Int3: file engine/mem/mem, line 350\n",
         "Warning: MEM: Freeing the NULL pointer!"},
        {twice,
         "\nMEM_FREE_NOMALLOC: An attempt was made to free a ptr that wasn't\nallocated with mem included.\n"
         "Int3: file engine/mem/mem, line 362\n",
         "Warning: MEM: Freeing a non-malloced pointer!"},
    };
    set_warn_func(keep_warn);
    for (const Case &c : cases) {
        uint64_t blocks = num_blocks, bytes = BytesMalloced;
        Warn_seen.clear();
        testing::internal::CaptureStderr();
        mem_free(c.ptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(Warn_seen, c.warning);
        EXPECT_EQ(num_blocks, blocks);
        EXPECT_EQ(BytesMalloced, bytes);
    }
    clear_warn_func(nullptr);
}

// Many blocks in one table give long probe runs; removing any record must
// leave all others findable.
TEST(Mem, RemovalKeepsEveryOtherBlockFindable)
{
    std::vector<void *> live;
    for (int i = 0; i < 400; i++)
        live.push_back(d_malloc(1 + i % 13));
    zol_srand(7);
    while (!live.empty()) {
        size_t k = (size_t)zol_rand() % live.size();
        void *gone = live[k];
        // The entry leaves live before the free, so live holds just the blocks that must still be
        // found. Scanning it after each removal makes 399 + 398 + ... + 0 = 79800 lookups.
        live.erase(live.begin() + (long)k);
        mem_free(gone);
        ASSERT_EQ(mem_check_block(gone), -1);
        for (void *b : live)
            ASSERT_EQ(mem_check_block(b), 0);
    }
}

// Fills at most three slots, with 0x400010, 0x400020 and 0x400030, and returns how many. Less the
// base 0x400000 set by the test, the report prints them as 0x10 0x20 0x30.
static int fake_stack(void **out, int n)
{
    for (int i = 0; i < n && i < 3; i++)
        out[i] = (void *)(uintptr_t)(0x400000 + 0x10 * (i + 1));
    return n < 3 ? n : 3;
}

// Two blocks of 768 bytes leak: 1536 bytes are 1.5 Kbytes, shown rounded as 2. The 2000-byte block
// is freed at once and raises only the peak, to 3536 bytes or about 3.45 Kbytes, shown as 3.
TEST_F(MemExit, ExitReportFollowsTheSwitches)
{
    struct Case {
        int report, info;
        std::string expect;
    } cases[] = {
        {0, 0, ""},
        {1, 0, "\nMEM_LEAKAGE: 2 blocks (1536 bytes) of memory have not been freed.\n"},
        {1, 1,
         "\nMEM_LEAKAGE: Memory block has not been freed.\n"
         "\tBlock 'Unknown' created in level.cpp, line 5.\n"
         "\tCallers: 0x10 0x20 0x30\n"
         "\nMEM_LEAKAGE: Memory block has not been freed.\n"
         "\tBlock 'Unknown' created in level.cpp, line 5.\n"
         "\tCallers: 0x10 0x20 0x30\n"
         "\nMEM_LEAKAGE: 2 blocks (1536 bytes) of memory have not been freed.\n"
         "\n\nMEMORY USAGE:\n"
         "  2 Kbytes dynamic data in use\n"
         "  3 Kbytes dynamic data at the largest\n\n"},
    };
    for (const Case &c : cases) {
        // The report runs as an exit handler, so the child must end with exit; _Exit would skip
        // it.
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                mem_report_leaks = c.report;
                show_mem_info = c.info;
                mem_stack_func = fake_stack;
                mem_stack_base = 0x400000;
                mem_malloc(768, "Unknown", "level.cpp", 5, 0);
                mem_malloc(768, "Unknown", "level.cpp", 5, 0);
                mem_free(mem_malloc(2000, "Unknown", "level.cpp", 6, 0));
                exit(0);
            },
            ::testing::ExitedWithCode(0), only_re(c.expect));
    }
}

// The report runs before the error module's exit message, which was
// registered earlier, and checks the guard bytes of the leaked blocks.
TEST_F(MemExit, ReportRunsBeforeTheExitMessage)
{
    // Exit handlers run last registered first. Under AddressSanitizer the write past the block is
    // left out, as it would end the child there, and the pattern starts at the leak line.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            error_init(nullptr);
            char *p = (char *)mem_malloc(16, "Names", "names.cpp", 9, 0);
            if (!MEM_SANITIZED)
                p[16] = 'x';
            Error("boom");
        },
        ::testing::ExitedWithCode(1),
        std::string(MEM_SANITIZED ? "^" : "^OA: 0x[0-9a-f]+ ") +
            lit_re(std::string(MEM_SANITIZED ? ""
                                             : "\nMEM_OVERWRITE: Memory after the end of allocated block overwritten.\n"
                                               "\tBlock 'Names' created in names.cpp, line 9.\n"
                                               "\t1/16 check bytes were overwritten.\n") +
                   "\nMEM_LEAKAGE: 1 blocks (16 bytes) of memory have not been freed.\n"
                   "\nError: boom\n") +
            "$");
}

// UINT32_MAX + 11 is 4294967306, which cut to 32 bits is 10. A tracker that narrowed the size
// would ask for 10 bytes and succeed.
TEST_F(MemExit, CountBeyond32BitsFailsInsteadOfShrinking)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            mem_malloc_size((size_t)UINT32_MAX + 11, "Level", "load.cpp", 3, 0);
        },
        ::testing::ExitedWithCode(1),
        only_re("\nMEM_OUT_OF_MEMORY: Malloc returned NULL\n"
                "\tBlock 'Level' created in load.cpp, line 3.\n"
                "\nError: MEM_OUT_OF_MEMORY\n"));
}

static void *allocate_here(void)
{
    return d_malloc(32);
}

// The platform's stack capture fits the tracker's hook: the report lists
// the callers relative to the load address.
TEST_F(MemExit, MemreportListsRealCallers)
{
    // Line, addresses and depth depend on the build, so they are matched by pattern. There is no
    // closing $, since with show_mem_info set the memory usage text still follows.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            mem_report_leaks = 1;
            show_mem_info = 1;
            mem_stack_func = plat_stack_trace;
            mem_stack_base = plat_module_base();
            allocate_here();
            exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^" + lit_re("\nMEM_LEAKAGE: Memory block has not been freed.\n\tBlock 'Unknown' created in " __FILE__) +
            ", line [0-9]+\\.\n\tCallers:( 0x[0-9a-f]+){2,6}\n" +
            lit_re("\nMEM_LEAKAGE: 1 blocks (32 bytes) of memory have not been freed.\n"));
}
