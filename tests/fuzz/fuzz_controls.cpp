// Fuzz target: the control lines of the options file, read, written back
// and read again from the defaults; the second read must give the same
// bindings (the migrations leave a written block as it is).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/ui/actions.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/base/settings.h"
#include "tests/fuzz/fuzz_support.h"

struct bindings {
    uint8_t rows[ZOL_KC_ROWS][ZOL_KC_ROW_ITEMS];
    uint8_t hot[ZOL_KC_HOT_ITEMS];
    uint8_t pad[ZOL_NUM_ACTIONS][2];
    int values[5];
};

static bindings current(void)
{
    bindings b;
    std::memcpy(b.rows, Zol_kc_settings, sizeof b.rows);
    std::memcpy(b.hot, Zol_kc_hot_settings, sizeof b.hot);
    std::memcpy(b.pad, Zol_pad_settings, sizeof b.pad);
    int v[5] = {Zol_control_type, Config_joystick_sensitivity, Zol_pad_dead_zone, Zol_pad_speed, Zol_pad_invert_look};
    std::memcpy(b.values, v, sizeof v);
    return b;
}

static void body(const uint8_t *data, size_t size)
{
    std::string in = fuzz_data_path("tarven.cfg");
    fuzz_write(in, data, size);
    zol_kconfig_reset();
    zol_opts_read_file(in.c_str());
    bindings first = current();
    std::string out = fuzz_data_path("written.cfg");
    FILE *f = std::fopen(out.c_str(), "wb");
    if (!f)
        return;
    zol_kconfig_cfg_write(f);
    std::fclose(f);
    zol_kconfig_reset();
    zol_opts_read_file(out.c_str());
    bindings second = current();
    if (std::memcmp(&first, &second, sizeof first) != 0)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("controls");
    fuzz_run(data, size, body, zol_kconfig_reset);
    return 0;
}
