#pragma once
// The clock the benchmarks time their paired passes with.
#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds from t0 to now.
inline double seconds_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

} // namespace bench
