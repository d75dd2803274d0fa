// The weapons' searches: a homing missile's target search among 800
// objects with its visibility casts (at most 1/50 of a 1092-unit step per
// missile), and the nearby-powerup grab in a segment of 49 powerups (at
// most 1/100 of a step).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/base/zrand.h"
#include "engine/data/tblrpg.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/weapon.h"
#include "engine/world/object.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"

static constexpr fix F = F1_0;

// A row of 20 cubes; the player in the first, a homing missile in front of
// him, the rest of the 800 slots robots and clutter spread over the row.
static object *load_homing_field(void)
{
    if (play_load(lw_cube_row(20), 0) != 0)
        std::abort();
    object *player = play_player(0, play_v(0, 0, 5));
    Weapon_info[WEAPON_HOMING].homing = 1;
    object *missile = play_weapon(WEAPON_HOMING, 0, play_v(0, 0, 8), play_v(0, 0, 50), player - Objects);
    missile->ctype.laser_info.parent_type = OBJ_PLAYER;
    zol_srand(7);
    while (Highest_object_index < MAX_OBJECTS - 1) {
        int seg = 1 + zol_rand() % 19;
        fix_vector pos = play_v((zol_rand() % 16) - 8, (zol_rand() % 16) - 8, 20 * seg + 2 + zol_rand() % 16);
        uint8_t type = zol_rand() & 1 ? OBJ_ROBOT : OBJ_CLUTTER;
        if (!play_object(type, 0, seg, pos, F, CT_NONE, MT_NONE, RT_NONE))
            break;
    }
    return missile;
}

static void BM_HomingTargetAmong800Objects(benchmark::State &state)
{
    object *missile = load_homing_field();
    for (auto _ : state)
        benchmark::DoNotOptimize(find_homing_object_complete(&missile->pos, missile, OBJ_PLAYER, OBJ_ROBOT));
}
BENCHMARK(BM_HomingTargetAmong800Objects)->Unit(benchmark::kMicrosecond);

static void BM_PowerupGrabIn49Powerups(benchmark::State &state)
{
    if (play_load(lw_cube_row(1), 0) != 0)
        std::abort();
    play_player(0, play_v(0, 0, 10));
    Players[0].energy = 200 * F; // full: every powerup stays
    for (int i = 0; i < 49; i++)
        play_object(OBJ_POWERUP, POW_ENERGY, 0, play_v(-6 + 2 * (i % 7), -6 + 2 * (i / 7), 10), F, CT_POWERUP, MT_NONE,
                    RT_POWERUP);
    for (auto _ : state)
        powerup_grab_cheat_all();
}
BENCHMARK(BM_PowerupGrabIn49Powerups)->Unit(benchmark::kMicrosecond);
