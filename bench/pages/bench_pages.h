#pragma once

// Large valid pages for the checker's benchmarks, built with the page builder and written by
// the library's writer; at small sizes they are also test pages.

#include <cstdint>

#include "dl/display_list.h"

namespace tessolk::bench {

// About `target_bytes` of mostly points, paths and draws on a grid of up to 1024 x 1024 cells, with
// transforms, dashes, clips, nested groups, layers with their runs, gradients of both kinds
// and ceded zones.
dl::DisplayList geometry_page(std::uint64_t target_bytes);

// About `target_bytes`, half of them zstd images of photo-like content (several sizes, 1, 3
// and 4 channels) and a few raw images; the rest geometry as in geometry_page. The zstd
// images are decoded, so writing the page packs them.
dl::DisplayList image_page(std::uint64_t target_bytes);

}  // namespace tessolk::bench
