#pragma once
// An image loaded from a PNG file; one point per pixel.

#include "foundation/url.h"
#include "graphics/image.h"

#include <memory>

namespace platform {

class NSImage {
public:
    // nullptr when URL is no file URL or names no readable PNG picture.
    static std::shared_ptr<NSImage> initWithContentsOfURL(const Url& url);

    explicit NSImage(Image image) : image_(std::move(image)) {}

    Size size() const { return image_.size(); }
    // Draws the whole picture stretched into RECT of the current graphics context.
    void drawInRect(Rect rect) const { image_.drawInRect(rect); }

private:
    Image image_;
};

}  // namespace platform
