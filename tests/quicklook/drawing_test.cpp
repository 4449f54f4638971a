/*
 * Renders cards and pictures through VelnaroFile::draw into in-memory bitmaps and checks single
 * pixels or whole rectangles of the result. Most card tests go through card() and render(), which
 * pass a null picture; the last two tests build their own contexts because they also inspect the
 * state left in them. Coordinates have y upward, and samples are taken at pixel centres such as
 * 96.5. Expected positions are multiples of a unit g, which is a hundredth of the card's height in
 * the sizes used here.
 */
#include "VelnaroFileColors.h"
#include "VelnaroFileDrawing.h"
#include "graphics/graphics_context.h"
#include "quicklook_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace quicklook_test;
using platform::Rect;
using platform::makeRect;

constexpr Rgba white{255, 255, 255, 255};
constexpr Rgba clear{0, 0, 0, 0};

// Rounds each component instead of truncating it, so 0.5 gives 127.5 and then 128.
Rgba rgbaOf(const platform::Color& color) {
    auto byte = [](double component) { return static_cast<std::uint8_t>(std::lround(component * 255)); };
    return {byte(color.red), byte(color.green), byte(color.blue), byte(color.alpha)};
}

// Compares channel by channel, alpha included. The bytes are promoted to int before the
// subtraction, so a negative difference does not wrap.
bool near(Rgba a, Rgba b, int tolerance = 2) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

std::string describe(Rgba pixel) {
    return std::to_string(pixel[0]) + "," + std::to_string(pixel[1]) + "," + std::to_string(pixel[2]) + "," +
           std::to_string(pixel[3]);
}

// A null picture selects the card. Returns null when the context cannot be created, so callers
// assert the result before reading pixels.
platform::BitmapRef render(const platform::BitmapRef& picture, const std::string& path, platform::Size size) {
    auto context = platform::BitmapContext::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!context) return nullptr;
    VelnaroFile::draw(picture, platform::Url::fileURLWithPath(path), *context, size);
    return context->makeImage();
}

platform::BitmapRef card(const std::string& path, platform::Size size) { return render(nullptr, path, size); }

// Every pixel whose centre lies in RECT (y upward).
template <class Visit>
void forEachPixel(const platform::Bitmap& bitmap, Rect rect, Visit visit) {
    for (double y = std::floor(rect.minY()) + 0.5; y < rect.maxY(); ++y) {
        for (double x = std::floor(rect.minX()) + 0.5; x < rect.maxX(); ++x) {
            // Rounding down can put the first centre outside RECT: for minX 21.6 the loop starts
            // at 21.5, which is skipped, and 22.5 is the first one visited.
            if (y > rect.minY() && x > rect.minX()) visit(x, y, pixelAt(bitmap, x, y));
        }
    }
}

bool allWhite(const platform::Bitmap& bitmap, Rect rect) {
    bool white = true;
    // The local flag hides the colour constant of the same name, hence the qualified ::white.
    forEachPixel(bitmap, rect, [&](double, double, Rgba pixel) { white = white && pixel == quicklook_test::Rgba(::white); });
    return white;
}

// The pixel furthest from white: the full colour of the text's strokes.
Rgba darkest(const platform::Bitmap& bitmap, Rect rect) {
    // A blank rectangle gives white back. Alpha is not weighed, so a transparent pixel would count
    // as black; RECT has to lie inside the opaque card.
    Rgba found = white;
    auto lightness = [](Rgba p) { return p[0] + p[1] + p[2]; };
    forEachPixel(bitmap, rect, [&](double, double, Rgba pixel) {
        if (lightness(pixel) < lightness(found)) found = pixel;
    });
    return found;
}

// Left and right edge of the ink in RECT.
std::pair<double, double> inkExtent(const platform::Bitmap& bitmap, Rect rect) {
    // The limits start crossed over, so a rectangle without ink returns left greater than right.
    // The values found are pixel centres, not outer edges.
    double left = rect.maxX();
    double right = rect.minX();
    forEachPixel(bitmap, rect, [&](double x, double, Rgba pixel) {
        if (pixel != white) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    });
    return {left, right};
}

std::vector<Rgba> pixelsIn(const platform::Bitmap& bitmap, Rect rect) {
    std::vector<Rgba> pixels;
    // Rows run from the bottom up and each from left to right, so two results are equal only when
    // the rectangles match pixel for pixel.
    forEachPixel(bitmap, rect, [&](double, double, Rgba pixel) { pixels.push_back(pixel); });
    return pixels;
}

