#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dl/display_list.h"
#include "dl/error.h"
#include "dl/reader.h"
#include "dl/records.h"

namespace tessolk::dl {

/// Checks every image record before any image byte is read: sides, pixel counts (each
/// and in total), reserved field, encoding with channels and length, and that the offsets
/// run back to back and fill image_px (`image_px_count` bytes) exactly.
[[nodiscard]] DlResult<void> check_image_records(std::span<const ImageRec> records,
                                                 std::uint64_t image_px_count);

/// Reads the image_px bytes that follow the stream's position, one checked buffer per
/// record, into stored images. Fails with Checksum "image_px" when one image's bytes or
/// all of them together (`image_px_crc`) do not match, or with io_err of a read failure.
[[nodiscard]] DlResult<std::vector<Image>> read_images(Reader& stream, std::span<const ImageRec> records,
                                                       std::uint32_t image_px_crc);

}  // namespace tessolk::dl
