// The game program's entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/timer.h"
#include "engine/main/checklevel.h"
#include "engine/main/text.h"
#include "engine/main/zolfile.h"
#include "engine/main/zolopt_display.h"
#include "engine/main/zollog.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

// The run log with the crash handler and the start-up summary.
static void main_start_run_log(void)
{
    zollog_start();
}

// The window of the start path: the icon, the start switches and the 4:3
// option, then the window itself.
static void main_open_window(int lowres)
{
    char icon[300];
    if (zol_find_file("ZOL.ICO", icon, sizeof icon))
        plat_set_window_icon_file(icon);
    plat_set_start_windowed(FindArg("-window") != 0);
    plat_set_start_hidden(FindArg("-hidden") || FindArg("-frames") || FindArg("-fescript") || FindArg("-playmovie"));
    plat_set_input_log(FindArg("-inputlog") != 0);
    plat_bind_vga_aspect(&Zol_fix_lowres_aspect);
    if (plat_init("TARVEN-ZOL", lowres ? 320 : 640, lowres ? 200 : 480, lowres ? 3 : 2) != 0)
        Error("Cannot open the window");
    atexit(plat_shutdown);
    zollog_video();
}

// The sound module's timer rate (about 120 quanta a second).
constexpr int MAIN_DIGI_TIMER_RATE = 9943;

// Timer, keyboard and mouse, after the window.
static void main_start_input(void)
{
    timer_init();
    timer_set_rate(MAIN_DIGI_TIMER_RATE);
    key_init();
    mouse_init(0);
}

// Until the front end runs here: the window shows a black frame, for the
// number of frames that "-frames" gives or until the player quits; without
// it the window is pumped once and the run ends.
static void main_placeholder_frames(int w, int h)
{
    static uint8_t frame[640 * 480];
    static uint8_t palette[768];
    int frames = 1;
    int a = FindArg("-frames");
    if (a && a + 1 < Num_args)
        frames = atoi(Args[a + 1]);
    for (int i = 0; i < frames; i++) {
        zollog_frame(i + 1);
        plat_present(frame, w, h, w, palette);
        if (!plat_pump())
            break;
        if (i + 1 < frames)
            plat_sleep_ms(10);
    }
}

// The game's start path. So far it loads the engine texts, opens the window
// and starts the input; graphics, tables and the front end follow as they
// are built.
static int main_game_start(void)
{
    load_text();
    int lowres = FindArg("-lowres") != 0;
    main_open_window(lowres);
    main_start_input();
    main_placeholder_frames(lowres ? 320 : 640, lowres ? 200 : 480);
    return 0;
}

int main(int argc, char **argv)
{
    error_init(nullptr);
    setvbuf(stdout, nullptr, _IONBF, 0);
    InitArgs(argc, argv);
    zol_read_datadir_args();
    main_start_run_log();
    int a = FindArg("-checklevel");
    if (a && a + 1 < Num_args)
        return zol_check_level(Args[a + 1]);
    return main_game_start();
}
