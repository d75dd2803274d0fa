#pragma once
// The fixture data set's data folder as the only data directory while the
// guard lives (a test fixture's member); the directories before it come
// back at its end.
#include <cstdio>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"

struct fixture_data_dir {
    char saved[sizeof Zol_dirs[0]];
    int saved_n;
    fixture_data_dir()
    {
        saved_n = Zol_num_dirs;
        std::memcpy(saved, Zol_dirs[0], sizeof saved);
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/data");
        findfile_invalidate(nullptr);
    }
    ~fixture_data_dir()
    {
        Zol_num_dirs = saved_n;
        std::memcpy(Zol_dirs[0], saved, sizeof saved);
        findfile_invalidate(nullptr);
    }
    fixture_data_dir(const fixture_data_dir &) = delete;
    fixture_data_dir &operator=(const fixture_data_dir &) = delete;
};
