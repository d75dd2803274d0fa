// Fuzz target: the settings files as the tools read them (default.cfg
// before a "\n---\n" line, tarven.cfg after it), tarven.cfg rewritten and
// read again; the second reading must give the values of the first.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/lc_ini.h"
#include "tools/common/lc_settings.h"

static void body(const uint8_t *data, size_t size)
{
    std::string text((const char *)data, size);
    std::string install, user = text;
    size_t cut = text.find("\n---\n");
    if (cut != std::string::npos) {
        install = text.substr(0, cut + 1);
        user = text.substr(cut + 5);
    }
    std::string install_cfg = fuzz_data_path("default.cfg"), user_cfg = fuzz_data_path("tarven.cfg");
    fuzz_write(install_cfg, (const uint8_t *)install.data(), install.size());
    fuzz_write(user_cfg, (const uint8_t *)user.data(), user.size());
    lc_settings s;
    lc_settings_load(&s, install_cfg.c_str(), user_cfg.c_str());
    for (int i = 0; i < Lc_n_opts; i++)
        if (s.values[i] < Lc_opts[i].min || s.values[i] > Lc_opts[i].max)
            std::abort();
    if (!lc_settings_save(&s, user_cfg.c_str()))
        return;
    lc_settings again;
    lc_settings_load(&again, install_cfg.c_str(), user_cfg.c_str());
    if (std::memcmp(again.values, s.values, sizeof s.values) || again.lang != s.lang)
        std::abort();
    char value[64];
    lc_ini_get(user_cfg.c_str(), "", "Shader", value, sizeof value);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("tools_settings");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
