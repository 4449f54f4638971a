#pragma once
// An image: a decoded picture with a size in drawing units (its pixel size until
// changed).

#include "foundation/url.h"
#include "graphics/bitmap.h"
#include "graphics/bitmap_context.h"
#include "graphics/geometry.h"

#include <optional>

namespace platform {

class Image {
public:
    explicit Image(BitmapRef bitmap);
    // A PNG file's first picture; none when the file is missing or not a readable PNG.
    static std::optional<Image> fromFile(const Url& url);

    const BitmapRef& bitmap() const { return bitmap_; }
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }

    // Draws the whole picture stretched into RECT of the current graphics context
    // (no-op without one), with opacity FRACTION.
    void drawInRect(Rect rect, CompositingOperation operation = CompositingOperation::SourceOver,
                    double fraction = 1) const;

private:
    BitmapRef bitmap_;
    Size size_;
};

}  // namespace platform
