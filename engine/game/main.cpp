// The game program's entry: what every way to run needs, then the one
// way the command line chooses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/eventlog.h"
#include "engine/base/settings.h"
#include "engine/base/shutdown.h"
#include "engine/base/translate.h"
#include "engine/behaviour/triglevel.h"
#include "engine/character/character.h"
#include "engine/game/fixswitch.h"
#include "engine/game/game_main.h"
#include "engine/game/k1menu.h"
#include "engine/game/soak.h"
#include "engine/game/starthooks.h"
#include "engine/game/startup.h"
#include "engine/mem/mem.h"
#include "engine/sound/musictrack.h"
#include "engine/world/checklevel.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"

// The window icon, when the data folders hold one; none is no error.
static void main_window_icon(void)
{
    char icon[300];
    if (!zol_find_file("ZOL.ICO", icon, sizeof icon))
        return;
    int32_t size = 0;
    if (uint8_t *bytes = zol_read_whole_file(icon, &size)) {
        plat_set_window_icon(bytes, (size_t)size);
        mem_free(bytes);
    }
}

// The way to run that the command line chooses; its exit code.
static int main_run(void)
{
    int a = 0;
    switch (zol_choose_run_mode(&a)) {
    case ZOL_RUN_CHECKLEVEL: return zol_check_level(Args[a + 1]);
    case ZOL_RUN_MUSICWAV: return zolmusic_render_wav(Args[a + 1], Args[a + 2], std::atoi(Args[a + 3]));
    case ZOL_RUN_LEVEL: game_main(Args[a + 1]); return 0;
    case ZOL_RUN_GAME: game_main(nullptr); return 0;
    case ZOL_RUN_K1MENU: return k1menu_main();
    }
    return 0;
}

int main(int argc, char **argv)
{
    // A write past a file size limit fails like any failed write (the run
    // log, a screenshot, a save) instead of ending the program.
    plat_file_size_errors();
    // Fatal errors are reported from here on; the output is unbuffered so
    // that it keeps its order with the error reports.
    error_init(nullptr);
    setvbuf(stdout, nullptr, _IONBF, 0);
    // The translation's female forms follow the character record.
    Zol_lang_char_sex = &Zol_char.sex;
    InitArgs(argc, argv);
    // An option that takes a number and is given a word (or nothing) ends
    // the run before anything starts.
    int value = 0;
    if (int bad = zol_arg_bad_number(&value)) {
        if (value)
            std::fprintf(stderr, zol_tr_fmt("The option %s needs a number, not \"%s\"."), Args[bad], Args[value]);
        else
            std::fprintf(stderr, zol_tr_fmt("The option %s needs a number."), Args[bad]);
        std::fputc('\n', stderr);
        return 1;
    }
    zol_read_datadir_args();
    // The run log with the crash handler and the start-up summary.
    zollog_start();
    main_window_icon();
    // The settings before any other subsystem starts; the renderer and the
    // platform keep pointers to theirs, so a menu's change needs no call.
    game_set_hooks();
    zol_opts_load();
    zol_opts_log();
    // The repair switches before any table, model or level is loaded.
    zol_fix_switches_apply();
    // The character's options (-charlog, -char, -chartest, -autochoice).
    zol_char_options_read();
    // The trigger log and the trap seconds (which win over -origtrig).
    zol_trig_read_options(0);
    plat_gpu_bind_settings(&Zol_gpu_renderer, &Zol_shader);
    plat_bind_vga_aspect(&Zol_fix_lowres_aspect);
    int status = main_run();
    // The close in the reverse order of the start, before the exit handlers
    // run: the fade-out and the last present while the window is alive.
    game_shutdown();
    // A soak that ended before its frame limit (its "SOAK exit" line says
    // why) is no pass.
    if (zol_soak_ended_early() && status == 0)
        status = 1;
    return status;
}