TEST(Card, GeometryAt100By100) {
    // g = 1: inset 1, radius 6, stroke 1 (0.6 raised to 1), band from y 93.
    const auto bitmap = card("/docs/Plan.velnaroboard", {100, 100});
    ASSERT_TRUE(bitmap);
    const Rgba brand = rgbaOf(VelnaroFile::brand());
    EXPECT_TRUE(near(pixelAt(*bitmap, 50, 96.5), brand)) << describe(pixelAt(*bitmap, 50, 96.5));
    EXPECT_TRUE(near(pixelAt(*bitmap, 8, 93.5), brand));
    EXPECT_EQ(pixelAt(*bitmap, 50, 92.5), white);
    EXPECT_EQ(pixelAt(*bitmap, 20, 60), white);
    // The stroke straddles x = 1: half of it over the transparent outside, half over white.
    const Rgba outer = pixelAt(*bitmap, 0.5, 50);
    // The stroke covers x 0.5 to 1.5, half of this pixel. Over nothing that leaves the full grey
    // 209 at alpha 128.
    EXPECT_TRUE(near(outer, {209, 209, 209, 128}, 3)) << describe(outer);
    const Rgba inner = pixelAt(*bitmap, 1.5, 50);
    // Here the other half of the stroke is blended with white: (209 + 255) / 2 = 232.
    EXPECT_TRUE(near(inner, {232, 232, 232, 255}, 3)) << describe(inner);
    // Outside the rounded corners nothing is painted, the band's corners included.
    for (auto [x, y] : {std::pair{1.5, 1.5}, {98.5, 1.5}, {1.5, 98.5}, {98.5, 98.5}, {0.5, 99.5}}) {
        // The lower left arc is centred on (7, 7). The pixel at (1.5, 1.5) is about 7.8 away from
        // it, beyond the 6.5 that radius and half the stroke reach.
        EXPECT_EQ(pixelAt(*bitmap, x, y), clear) << x << ", " << y;
    }
    // Labels: kind (6, 27, 88, 12) and name (6, 12, 88, 11); the logo is not in this bundle.
    EXPECT_FALSE(allWhite(*bitmap, makeRect(6, 27, 88, 12)));
    EXPECT_FALSE(allWhite(*bitmap, makeRect(6, 12, 88, 11)));
    // Runs from y 40 to 92, between the kind label's top at 39 and the band at 93, where a logo
    // would show.
    EXPECT_TRUE(allWhite(*bitmap, makeRect(6, 40, 88, 52)));
}

TEST(Card, GeometryAt480By360) {
    // g = 3.6: radius 21.6, stroke 2.16, band 25.2 high, labels 12g and 11g high.
    const auto bitmap = card("/docs/Plan.velnaroboard", {480, 360});
    ASSERT_TRUE(bitmap);
    const Rgba brand = rgbaOf(VelnaroFile::brand());
    const Rgba grey{209, 209, 209, 255};
    EXPECT_EQ(pixelAt(*bitmap, 240, 340), brand);
    EXPECT_EQ(pixelAt(*bitmap, 240, 335.5), brand);  // band starts at 334.8
    // Row 334 is cut by the band's edge at 334.8 and holds a mixed colour, so the samples use the
    // rows on either side of it.
    EXPECT_EQ(pixelAt(*bitmap, 240, 333.5), white);
    // With the outline inset by g, the stroke covers x 2.52 to 4.68. The pixel from 3 to 4 is
    // therefore fully grey, and the one from 1 to 2 is untouched.
    EXPECT_TRUE(near(pixelAt(*bitmap, 3.5, 180), grey)) << describe(pixelAt(*bitmap, 3.5, 180));
    EXPECT_TRUE(near(pixelAt(*bitmap, 476.5, 180), grey));
    EXPECT_TRUE(near(pixelAt(*bitmap, 240, 3.5), grey));
    EXPECT_EQ(pixelAt(*bitmap, 1.5, 180), clear);
    for (auto [x, y] : {std::pair{5.5, 5.5}, {474.5, 5.5}, {5.5, 354.5}, {474.5, 354.5}}) {
        EXPECT_EQ(pixelAt(*bitmap, x, y), clear) << x << ", " << y;
    }

    // In units of g this is x 6, y 27, height 12, and the width is 480 less 6g on each side: 480 -
    // 43.2 = 436.8.
    const Rect kindLabel = makeRect(21.6, 97.2, 436.8, 43.2);
    const Rect nameLabel = makeRect(21.6, 43.2, 436.8, 39.6);
    // The tolerance is wider than the default because thin, smoothed strokes may not reach the
    // full text colour.
    EXPECT_TRUE(near(darkest(*bitmap, kindLabel), brand, 6)) << describe(darkest(*bitmap, kindLabel));
    EXPECT_TRUE(near(darkest(*bitmap, nameLabel), rgbaOf(VelnaroFile::ink()), 6));
    // Text stays in its rectangles: white below, between and above the labels.
    EXPECT_TRUE(allWhite(*bitmap, makeRect(30, 8, 420, 35)));
    EXPECT_TRUE(allWhite(*bitmap, makeRect(30, 82.8, 420, 14.4)));
    EXPECT_TRUE(allWhite(*bitmap, makeRect(30, 140.4, 420, 190)));
    // Centred: the name's ink is balanced about the middle.
    const auto [left, right] = inkExtent(*bitmap, nameLabel);
    EXPECT_NEAR((left + right) / 2, 240, 3);
}

