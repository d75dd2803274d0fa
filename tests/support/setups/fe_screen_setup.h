#pragma once
// For front-end tests: a scratch folder as the only data folder, the fake
// 640 x 480 screen, and the script, keys, frame and media state reset; all
// put back at the end.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/script.h"
#include "engine/ui/febgnd.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gr_fake.h"

struct FeScreenSetup {
    ScratchCwd cwd;
    char saved[sizeof Zol_dirs[0]];
    int saved_n = 0;

    explicit FeScreenSetup(const std::string &tag) : cwd(tag) {}
    void begin(void)
    {
        gr_fake_screen(14); // 640 x 480
        saved_n = Zol_num_dirs;
        std::memcpy(saved, Zol_dirs[0], sizeof saved);
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", cwd.dir.string().c_str());
        findfile_invalidate(nullptr);
        N_febgnd = 0; // the picture index of this folder, read anew
        script_reset();
        key_close();
        key_init();
        fe_frame_reset();
        fe_media_reset();
    }
    void end(void)
    {
        fe_frame_reset();
        fe_media_reset();
        script_reset();
        key_close();
        gr_close();
        set_args({});
        Zol_num_dirs = saved_n;
        std::memcpy(Zol_dirs[0], saved, sizeof saved);
        findfile_invalidate(nullptr);
        N_febgnd = 0;
    }
    // A script of lines, loaded as -fescript would.
    void script(const std::string &text)
    {
        std::ofstream("s.txt") << text;
        set_args({"-fescript", "s.txt"});
        script_load();
    }
};
