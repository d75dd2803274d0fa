#pragma once
// Start and end of a model test: no models loaded, the log captured in
// Test_log; at the end the models freed and the capture stopped.
#include "engine/data/polyobj.h"
#include "engine/base/zolfile.h"
#include "tests/support/log_capture.h"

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
