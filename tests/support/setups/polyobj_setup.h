#pragma once
// Start and end of a model test: no models loaded, the log captured in
// Test_log; at the end the models freed and the capture stopped.
#include <filesystem>

#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/data/piggy.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/guards/log_capture.h"

inline void polyobj_test_begin()
{
    init_polygon_models();
    polyobj_free_all_models();
    Test_log.clear();
    Zol_log_sink = test_log_sink;
}

inline void polyobj_test_end()
{
    polyobj_free_all_models();
    Zol_log_sink = nullptr;
}

// Writes the archive into the folder as "D.EGG" and loads it alone, with no
// models loaded; its first two bitmaps become the models' textures 0 and 1.
// 0 on success.
inline int polyobj_load_archive(const std::filesystem::path &dir, const EggWriter &e)
{
    write_file((dir / "D.EGG").string(), e.build());
    findfile_invalidate(nullptr);
    piggy_free_all();
    init_polygon_models();
    if (piggy_load_egg("D.EGG") != 0)
        return -1;
    ObjBitmaps[0] = 1;
    ObjBitmaps[1] = 2;
    ObjBitmapPtrs[0] = 0;
    ObjBitmapPtrs[1] = 1;
    return 0;
}
