/*
 * Works out the rectangle for the image from the view's bounds and the scaling mode, then draws
 * the image into it. Drawing covers the whole picture whatever dirty rectangle is passed.
 */
#include "dock/image_view.h"

#include <algorithm>

namespace platform {

Rect NSImageView::imageRect() const {
    const Rect bounds = this->bounds();
    if (!image_) return bounds;
    const Size picture = image_->size();
    // Keeps the divisions below from dividing by zero.
    if (picture.width <= 0 || picture.height <= 0) return bounds;
    double scaleX = 1;
    double scaleY = 1;
    switch (scaling_) {
    case NSImageScaling::NSImageScaleProportionallyDown:
        // A 200 x 100 picture in 100 x 100 bounds gives min(1, 0.5, 1) = 0.5, so it is shown as
        // 100 x 50 at (0, 25). The 1.0 stops small pictures from growing.
        scaleX = scaleY = std::min({1.0, bounds.size.width / picture.width, bounds.size.height / picture.height});
        break;
    case NSImageScaling::NSImageScaleAxesIndependently:
        return bounds;
    case NSImageScaling::NSImageScaleNone:
        break;
    case NSImageScaling::NSImageScaleProportionallyUpOrDown:
        scaleX = scaleY = std::min(bounds.size.width / picture.width, bounds.size.height / picture.height);
        break;
    }
    const Size shown{picture.width * scaleX, picture.height * scaleY};
    // An unscaled picture larger than the bounds gets a negative origin and overhangs equally on
    // both sides.
    return {{(bounds.size.width - shown.width) / 2, (bounds.size.height - shown.height) / 2}, shown};
}

void NSImageView::drawRect(Rect) {
    if (image_) image_->drawInRect(imageRect());
}

}  // namespace platform
