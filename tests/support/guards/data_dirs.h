#pragma once
// The data folders for a scope: the given ones (none by default, so names
// are found in the working folder) instead of those a test before left,
// and those back at its end.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"

struct DataDirs {
    char kept[ZOL_MAX_DIRS][ZOL_DIR_LEN];
    int kept_n;
    explicit DataDirs(std::initializer_list<const char *> dirs = {}) : kept_n(Zol_num_dirs)
    {
        std::memcpy(kept, Zol_dirs, sizeof kept);
        Zol_num_dirs = 0;
        for (const char *d : dirs)
            if (Zol_num_dirs < ZOL_MAX_DIRS)
                std::snprintf(Zol_dirs[Zol_num_dirs++], ZOL_DIR_LEN, "%s", d);
        findfile_invalidate(nullptr);
    }
    ~DataDirs()
    {
        std::memcpy(Zol_dirs, kept, sizeof kept);
        Zol_num_dirs = kept_n;
        findfile_invalidate(nullptr);
    }
    DataDirs(const DataDirs &) = delete;
    DataDirs &operator=(const DataDirs &) = delete;
};
