// Whole-file reads: every byte of regular files of any size and of a pipe
// that gives more than any first guess in short pieces, into both kinds of
// buffer; a missing file and a read that fails.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/safewrite.h"
#include "tests/support/guards/scratch.h"

namespace {
std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(i * 131 + (i >> 9));
    return b;
}

void write_bytes(const char *path, const std::vector<uint8_t> &b)
{
    FILE *f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    if (!b.empty()) {
        ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    }
    std::fclose(f);
}

template <class Bytes> std::vector<uint8_t> plain(const Bytes &b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

// A pipe's writer: the bytes in pieces of `piece`. A reader that stops early
// makes its writes fail, not the test program stop.
void feed_fifo(const char *path, const std::vector<uint8_t> &b, size_t piece)
{
    sigset_t pipe_sig;
    sigemptyset(&pipe_sig);
    sigaddset(&pipe_sig, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_sig, nullptr);
    int fd = open(path, O_WRONLY);
    if (fd < 0)
        return;
    for (size_t at = 0; at < b.size();) {
        size_t n = b.size() - at < piece ? b.size() - at : piece;
        ssize_t put = write(fd, b.data() + at, n);
        if (put <= 0)
            break;
        at += (size_t)put;
        if (at % (piece * 4) == 0)
            usleep(1000); // the reader meets an empty pipe now and then
    }
    close(fd);
}
} // namespace

TEST(ReadWholeFile, RegularFilesOfEverySizeComeBackByteForByte)
{
    ScratchCwd dir("readwhole");
    for (size_t n : {0u, 1u, 4095u, 4096u, 4097u, 300001u}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> want = pattern(n);
        write_bytes("f.bin", want);
        std::vector<uint8_t> v = {9, 9, 9}; // what was there before goes
        file_bytes fb(7);
        EXPECT_EQ(read_whole_file("f.bin", v), 0);
        EXPECT_EQ(read_whole_file("f.bin", fb), 0);
        EXPECT_EQ(v, want);
        EXPECT_EQ(plain(fb), want);
    }
}

TEST(ReadWholeFile, PipeLargerThanAnyFirstGuessIsReadToItsEnd)
{
    ScratchCwd dir("readwhole");
    // No size to start from: every one of these outgrows the first room
    // or fills it to the byte.
    for (size_t n : {0u, 4096u, 8192u, 200003u}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(mkfifo("p", 0600), 0);
        std::vector<uint8_t> want = pattern(n);
        std::vector<uint8_t> v;
        std::thread w(feed_fifo, "p", std::cref(want), (size_t)7001);
        EXPECT_EQ(read_whole_file("p", v), 0);
        w.join();
        EXPECT_EQ(v, want);
        file_bytes fb;
        std::thread w2(feed_fifo, "p", std::cref(want), (size_t)4096);
        EXPECT_EQ(read_whole_file("p", fb), 0);
        w2.join();
        EXPECT_EQ(plain(fb), want);
        unlink("p");
    }
}

TEST(ReadWholeFile, MissingFileAndFailedReadAreErrors)
{
    ScratchCwd dir("readwhole");
    std::vector<uint8_t> v = {1, 2};
    file_bytes fb(3);
    EXPECT_EQ(read_whole_file("none.bin", v), ENOENT);
    EXPECT_EQ(read_whole_file("none.bin", fb), ENOENT);
    EXPECT_TRUE(v.empty());
    EXPECT_TRUE(fb.empty());
    // A folder opens but cannot be read.
    ASSERT_EQ(mkdir("sub", 0700), 0);
    EXPECT_EQ(read_whole_file("sub", v), EIO);
    EXPECT_EQ(read_whole_file("sub", fb), EIO);
    EXPECT_TRUE(v.empty());
}
