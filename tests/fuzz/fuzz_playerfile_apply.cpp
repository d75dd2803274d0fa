// Fuzz target: the player file read and applied as the game reads it at a
// player's start (read_player_file), with the built-in mission of three
// levels and a secret level in memory: the key bindings applied and, for a
// version 4 file, its old saved games converted to saves between levels.
// Every converted save must start a level of the mission.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/lebytes.h"
#include "engine/game/game.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/game/playsave.h"
#include "engine/game/state.h"
#include "tests/fuzz/fuzz_support.h"

static const char MISSION[] = "name = Fuzz\nnum_levels = 3\nA.LVL\nB.LVL\nC.LVL\nnum_secrets = 1\nS.LVL,2\n";

static std::string slot_file(int slot)
{
    return "FUZZ.sg" + std::to_string(slot);
}

// A converted save names the level it starts at 5045 (the next level).
static void check_conversions(void)
{
    for (int slot = 0; slot < N_SAVE_SLOTS; slot++) {
        FILE *f = std::fopen(slot_file(slot).c_str(), "rb");
        if (!f)
            continue;
        uint8_t head[STATE_HEAD_SIZE];
        size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        if (n != sizeof head || !mission_has_level(read_i32le(head + 5045))) {
            std::fprintf(stderr, "fuzz target: the converted save %d starts no level of the mission\n", slot);
            std::abort();
        }
    }
}

static void body(const uint8_t *data, size_t size)
{
    fuzz_write("FUZZ.plr", data, size);
    read_player_file();
    if (State_error[0])
        fuzz_note_refusal(State_error);
    check_conversions();
}

static void reset(void)
{
    fuzz_remove("FUZZ.plr");
    for (int slot = 0; slot < N_SAVE_SLOTS; slot++)
        fuzz_remove(slot_file(slot));
    State_error[0] = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int started;
    fuzz_setup("playerfile_apply");
    if (!started) {
        started = 1;
        fuzz_write(fuzz_data_path("ZOL.MSN"), (const uint8_t *)MISSION, sizeof MISSION - 1);
        std::snprintf(Players[Player_num].pilot_name, sizeof Players[Player_num].pilot_name, "FUZZ");
        build_mission_list(0);
    }
    fuzz_run(data, size, body, reset);
    return 0;
}
