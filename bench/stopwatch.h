#pragma once

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

// A duration in milliseconds, as the benchmarks report them.
inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace bench
