#pragma once

#include <cstdint>

#include "dl/display_list.h"

namespace tessolk::dl {

/// SipHash-1-3 with the zero key over the file that to_bytes() writes, preceded by its
/// length as 8 little-endian bytes; when writing fails, over the error's code and one
/// 0xFF byte. The file is hashed as it is written, never held whole. Never fails.
[[nodiscard]] std::uint64_t digest(const DisplayList& list);

}  // namespace tessolk::dl
