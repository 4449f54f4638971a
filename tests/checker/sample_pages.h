#pragma once

#include "dl/display_list.h"

namespace tessolk::test {

// The smallest valid page: grid size 1, cell_start {0, 0}; 744 bytes when written.
dl::DisplayList minimal_sample();

// A page with ops of every kind, nested groups with a mask, layers, gradients, dashes,
// clips, ceded zones with "pattern." reasons, and raw and zstd images of 1, 3 and 4
// channels.
dl::DisplayList rich_sample();

}  // namespace tessolk::test
