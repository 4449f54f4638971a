#pragma once

#include <cstdint>

namespace tessolk::px {

// The storage form of an image's bytes; the same byte as an image record's encoding.
enum class Encoding : std::uint8_t {
  Raw = 0,   // width x height x 4 bytes of RGBA8, not filtered
  Zstd = 1,  // one zstd frame of 1-, 3- or 4-channel row-filtered pixels
};

}  // namespace tessolk::px
