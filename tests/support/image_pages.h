#pragma once

// Small display lists for the loader, writer and digest tests: an empty page and images
// in every stored and decoded form.

#include <cstddef>
#include <cstdint>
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

// The bytes that to_bytes() writes; the list must be writable.
std::vector<std::byte> file_of(const dl::DisplayList& list);

}  // namespace tessolk::test
