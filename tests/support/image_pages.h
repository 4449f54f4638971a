#pragma once

// Small display lists for the loader, writer and digest tests: an empty page and images
// in every stored and decoded form.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dl/display_list.h"

namespace tessolk::test {

// Grid size 1, cell_start {0, 0}, every other vector empty.
dl::DisplayList empty_page();

// width x height RGBA8 pixels that px::pack stores with `channels` (1, 3 or 4).
std::vector<std::uint8_t> rgba_for_channels(std::uint32_t width, std::uint32_t height, std::uint8_t channels,
                                            std::uint8_t seed);

// A stored image in raw form (encoding 0, 4 channels).
dl::Image raw_image(std::uint32_t width, std::uint32_t height, std::uint8_t seed);
// A stored image in zstd form with the given channel count.
dl::Image zstd_image(std::uint32_t width, std::uint32_t height, std::uint8_t channels, std::uint8_t seed);
// A decoded image.
dl::Image decoded_image(std::uint32_t width, std::uint32_t height, std::uint8_t channels, std::uint8_t seed);

// An empty page holding a raw image and zstd images of 1, 3 and 4 channels.
dl::DisplayList page_with_images();

// A zstd-declared 1 x 1 stored image of `len` bytes that are no frame at all; with
// `crc_ok` false its CRC is one off.
std::shared_ptr<const px::Packed> stored_blob(std::size_t len, bool crc_ok);

// An empty page whose first image is `first`, followed by images that share one 1 MiB
// blob until their bytes add up past MAX_FILE_LEN; only one blob is in memory.
dl::DisplayList page_over_the_file_limit(std::shared_ptr<const px::Packed> first);

// The bytes that to_bytes() writes; the list must be writable.
std::vector<std::byte> file_of(const dl::DisplayList& list);

}  // namespace tessolk::test
