#pragma once
// Makes writes fail past a file size, as a full disk would (tests run as
// root, so permissions stop nothing): while a FileSizeLimit lives, files
// cannot grow beyond its size and a write past it fails with EFBIG (the
// signal it would raise is ignored).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

struct FileSizeLimit {
    rlimit saved{};
    sighandler_t old_handler = SIG_DFL;
    bool set = false;
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0) {
            ADD_FAILURE() << "cannot read the file size limit";
            return;
        }
        old_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = bytes;
        set = setrlimit(RLIMIT_FSIZE, &small) == 0;
        if (!set)
            ADD_FAILURE() << "cannot set the file size limit";
    }
    ~FileSizeLimit()
    {
        if (set)
            setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
};
