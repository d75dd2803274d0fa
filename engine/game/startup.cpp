// Start-up steps shared by main and the start paths.
#include "engine/game/startup.h"

#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/eventlog.h"
#include "engine/base/language.h"
#include "engine/base/settings.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/game/mission.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"
#include "platform/plat_input.h"

zol_run_mode zol_choose_run_mode(int *option)
{
    static const struct {
        const char *name;
        int values;
        zol_run_mode mode;
    } Options[] = {
        {"-checklevel", 1, ZOL_RUN_CHECKLEVEL},
        {"-musicwav", 3, ZOL_RUN_MUSICWAV},
        {"-level", 1, ZOL_RUN_LEVEL},
    };
    for (const auto &o : Options) {
        if (int a = zol_arg_values(o.name, o.values)) {
            *option = a;
            return o.mode;
        }
    }
    *option = FindArg("-k1menu");
    return *option ? ZOL_RUN_K1MENU : ZOL_RUN_GAME;
}

// The two names equal up to their ends or first dots, letters without case.
static int level_name_equal(const char *a, const char *b, size_t b_size)
{
    size_t i = 0;
    for (;; i++) {
        int ca = a[i] == '.' ? 0 : (unsigned char)a[i];
        int cb = i >= b_size || b[i] == '.' ? 0 : (unsigned char)b[i];
        if (str_fold(ca) != str_fold(cb))
            return 0;
        if (!ca)
            return 1;
    }
}

int zol_find_level_num(const char *name)
{
    if (!name)
        return 0;
    int n = Last_level < MAX_LEVELS_PER_MISSION ? Last_level : MAX_LEVELS_PER_MISSION;
    for (int i = 0; i < n; i++)
        if (level_name_equal(name, Level_names[i], sizeof Level_names[i]))
            return i + 1;
    return 0;
}

void zol_window_switches(void)
{
    int hidden = FindArg("-hidden") || FindArg("-frames") || FindArg("-fescript") || FindArg("-playmovie");
    plat_set_start_windowed(FindArg("-window") != 0);
    plat_set_start_hidden(hidden);
    plat_set_input_log(FindArg("-inputlog") != 0);
    plat_audio_set_muted(FindArg("-mute") || hidden);
}

void zol_open_window(int w, int h, int scale)
{
    if (plat_init("TARVEN-ZOL", w, h, scale) != 0)
        Error("%s (%s)", zol_tr("Cannot open the window"), plat_init_error());
    shutdown_register(plat_shutdown);
    zollog_video();
    // A driver that draws on the CPU gets the settings it can keep up with.
    if (plat_gpu_draws_on_cpu())
        zol_opts_cpu_driver();
}

void zol_start_2d(int mode)
{
    int code = gr_init(-1);
    if (code != 0) {
        // Engine text 9 is the message; a text from the data is used as a
        // format only when it takes the one number.
        const char *text = Text_string[9];
        if (text && zol_lang_same_conversions("%d", text))
            Error(text, code);
        Error("%d", code);
    }
    gr_set_mode(mode);
}
