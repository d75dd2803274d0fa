// The character's recompute with twelve worn items and a full inventory of
// 149 entries against a plain pass of one item-facts read of each worn
// item and each entry (the facts made once before the timing), by turns in
// the same run (the ratio counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/inventory.h"
#include "engine/world/gamestate.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"
#include "tests/bench/bench_time.h"

namespace {

using bench::Clock;
using bench::seconds_since;

// The character in the fighter's default with a thief's second class,
// wearing an item in each of the twelve slots.
void setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    objlayer_root("tarven-bench-character");
    objlayer_begin();
    objlayer_mine(3);
    std::vector<item_line_extra> x = Fixture_item_extras;
    const std::vector<item_line_extra> worn = {
        {'M', 10, nullptr, "lockpick"}, {'A', 47, nullptr, "cloak"},    {'A', 28, nullptr, "necklace"},
        {'A', 6, nullptr, "armor"},     {'A', 50, nullptr, "gauntlet"}, {'A', 2, nullptr, "shield"},
        {'A', 0, nullptr, "ring"},      {'A', 14, nullptr, "ring"},     {'A', 38, nullptr, "belt"},
        {'A', 34, nullptr, "boot"},     {'M', 40, nullptr, "bow"},      {'M', 41, nullptr, "crossbow"},
    };
    x.insert(x.end(), worn.begin(), worn.end());
    objlayer_tables(guarded_item_lines(x));
    Char_options_read = 1;
    zol_char_create_default();
    Zol_char.class2 = 3;
    for (int s = 0; s < 12; s++) {
        const item_line_extra &w = worn[s];
        int e = zol_inventory_append(w.letter == 'A' ? ITEM_ARMOR : ITEM_MISC, w.row, 1);
        zol_char_inventory_sync();
        zol_char_equip(e, s);
    }
    while (Zol_n_inventory < MAX_INVENTORY)
        if (zol_inventory_append(ITEM_MISC, 107 + Zol_n_inventory % 18, 1) < 0 &&
            zol_inventory_append(ITEM_WEAPON, Zol_n_inventory % 60, 1) < 0)
            break;
    zol_char_inventory_sync();
}

// The facts of each inventory entry.
std::vector<item_facts> Facts;

int baseline(void)
{
    int sum = 0;
    for (const zol_item_ref &r : Zol_char.worn)
        if (r.index >= 0)
            sum += Facts[(size_t)r.index].ac;
    for (int i = 0; i < Zol_n_inventory; i++)
        sum += Facts[(size_t)i].ac;
    return sum;
}

void BM_CharRecomputeVsItemReads(benchmark::State &st)
{
    setup();
    Facts.assign((size_t)Zol_n_inventory, item_facts{});
    for (int i = 0; i < Zol_n_inventory; i++)
        zol_item_get(Zol_inventory[i].kind, Zol_inventory[i].id, &Facts[(size_t)i]);
    // 16 of each a turn: a recompute is a few clock reads long.
    constexpr int TURN = 16;
    double t_ours = 0, t_base = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        for (int k = 0; k < TURN; k++) {
            zol_char_recompute();
            benchmark::DoNotOptimize(Zol_char.ac);
        }
        double a = seconds_since(t0);
        t0 = Clock::now();
        for (int k = 0; k < TURN; k++)
            benchmark::DoNotOptimize(baseline());
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a / TURN);
    }
    int worn = 0;
    for (const zol_item_ref &r : Zol_char.worn)
        worn += r.index >= 0;
    st.counters["worn"] = worn;
    st.counters["entries"] = Zol_n_inventory;
    st.counters["us_per_recompute"] = t_ours / TURN / (double)st.iterations() * 1e6;
    st.counters["ratio"] = t_ours / t_base;
}
BENCHMARK(BM_CharRecomputeVsItemReads)->UseManualTime();

} // namespace
