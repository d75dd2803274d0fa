// Fuzz target: the launcher's launcher.cfg, read, written and read again to
// the same state.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/upd_release.h"

static void body(const uint8_t *data, size_t size)
{
    std::string path = fuzz_data_path("launcher.cfg");
    fuzz_write(path, data, size);
    upd_state st;
    upd_state_read(path.c_str(), &st);
    // The time is a constant and not the clock, so the same input gives the same run each time.
    upd_check_due(&st, 1700000000);
    if (!upd_state_write(path.c_str(), &st))
        return;
    upd_state back;
    upd_state_read(path.c_str(), &back);
    // Both fields must survive being written and read back; a difference aborts, which makes the
    // input count as a failure. Inputs whose state could not be written never get here.
    if (back.check_updates != st.check_updates || back.last_check != st.last_check)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("launchercfg");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
