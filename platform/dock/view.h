#pragma once
// A view: a rectangle in its parent's coordinates (y growing upward) that draws itself.

#include "graphics/geometry.h"

namespace platform {

class NSView {
public:
    explicit NSView(Rect frame) : frame_(frame) {}
    virtual ~NSView();
    NSView(const NSView&) = delete;
    NSView& operator=(const NSView&) = delete;

    Rect frame() const { return frame_; }
    Rect bounds() const { return {{0, 0}, frame_.size}; }

    // Draws into the current graphics context, whose origin is the view's own
    // bottom-left corner.
    virtual void drawRect(Rect dirtyRect) = 0;

private:
    Rect frame_;
};

}  // namespace platform
