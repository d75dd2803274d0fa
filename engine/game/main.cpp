// The game program's entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/fix.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/shutdown.h"
#include "engine/base/timer.h"
#include "engine/g3/g3.h"
#include "engine/mem/mem.h"
#include "engine/character/character_standin.h"
#include "engine/data/bmread.h"
#include "engine/data/checklevel.h"
#include "engine/ui/gamefont.h"
#include "engine/base/text.h"
#include "engine/data/texmerge.h"
#include "engine/base/zolfile.h"
#include "engine/base/zollang.h"
#include "engine/ui/ui_standin.h"
#include "engine/base/zollog.h"
#include "engine/base/zoltr.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

// The rate of the coarse timer; the sound module takes it over when it comes.
static const int MAIN_DIGI_TIMER_RATE = 9943;

// Graphics modes of the start path: 640x480 and, with -lowres, 320x200.
static const int MAIN_MODE_HIRES = 14;
static const int MAIN_MODE_LOWRES = 0;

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
    if (zol_find_file("ZOL.ICO", icon, sizeof icon)) {
        int32_t size = 0;
        if (uint8_t *bytes = zol_read_whole_file(icon, &size)) {
            plat_set_window_icon(bytes, (size_t)size);
            mem_free(bytes);
        }
    }
    plat_set_start_windowed(FindArg("-window") != 0);
    plat_set_start_hidden(FindArg("-hidden") || FindArg("-frames") || FindArg("-fescript") || FindArg("-playmovie"));
    plat_set_input_log(FindArg("-inputlog") != 0);
    plat_bind_vga_aspect(&Zol_fix_lowres_aspect);
    if (plat_init("TARVEN-ZOL", lowres ? 320 : 640, lowres ? 200 : 480, lowres ? 3 : 2) != 0)
        Error("%s", zol_tr("Cannot open the window"));
    shutdown_register(plat_shutdown);
    zollog_video();
}

// Timer, keyboard and mouse, after the window.
static void main_start_input(void)
{
    timer_init();
    timer_set_rate(MAIN_DIGI_TIMER_RATE);
    key_init();
    mouse_init(0);
    div0_init();
}

// The 2D library in the start path's mode, the palette and the game fonts.
static void main_start_graphics(int lowres)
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
    gr_set_mode(lowres ? MAIN_MODE_LOWRES : MAIN_MODE_HIRES);
    Gamefont_hires = !lowres;
    zol_load_palette();
    zol_load_fonts();
}

// Until the front end runs here: a title frame in the game's palette and
// fonts, shown for the number of frames that "-frames" gives, or until the
// player quits or presses Escape.
static void main_title_frames(void)
{
    int frames = -1;
    int a = FindArg("-frames");
    if (a && a + 1 < Num_args)
        frames = atoi(Args[a + 1]);
    gr_palette_load(gr_palette);
    for (int i = 0; frames < 0 || i < frames; i++) {
        zollog_frame(i + 1);
        gr_set_current_canvas(nullptr);
        gr_clear_canvas(gr_find_closest_color(0, 0, 0));
        if (Gamefonts[0]) {
            gr_set_curfont(Gamefonts[0]);
            gr_set_fontcolor(gr_find_closest_color(63, 63, 63), -1);
            gr_string(GR_STRING_CENTER, grd_curcanv->cv_bitmap.bm_h / 3, "TARVEN-ZOL");
        }
        gr_present();
        if (!plat_pump())
            break;
        if (key_inkey() == KEY_ESC)
            break;
        if (frames < 0 || i + 1 < frames)
            plat_sleep_ms(10);
    }
}

// The game's start path as far as its modules are built: texts, window,
// input, graphics, palette and fonts, the data tables, the 3D library and
// the merged-texture cache. Each module puts its clean-up on the program's
// close as it starts.
static int main_game_start(void)
{
    load_text();
    int lowres = FindArg("-lowres") != 0;
    main_open_window(lowres);
    main_start_input();
    main_start_graphics(lowres);
    zol_load_tables();
    g3_init();
    texmerge_init(10);
    main_title_frames();
    return 0;
}

int main(int argc, char **argv)
{
    error_init(nullptr);
    // The translation's female forms follow the character record.
    Zol_lang_char_sex = &Zol_char.sex;
    setvbuf(stdout, nullptr, _IONBF, 0);
    InitArgs(argc, argv);
    zol_read_datadir_args();
    main_start_run_log();
    int a = FindArg("-checklevel");
    int status = (a && a + 1 < Num_args) ? zol_check_level(Args[a + 1]) : main_game_start();
    // The close in the reverse order of the start, before the exit handlers
    // run: the fade-out and the last present while the window is alive.
    game_shutdown();
    return status;
}
