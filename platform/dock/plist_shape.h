#pragma once
// A look at a property list's shape before libplist parses it. libplist recurses
// once per nesting level while parsing and freeing, and copies a binary list's
// shared references out in full, so outside input could exhaust the stack or the
// memory. Lists that pass nest at most 512 levels and expand to at most 2^22 values.

#include <cstdint>
#include <span>

namespace platform {

// True when the bytes keep within both bounds. A binary list whose trailer or
// object table cannot be read is refused; other malformed input may pass, and
// libplist refuses it safely.
bool plistShapeIsSafe(std::span<const std::uint8_t> bytes);

}  // namespace platform
