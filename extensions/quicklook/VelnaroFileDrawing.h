#pragma once

#include "foundation/url.h"
#include "graphics/bitmap.h"
#include "graphics/bitmap_context.h"
#include "graphics/geometry.h"

namespace VelnaroFile {

// Paints the area (0, 0, size) of CONTEXT, y upward: the picture stretched over white,
// or without a picture the placeholder card with the band, the bundle's logo, the kind of
// the document at URL and its name. The card leaves the context's graphics state and the
// thread's current graphics context as it found them.
void draw(const platform::BitmapRef& picture, const platform::Url& url, platform::BitmapContext& context,
          platform::Size size);

}  // namespace VelnaroFile
