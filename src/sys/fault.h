#pragma once

#include <source_location>
#include <stdexcept>
#include <string_view>

namespace tessolk::sys {

// A fault of the program itself, never of its input: writes a one-line diagnostic
// with the caller's source location to standard error and ends the process with
// exit status 101 without running destructors (other threads may still be running).
// On a thread that holds a FaultTrap it throws TrappedFault instead, so that a worker's
// fault can be reported by the thread that joins it.
[[noreturn]] void fault(std::string_view what,
                        std::source_location where = std::source_location::current());

// Faults with `what` unless `holds`.
inline void invariant(bool holds, std::string_view what,
                      std::source_location where = std::source_location::current()) {
  if (!holds) fault(what, where);
}

// The diagnostic of a fault raised under a FaultTrap: the message with its location.
class TrappedFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// While alive, faults on this thread throw TrappedFault instead of ending the process.
class FaultTrap {
 public:
  FaultTrap() noexcept;
  ~FaultTrap();
  FaultTrap(const FaultTrap&) = delete;
  FaultTrap& operator=(const FaultTrap&) = delete;

 private:
  bool outer_;
};

}  // namespace tessolk::sys
