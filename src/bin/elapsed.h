#pragma once

#include <chrono>

namespace tessolk::bin {

using Clock = std::chrono::steady_clock;

/// Milliseconds between two monotonic readings, as (seconds + nanoseconds / 1e9) * 1000;
/// a negative difference counts as zero.
inline double elapsed_ms(Clock::time_point start, Clock::time_point end) {
  if (end <= start) return 0.0;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
  const auto secs = ns / 1'000'000'000;
  const auto nanos = ns % 1'000'000'000;
  return (static_cast<double>(secs) + static_cast<double>(nanos) / 1e9) * 1000.0;
}

}  // namespace tessolk::bin
