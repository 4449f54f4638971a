/*
 * Ends the process on an internal fault, or throws instead while the calling thread holds a trap;
 * one thread-local flag decides which.
 */
#include "sys/fault.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tessolk::sys {
namespace {
thread_local bool trapped = false;
}

// Saves the previous state, so the end of an inner trap leaves an outer one in force.
FaultTrap::FaultTrap() noexcept : outer_(trapped) { trapped = true; }
FaultTrap::~FaultTrap() { trapped = outer_; }

void fault(std::string_view what, std::source_location where) {
  if (trapped) {
    throw TrappedFault(std::string(what) + " at " + where.file_name() + ":" + std::to_string(where.line()) +
                       " (" + where.function_name() + ")");
  }
  // _Exit need not flush stdio buffers, so output still pending is pushed out first.
  std::fflush(stdout);
  std::fprintf(stderr, "fault: %.*s at %s:%u (%s)\n", static_cast<int>(what.size()), what.data(),
               where.file_name(), static_cast<unsigned>(where.line()), where.function_name());
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace tessolk::sys
