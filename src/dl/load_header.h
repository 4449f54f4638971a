#pragma once

#include <cstdint>

#include "dl/container.h"
#include "dl/error.h"
#include "dl/reader.h"

namespace tessolk::dl {

/// Reads the 736-byte header of a file of `length` bytes from the start of the stream
/// and settles everything it states before any section is read: magic and version
/// (the older "KVRN" text form included), the short-file rules, the header CRC, sizes,
/// flags, the section table entry by entry, the layout against the stated and the real
/// length, page size, grid and the cell_start count. Fails with the first broken rule.
[[nodiscard]] DlResult<FileHeader> load_header(Reader& stream, std::uint64_t length);

}  // namespace tessolk::dl
