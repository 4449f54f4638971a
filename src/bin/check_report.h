#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessolk::bin {

/// The values of the checker's success line, in the order they are printed.
struct CheckReport {
  std::uint64_t digest = 0;
  double load_ms = 0;
  double validate_ms = 0;
  double decode_ms = 0;
  std::uint64_t ops = 0;
  std::uint64_t paths = 0;
  std::uint64_t points = 0;
  std::uint64_t images = 0;
  std::uint64_t layers = 0;
  std::uint64_t layer_runs = 0;
  bool layers_unresolved = false;
  std::uint64_t gradients = 0;
  std::uint64_t groups = 0;
  std::uint64_t ceded = 0;
  std::uint64_t raster_patterns = 0;
  std::uint64_t ceded_patterns = 0;
};

/// Milliseconds with one decimal, rounded from the exact double, ties to even.
std::string format_ms(double ms);

/// `{"ok":true,...}` and a line feed.
std::string success_line(const CheckReport& report);

/// `{"ok":false,"code":...,"detail":...}` and a line feed.
std::string failure_line(std::string_view code, std::string_view detail);

}  // namespace tessolk::bin
