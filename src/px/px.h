#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace tessolk::px {

// Decoded pixel bytes held by counted Px objects. This library creates only
// uncounted Px; code that creates a counted one adds its byte count here.
extern std::atomic<std::uint64_t> RESIDENT;

// Decoded pixels: RGBA8, row 0 first, rows back to back. Never changed after
// construction; shared through std::shared_ptr<const Px>.
struct Px {
  explicit Px(std::vector<std::uint8_t> rgba, bool counted_in_resident = false) noexcept
      : data(std::move(rgba)), counted(counted_in_resident) {}
  Px(const Px&) = delete;
  Px& operator=(const Px&) = delete;
  // Release of the last handle: a counted Px gives its byte count back to RESIDENT.
  ~Px();

  const std::vector<std::uint8_t> data;
  const bool counted;
};

}  // namespace tessolk::px
