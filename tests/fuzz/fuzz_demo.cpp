// Fuzz target: a demo file played back over a small mine: started, stepped
// in every playback state, sent to its end and back to the start; once
// with interpolation and once without (Delete+I), as the two read their
// frames by different paths. A damaged demo's message is an end.
#include <cstdint>

#include "engine/world/gamemine.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/newdemo.h"
#include "engine/world/object.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/writers/level_writer.h"

static void keep_level(int level)
{
    Current_level_num = level;
}

static void play(const uint8_t *data, size_t size)
{
    static std::vector<uint8_t> mine = lw_build(lw_cube_row(2));
    load_mine_data_zol(mine.data(), (int32_t)mine.size(), 20);
    init_objects();
    Current_level_num = 1;
    Last_level = 2;
    Last_secret_level = -1;
    Newdemo_load_level = keep_level;
    // Played from the working folder under its own name, as the menu does.
    fuzz_write("fuzz.dem", data, size);
    FrameTime = 0x800;
    newdemo_start_playback("fuzz.dem");
    static const int States[] = {ND_STATE_PLAY,      ND_STATE_ONEFRAMEBACKWARD, ND_STATE_FASTFORWARD,
                                 ND_STATE_REWINDING, ND_STATE_ONEFRAMEFORWARD,  ND_STATE_PLAY};
    for (int i = 0; i < 24 && Newdemo_state == ND_STATE_PLAYBACK; i++) {
        Newdemo_vcr_state = States[i % 6];
        newdemo_playback_one_frame();
        if (i == 12 && Newdemo_state == ND_STATE_PLAYBACK)
            newdemo_goto_end();
        if (i == 16 && Newdemo_state == ND_STATE_PLAYBACK)
            newdemo_goto_beginning();
    }
}

static void interpolated(const uint8_t *data, size_t size)
{
    Newdemo_do_interpolate = 1;
    play(data, size);
}

static void frame_by_frame(const uint8_t *data, size_t size)
{
    Newdemo_do_interpolate = 0;
    play(data, size);
}

static void reset(void)
{
    if (Newdemo_state == ND_STATE_PLAYBACK)
        newdemo_stop_playback();
    Newdemo_state = ND_STATE_NORMAL;
    Newdemo_do_interpolate = 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("demo");
    fuzz_ends_from_log("Demo: ");
    fuzz_run(data, size, interpolated, reset);
    fuzz_run(data, size, frame_by_frame, reset);
    return 0;
}
