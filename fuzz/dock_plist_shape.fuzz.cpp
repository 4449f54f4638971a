// The property-list shape check over arbitrary bytes: binary trailers, offset tables and
// reference lists are all outside input, so every read must stay inside the bytes and the
// walk must end without recursion whatever the references claim.
#include <cstddef>
#include <cstdint>
#include <span>

#include "dock/plist_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)platform::plistShapeIsSafe(std::span<const std::uint8_t>(data, size));
    return 0;
}
