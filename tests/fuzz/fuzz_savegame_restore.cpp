// Fuzz target: the engine's saved game restored through the game's own
// path, on the fixture's data set with its first level in play: the head
// and its levels checked against the mission, the level loaded, the level
// state checked against it and applied. After a restore every object must
// lie in a segment of the loaded level, linked in that segment's list, and
// the restored game plays its first three frames, drawn in software, on a
// clock that moves only when the loop reads or waits; a message box is
// answered with Esc. A restore keeps the
// level it loaded, so its run has no leak check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/base/datafiles.h"
#include "engine/base/key.h"
#include "engine/game/game.h"
#include "engine/game/game_main.h"
#include "engine/game/gamecntl.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/game/scripted.h"
#include "engine/game/state.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/game_fuzz.h"

// Frames shown since the restore or the game began: past the fades and the
// three frames, what shows them is a message box (a refusal's), which each
// further frame answers with Esc.
static int Presents;
constexpr int PRESENTS_BEFORE_ESC = 200;

static void no_present(const uint8_t *, int, int, int, const uint8_t *)
{
    if (++Presents > PRESENTS_BEFORE_ESC) {
        key_handler(KEY_ESC, 1);
        key_handler(KEY_ESC, 0);
    }
}

[[noreturn]] static void finding(const char *what, int objnum)
{
    std::fprintf(stderr, "fuzz target: object %d %s\n", objnum, what);
    std::abort();
}

// Every live object in a segment of the level, and in that segment's list.
static void check_objects(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        const object &o = Objects[i];
        if (o.type == OBJ_NONE)
            continue;
        if (o.segnum < 0 || o.segnum > Highest_segment_index)
            finding("lies outside the segments of the level", i);
        int k = Segments[o.segnum].objects, steps = 0;
        while (k != i && k >= 0 && k < MAX_OBJECTS && steps++ < MAX_OBJECTS)
            k = Objects[k].next;
        if (k != i)
            finding("is not in the list of its segment", i);
    }
}

static void body(const uint8_t *data, size_t size)
{
    Presents = 0;
    int restored = state_restore_bytes(data, (int64_t)size, 0, "FUZZ.sg0");
    if (State_error[0])
        fuzz_note_refusal(State_error);
    if (!restored)
        return;
    check_objects();
    zol_frame_done_reset();
    Presents = 0;
    game();
}

// Once per process: the fixture's data folder after the target's own, the
// 2D layer on a platform that shows nothing, the engine texts, palette,
// fonts and tables, the 3D layer and the game modules, and the game
// started at the mission's first level as a player after a new game.
static void start_game(void)
{
    Zol_num_dirs = 2;
    std::snprintf(Zol_dirs[1], sizeof Zol_dirs[1], "%s", TARVEN_FIXTURE_DIR "/data");
    game_fuzz_setup(no_present);
    std::snprintf(Players[Player_num].pilot_name, sizeof Players[Player_num].pilot_name, "FUZZ");
    Zol_direct_start = 1;
    Cheats_enabled = 0;
    Difficulty_level = 1;
    build_mission_list(0);
    game_default_ship();
    StartNewGame(1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int started;
    fuzz_setup("savegame_restore", {"-frames", "3"});
    if (!started) {
        started = 1;
        start_game();
    }
    fuzz_run_keeping(data, size, body, nullptr);
    return 0;
}
