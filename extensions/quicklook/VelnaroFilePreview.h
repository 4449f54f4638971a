#pragma once

#include "foundation/url.h"
#include "graphics/bitmap.h"

namespace VelnaroFile {

// The preview picture that the document at URL carries; nullptr for a file that cannot be
// read, is smaller than 2 or larger than maxFileBytes bytes, or has no usable preview member
// within its first scanBytes bytes.
platform::BitmapRef preview(const platform::Url& url);

}  // namespace VelnaroFile
