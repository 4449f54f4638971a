#pragma once

#include "graphics/bitmap.h"

#include <cstdint>
#include <span>

namespace VelnaroFile {

// The preview picture of a preview member's raw value text: a JSON object whose "png"
// holds the base64 PNG file and whose "w" and "h" state its pixel size. Every length and
// the PNG header are checked before the picture is decoded; nullptr when any rule fails.
platform::BitmapRef decode(std::span<const std::uint8_t> field);

}  // namespace VelnaroFile