// The unit is 100 / 100 = 1, so the band starts at 93. Taken from the width it would be 10, the
// band would be 70 high, and the sample at 92.5 would lie inside it.
TEST(Card, WideCardTakesTheUnitFromTheHeight) {
    const auto bitmap = card("/docs/Plan.velnarostamp", {1000, 100});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(pixelAt(*bitmap, 500, 96.5), rgbaOf(VelnaroFile::brand()));
    EXPECT_EQ(pixelAt(*bitmap, 500, 92.5), white);
    const auto [left, right] = inkExtent(*bitmap, makeRect(6, 27, 988, 12));
    EXPECT_NEAR((left + right) / 2, 500, 2);
}

TEST(Card, LongNameIsTruncatedInTheMiddle) {
    const std::string start = "/docs/Quarterly planning for the northern region ";
    const std::string end = " with the final review copy.velnaroboard";
    const Rect nameLabel = makeRect(21.6, 43.2, 436.8, 39.6);
    auto nameOf = [&](const std::string& path) { return pixelsIn(*card(path, {480, 360}), nameLabel); };

    const auto first = nameOf(start + "alpha beta gamma delta epsilon zeta eta theta iota" + end);
    const auto otherMiddle = nameOf(start + "one two three four five six seven eight nine ten" + end);
    // The first 15 characters are "/docs/Quarterly"; replacing them changes the beginning of the
    // name and leaves the rest alone.
    const auto otherStart = nameOf("/docs/Yearly" + start.substr(15) + "alpha beta gamma delta epsilon zeta eta theta iota" + end);
    const auto otherEnd = nameOf(start + "alpha beta gamma delta epsilon zeta eta theta iota" + " with a draft copy.velnaroboard");
    // Equal pixels show that the differing words fell into the part left out, while the next two
    // checks show that both ends are still drawn.
    EXPECT_EQ(first, otherMiddle);
    EXPECT_NE(first, otherStart);
    EXPECT_NE(first, otherEnd);
    // One line across the whole label width.
    const auto [left, right] = inkExtent(*card(start + "x" + end, {480, 360}), nameLabel);
    // The label spans x 21.6 to 458.4, so the ink has to come close to both sides.
    EXPECT_LT(left, 30);
    EXPECT_GT(right, 450);
}

TEST(Card, LeavesStateAndCurrentContextAsFound) {
    auto context = platform::BitmapContext::create(100, 100);
    auto other = platform::BitmapContext::create(10, 10);
    ASSERT_TRUE(context && other);
    const auto red = platform::Color::sRGB(1, 0, 0);
    context->setFillColor(red);
    // A second context is made current so that putting it back can be told apart from merely
    // clearing the current one.
    const auto previous = platform::GraphicsContext::withBitmapContext(*other, false);
    platform::GraphicsContext::setCurrent(previous);

    VelnaroFile::draw(nullptr, platform::Url::fileURLWithPath("/docs/Plan"), *context, {100, 100});

    EXPECT_EQ(context->fillColor(), red);
    EXPECT_EQ(platform::GraphicsContext::current(), previous);
    // The current context is shared state that outlasts this test, so it is cleared before the
    // local bitmaps go away.
    platform::GraphicsContext::setCurrent(nullptr);
}

TEST(Picture, StretchedOverWhite) {
    const auto picture = platform::Bitmap::make(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
    auto context = platform::BitmapContext::create(40, 20);
    ASSERT_TRUE(picture && context);
    VelnaroFile::draw(picture, platform::Url::fileURLWithPath("/docs/Plan.velnaroboard"), *context, {40, 20});
    const auto bitmap = context->makeImage();
    EXPECT_EQ(pixelAt(*bitmap, 5, 10), Rgba({255, 0, 0, 255}));
    // Blue at alpha 128 lets 127/255 of the white through: red and green become 127, and blue
    // stays 255. The samples at 5 and 35 keep away from the seam at x 20.
    EXPECT_TRUE(near(pixelAt(*bitmap, 35, 10), {127, 127, 255, 255})) << describe(pixelAt(*bitmap, 35, 10));
    // Opposite corners are opaque, since a picture fills the whole area without the card's rounded
    // corners.
    EXPECT_EQ(pixelAt(*bitmap, 39.5, 19.5)[3], 255);
    EXPECT_EQ(pixelAt(*bitmap, 0.5, 0.5)[3], 255);
    // The picture road keeps its white fill colour.
    EXPECT_EQ(context->fillColor(), platform::Color::whiteColor());
}

}  // namespace
