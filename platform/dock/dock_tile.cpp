#include "dock/dock_tile.h"

#include "graphics/bitmap_context.h"
#include "graphics/graphics_context.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int wholePixels(double points) {
    // NaN and tiny sizes give one pixel; the context refuses sizes it cannot hold.
    if (!(points >= 1)) return 1;
    return static_cast<int>(std::min(std::round(points), 1e9));
}

// The view drawn on its own, so that it sees its own bounds and stays inside them.
BitmapRef drawView(NSView& view) {
    auto canvas = BitmapContext::create(wholePixels(view.frame().size.width), wholePixels(view.frame().size.height));
    if (!canvas) return nullptr;
    GraphicsContext::saveGraphicsState();
    GraphicsContext::setCurrent(GraphicsContext::withBitmapContext(*canvas, false));
    view.drawRect(view.bounds());
    GraphicsContext::restoreGraphicsState();
    return canvas->makeImage();
}

}  // namespace

void NSDockTile::display() const {
    if (onDisplay_) onDisplay_(*this);
}

BitmapRef NSDockTile::render() const {
    auto tile = BitmapContext::create(wholePixels(size_.width), wholePixels(size_.height));
    if (!tile) return nullptr;
    if (contentView_) {
        if (const BitmapRef view = drawView(*contentView_)) tile->drawImage(*view, contentView_->frame());
    }
    return tile->makeImage();
}

}  // namespace platform
