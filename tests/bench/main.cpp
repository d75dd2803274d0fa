// The benchmark programs' main: Google Benchmark's, then the engine's
// ordered close as at the end of the game's main, so that the caches the
// engine set up for a benchmark (the RLE cache's 32 bitmaps and the like)
// are freed before the memory report at exit.
#include <benchmark/benchmark.h>

#include "engine/base/shutdown.h"

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    game_shutdown();
    return 0;
}
