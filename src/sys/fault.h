#pragma once

#include <source_location>
#include <string_view>

namespace tessolk::sys {

// A fault of the program itself, never of its input: writes a one-line diagnostic
// with the caller's source location to standard error and ends the process with
// exit status 101 without running destructors (other threads may still be running).
[[noreturn]] void fault(std::string_view what,
                        std::source_location where = std::source_location::current()) noexcept;

// Faults with `what` unless `holds`.
inline void invariant(bool holds, std::string_view what,
                      std::source_location where = std::source_location::current()) noexcept {
  if (!holds) fault(what, where);
}

}  // namespace tessolk::sys
