#pragma once
// The Dock's tile for one application: a size in points, an optional content view
// that replaces the stock icon, and redisplay on request.

#include "dock/view.h"
#include "graphics/bitmap.h"
#include "graphics/geometry.h"

#include <functional>
#include <memory>

namespace platform {

class NSDockTile {
public:
    // Called on each display request with the tile as it then is.
    using DisplayHandler = std::function<void(const NSDockTile&)>;

    NSDockTile(Size size, DisplayHandler onDisplay) : size_(size), onDisplay_(std::move(onDisplay)) {}

    Size size() const { return size_; }
    const std::shared_ptr<NSView>& contentView() const { return contentView_; }
    // None: the Dock shows the application's stock icon.
    void setContentView(std::shared_ptr<NSView> view) { contentView_ = std::move(view); }
    void display() const;

    // The tile's current look, one pixel a point (sizes rounded to whole pixels,
    // at least one): the content view drawn over transparency, or all transparent
    // while the stock icon shows.
    BitmapRef render() const;

private:
    Size size_;
    std::shared_ptr<NSView> contentView_;
    DisplayHandler onDisplay_;
};

}  // namespace platform
