/*
 * Holds the process-wide byte total of counted pixel buffers and lowers it as they are destroyed.
 */
#include "px/px.h"

namespace tessolk::px {

std::atomic<std::uint64_t> RESIDENT{0};

Px::~Px() {
  if (counted) RESIDENT.fetch_sub(data.size(), std::memory_order_relaxed);
}

}  // namespace tessolk::px
