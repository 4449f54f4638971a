#pragma once
// A view that shows one image, scaled by its scaling mode.

#include "dock/image.h"
#include "dock/view.h"

#include <memory>

namespace platform {

enum class NSImageScaling {
    NSImageScaleProportionallyDown = 0,
    NSImageScaleAxesIndependently = 1,
    NSImageScaleNone = 2,
    NSImageScaleProportionallyUpOrDown = 3,
};

class NSImageView : public NSView {
public:
    using NSView::NSView;

    const std::shared_ptr<NSImage>& image() const { return image_; }
    void setImage(std::shared_ptr<NSImage> image) { image_ = std::move(image); }
    NSImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(NSImageScaling scaling) { scaling_ = scaling; }

    // Where the image lands in the view's bounds: centred, sized by the scaling mode.
    Rect imageRect() const;
    void drawRect(Rect dirtyRect) override;

private:
    std::shared_ptr<NSImage> image_;
    NSImageScaling scaling_ = NSImageScaling::NSImageScaleProportionallyDown;
};

}  // namespace platform
