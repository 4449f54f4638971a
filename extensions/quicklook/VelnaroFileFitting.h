#pragma once

#include "graphics/bitmap.h"
#include "graphics/geometry.h"

namespace VelnaroFile {

// The picture's aspect (4:3 without a picture) scaled to fill MAXIMUM in one direction,
// up or down, in whole units and never below 1 × 1.
platform::Size fitted(const platform::BitmapRef& picture, platform::Size maximum);

}  // namespace VelnaroFile
