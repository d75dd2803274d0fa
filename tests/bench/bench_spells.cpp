// The spell facts of all 62 ids at one caster level, and one flag query of
// a spell line, each against a plain pass in the same run (the ratio
// counter): the keys the facts read, read once from each of the 62 lines,
// and one bm_tbl_has_flag of the line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/data/addedspells.h"
#include "engine/data/tblstore.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spelltable.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"
#include "tests/bench/bench_time.h"

namespace {

using bench::Clock;
using bench::seconds_since;

// The fixture's spell lines 0..55 with the six added lines.
void setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    objlayer_root("tarven-bench-spells");
    objlayer_begin();
    objlayer_mine(2);
    std::string t = guarded_item_lines(Fixture_item_extras);
    for (int n = 0; zol_spell_port_line(n); n++)
        t += std::string(zol_spell_port_line(n)) + "\n";
    objlayer_tables(t);
}

// The keys and flags the facts of a spell read.
const char *const Keys[] = {"level",
                            "type",
                            "radius",
                            "level_radius",
                            "speed",
                            "damage_dice",
                            "#damage_dice",
                            "damage_level",
                            "fire_damage_dice",
                            "#fire_damage_dice",
                            "fire_damage_level",
                            "acid_damage_dice",
                            "#acid_damage_dice",
                            "acid_damage_level",
                            "elec_damage_dice",
                            "#elec_damage_dice",
                            "elec_damage_level"};
const char *const Flags[] = {"cleric_use", "mage_use", "self_cast_ok", "cast_in_front"};

int baseline(void)
{
    char v[32];
    int sum = 0;
    for (int id = 0; id < ZOL_SPELLS; id++) {
        const int row = zol_spell_text_row(id);
        for (const char *k : Keys)
            sum += bm_tbl_get(row, k, v, sizeof v);
        for (const char *f : Flags)
            sum += bm_tbl_has_flag(row, f);
    }
    return sum;
}

void BM_SpellFactsAllIds(benchmark::State &st)
{
    setup();
    double t_ours = 0, t_base = 0;
    spell_facts f;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        int sum = 0;
        for (int id = 0; id < ZOL_SPELLS; id++)
            sum += zol_spell_get_facts(id, 5, &f) + f.range;
        benchmark::DoNotOptimize(sum);
        const double a = seconds_since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(baseline());
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
    }
    const double per = t_ours / (double)st.iterations();
    st.counters["us_all_62"] = per * 1e6;
    // Share of one 60 Hz step (1/60 s) on one core.
    st.counters["step_percent"] = per * 60.0 * 100.0;
    st.counters["ratio"] = t_ours / t_base;
}
BENCHMARK(BM_SpellFactsAllIds)->UseManualTime();

void BM_SpellFlagQuery(benchmark::State &st)
{
    setup();
    const int row = zol_spell_text_row(33);
    double t_ours = 0, t_base = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < 100; i++)
            benchmark::DoNotOptimize(zol_spell_has_flag(33, "self_cast_ok"));
        const double a = seconds_since(t0);
        t0 = Clock::now();
        for (int i = 0; i < 100; i++)
            benchmark::DoNotOptimize(bm_tbl_has_flag(row, "self_cast_ok"));
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
    }
    st.counters["ns_per_query"] = t_ours / (double)st.iterations() / 100 * 1e9;
    st.counters["ratio"] = t_ours / t_base;
}
BENCHMARK(BM_SpellFlagQuery)->UseManualTime();

} // namespace
