/*
 * Checks where an image view places its image for different scaling modes, using blank images
 * whose size is all that matters. Each case gives an image size and the rectangle expected in a
 * 100 x 100 view.
 */
#include "dock/image_view.h"

#include "graphics/bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::NSImageScaling;
using platform::Rect;

std::shared_ptr<platform::NSImage> blankImage(std::uint32_t width, std::uint32_t height) {
    // Four zero bytes per pixel; the product is taken in size_t so that it does not wrap at 32
    // bits.
    auto bitmap = platform::Bitmap::make(width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4));
    return std::make_shared<platform::NSImage>(platform::Image(std::move(bitmap)));
}

TEST(NSImageView, PlacesTheImageByItsScalingMode) {
    const struct {
        const char* name;
        NSImageScaling scaling;
        std::uint32_t width, height;
        Rect expected;
    } cases[] = {
        {"up or down, wide, scaled up", NSImageScaling::NSImageScaleProportionallyUpOrDown, 50, 25, platform::makeRect(0, 25, 100, 50)},
        {"up or down, tall, scaled down", NSImageScaling::NSImageScaleProportionallyUpOrDown, 200, 400, platform::makeRect(25, 0, 50, 100)},
        {"down only keeps a small image", NSImageScaling::NSImageScaleProportionallyDown, 50, 25, platform::makeRect(25, 37.5, 50, 25)},
        {"down only shrinks a large image", NSImageScaling::NSImageScaleProportionallyDown, 400, 200, platform::makeRect(0, 25, 100, 50)},
        {"axes independently fills", NSImageScaling::NSImageScaleAxesIndependently, 50, 25, platform::makeRect(0, 0, 100, 100)},
        {"none keeps the size, centred", NSImageScaling::NSImageScaleNone, 300, 20, platform::makeRect(-100, 40, 300, 20)},
    };
    for (const auto& c : cases) {
        // The origin 7, 9 must not show up in the result, since the rectangle is relative to the
        // view itself. For 50 x 25 scaled up, the factor is min(100/50, 100/25) = 2, giving 100 x
        // 50 at y = (100 - 50) / 2 = 25. Unscaled, 300 wide gives x = (100 - 300) / 2 = -100.
        platform::NSImageView view(platform::makeRect(7, 9, 100, 100));
        view.setImage(blankImage(c.width, c.height));
        view.setImageScaling(c.scaling);
        EXPECT_EQ(view.imageRect(), c.expected) << c.name;
    }
}

}  // namespace
