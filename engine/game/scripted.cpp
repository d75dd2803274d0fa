// Scripted runs: frame limit, screenshot and death test.
#include "engine/game/scripted.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/args.h"
#include "engine/base/eventlog.h"
#include "engine/base/translate.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/game/soak.h"
#include "engine/ui/screenshot.h"
#include "engine/world/object.h"

// Counts frames for unattended runs and ends them at a set number, with an optional damage test
// and a last screenshot. The two frame hooks share one count and one limit check, while the damage
// test and the soak hook follow game frames alone. Options are read on first use and kept, so
// changed arguments take effect only after zol_frame_done_reset.
int Zol_frames_done;

static int Frame_limit = -1;   // -1 until the first call
static int Death_frame = -1;   // -1 until first needed
static int Frame_counter;      // game and front-end frames
static int Game_frame_counter; // game frames

// The number after the option, or 0 when the option or its value is absent.
static int frame_option(const char *option)
{
    // FindArg gives 0 for an absent option; the bound on a + 1 covers an option that stands last,
    // without a value.
    int a = FindArg(option);
    return a && a + 1 < Num_args && Args[a + 1] ? std::atoi(Args[a + 1]) : 0;
}

static void read_limit(void)
{
    if (Frame_limit < 0) {
        Frame_limit = frame_option("-frames");
        // A negative number would look like "not read yet" and start the soak test again each
        // frame; 0 means no limit.
        if (Frame_limit < 0)
            Frame_limit = 0;
        zol_soak_init();
    }
}

static int limit_reached(void);

int zol_fe_frame_done(void)
{
    read_limit();
    Frame_counter++;
    zollog_frame(Frame_counter);
    return limit_reached();
}

int zol_frame_done(void)
{
    read_limit();
    Frame_counter++;
    Game_frame_counter++;
    zollog_frame(Frame_counter);
    zol_soak_frame();
    // Read at the first game frame, apart from the frame limit, since front-end frames don't need
    // it.
    if (Death_frame < 0) {
        Death_frame = frame_option("-testdeath");
        if (Death_frame < 0)
            Death_frame = 0;
    }
    // The equality holds for one frame alone: if there is no player object at that frame, the
    // damage isn't dealt later.
    if (Death_frame > 0 && Death_frame == Game_frame_counter && ConsoleObject && ConsoleObject->type == OBJ_PLAYER)
        zol_damage_player(ConsoleObject, nullptr, 10000 * 0x10000);
    return limit_reached();
}

static int limit_reached(void)
{
    // The counter was raised before this call, so "-frames 3" ends the run on the third frame.
    if (Frame_limit <= 0 || Frame_counter < Frame_limit)
        return 0;
    Zol_frames_done = 1;
    zol_soak_done();
    int a = FindArg("-screenshot");
    if (a && a + 1 < Num_args && Args[a + 1]) {
        const char *path = Args[a + 1];
        if (zol_write_screenshot(path))
            std::printf(zol_tr_fmt("Wrote %s after %d frames\n"), path, Frame_counter);
        else
            std::printf(zol_tr_fmt("Cannot write %s\n"), path);
    }
    // The run ends even when the screenshot could not be written; that failure is just printed.
    return 1;
}

void zol_frame_done_reset(void)
{
    Frame_limit = -1;
    Death_frame = -1;
    Frame_counter = 0;
    Game_frame_counter = 0;
    Zol_frames_done = 0;
}
