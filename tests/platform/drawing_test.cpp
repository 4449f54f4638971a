/*
 * Draws small scenes into in-memory bitmaps and checks the resulting pixels, which pins shapes,
 * clipping, compositing, images and text by what they look like. A test makes a context, draws,
 * takes a bitmap with makeImage, then reads single pixels through at, which flips y, or measures
 * text with inkOf. Drawing goes either straight to a BitmapContext or through the current
 * GraphicsContext, which is state kept per thread. Tests that set the current context put it back
 * to null, because the state test begins by requiring that there is none.
 */
#include "graphics/bezier_path.h"
#include "graphics/bitmap_context.h"
#include "graphics/graphics_context.h"
#include "graphics/image.h"
#include "graphics/png_writer.h"
#include "graphics/text.h"

#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

namespace platform {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// The pixel at (X, Y) in the context's own coordinates: y grows upward.
Rgba at(const Bitmap& bitmap, std::uint32_t x, std::uint32_t yUp) {
    // Rows are stored from the top, so in a bitmap 30 high yUp 0 is row 29 and yUp 4 is row 25.
    // yUp must be below the height, or the unsigned subtraction wraps.
    auto p = bitmap.pixel(x, bitmap.height() - 1 - yUp);
    return {p[0], p[1], p[2], p[3]};
}

constexpr Rgba clear{0, 0, 0, 0};
constexpr Rgba red{255, 0, 0, 255};
constexpr Rgba blue{0, 0, 255, 255};

BitmapContext context(int width, int height) {
    auto created = BitmapContext::create(width, height);
    // Googletest's fatal assertions work only in functions returning void, so a failed creation
    // ends the program here.
    if (!created) std::abort();
    return *created;
}

TEST(BitmapContext, StartsTransparentWithYGrowingUpward) {
    BitmapContext ctx = context(40, 30);
    BitmapRef empty = ctx.makeImage();
    EXPECT_EQ(empty->width(), 40u);
    EXPECT_EQ(empty->height(), 30u);
    EXPECT_TRUE(std::all_of(empty->pixels().begin(), empty->pixels().end(), [](auto b) { return b == 0; }));

    ctx.setFillColor(Color::sRGB(1, 0, 0));
    // Covers y from 0 up to but not including 5, so row 4 is the last red one and row 5 stays
    // clear.
    ctx.fillRect(makeRect(0, 0, 40, 5));
    BitmapRef drawn = ctx.makeImage();
    EXPECT_EQ(at(*drawn, 0, 0), red);
    EXPECT_EQ(at(*drawn, 39, 4), red);
    EXPECT_EQ(at(*drawn, 0, 5), clear);
    // Stored top row first: the band is at the end of the pixel rows.
    EXPECT_EQ(drawn->pixel(0, 29)[0], 255);
    EXPECT_EQ(drawn->pixel(0, 0)[3], 0);
}

TEST(BitmapContext, RefusesUnreasonableSizes) {
    EXPECT_FALSE(BitmapContext::create(-1, 10));
    EXPECT_FALSE(BitmapContext::create(100000, 10));
    // This would be 268,435,456 pixels, or 1 GiB at four bytes each. The zero-sized context below
    // is accepted, so callers need not treat an empty size as an error.
    EXPECT_FALSE(BitmapContext::create(16384, 16384));
    EXPECT_TRUE(BitmapContext::create(0, 0));
    EXPECT_TRUE(BitmapContext::create(1, 1));
}

TEST(BitmapContext, RoundedRectangleFillStrokeAndClip) {
    BitmapContext ctx = context(100, 100);
    // Spans x 10 to 90 and y 10 to 70. The lower left corner's arc is centred on (30, 30); the
    // middle of pixel (11, 11) is 18.5 away on both axes, about 26 in all, which is beyond the
    // radius of 20.
    Path card = Path::roundedRect(makeRect(10, 10, 80, 60), 20, 20);
    ctx.setFillColor(Color::sRGB(1, 0, 0));
    ctx.fillPath(card);
    BitmapRef filled = ctx.makeImage();
    EXPECT_EQ(at(*filled, 50, 40), red);
    EXPECT_EQ(at(*filled, 11, 40), red);       // straight left edge
    EXPECT_EQ(at(*filled, 11, 11), clear);     // lower left corner is rounded off
    EXPECT_EQ(at(*filled, 88, 68), clear);     // upper right corner too
    EXPECT_EQ(at(*filled, 50, 75), clear);     // above the card

    // The clip limits a fill to the card; restoring the state lifts it.
    BitmapContext clipped = context(100, 100);
    clipped.saveGState();
    clipped.clipToPath(card);
    clipped.setFillColor(Color::sRGB(0, 0, 1));
    // Reaches from y 60 to 100, but the card ends at 70, so only the strip between 60 and 70 is
    // painted. Pixel (11, 68) lies in the cut-off corner and stays clear, which shows that the
    // clip follows the curve and not the bounding box.
    clipped.fillRect(makeRect(0, 60, 100, 40));
    clipped.restoreGState();
    BitmapRef band = clipped.makeImage();
    EXPECT_EQ(at(*band, 50, 65), blue);
    EXPECT_EQ(at(*band, 50, 75), clear);
    EXPECT_EQ(at(*band, 11, 68), clear);
    // The fill colour was part of the saved state.
    clipped.fillRect(makeRect(0, 90, 100, 10));
    // One pixel proves two things: it is outside the card, so the clip is gone, and it is opaque
    // black, the initial fill colour, so the blue is gone too.
    EXPECT_EQ(at(*clipped.makeImage(), 50, 95), (Rgba{0, 0, 0, 255}));
    clipped.restoreGState();  // unmatched: ignored

    BitmapContext stroked = context(100, 100);
    stroked.setStrokeColor(Color::white(0.82));
    // The stroke is centred on the edge, so a width of 2 at y 10 covers 9 to 11 and fills pixel
    // row 10 completely. The grey is then exact: 0.82 * 255 = 209.1, stored as 209.
    stroked.strokePath(Path::roundedRect(makeRect(10, 10, 80, 80), 6, 6), 2);
    BitmapRef outline = stroked.makeImage();
    EXPECT_EQ(at(*outline, 50, 10), (Rgba{209, 209, 209, 255}));
    EXPECT_EQ(at(*outline, 50, 50), clear);
}

TEST(BitmapContext, CompositingOperations) {
    BitmapContext ctx = context(10, 10);
    ctx.setFillColor(Color::sRGB(1, 0, 0));
    // A red ground for three operations: half-transparent blue over the left half, Copy in the
    // lower right quarter and Clear in the upper right.
    ctx.fillRect(makeRect(0, 0, 10, 10));
    ctx.setFillColor(Color::sRGB(0, 0, 1, 0.5));
    ctx.fillRect(makeRect(0, 0, 5, 10));
    ctx.fillRect(makeRect(5, 0, 5, 5), CompositingOperation::Copy);
    ctx.fillRect(makeRect(5, 5, 5, 5), CompositingOperation::Clear);
    BitmapRef result = ctx.makeImage();
    // Source-over on an opaque ground stays opaque: alpha is 0.5 + 1 * 0.5 = 1, while red and blue
    // each end near 128.
    Rgba over = at(*result, 1, 1);
    EXPECT_EQ(over[3], 255);
    EXPECT_NEAR(over[0], 128, 1);
    EXPECT_NEAR(over[2], 128, 1);
    // Copy replaces the red instead of mixing with it. Blue reads 255 at alpha 128, so pixels are
    // given with colour not multiplied by alpha.
    Rgba copied = at(*result, 7, 1);
    EXPECT_EQ(copied[0], 0);
    EXPECT_EQ(copied[2], 255);
    EXPECT_NEAR(copied[3], 128, 1);
    EXPECT_EQ(at(*result, 7, 7), clear);
}

TEST(BitmapContext, ImagesAreDrawnUprightAndStretched) {
    // Two rows: red on top, blue below.
    BitmapRef picture = Bitmap::make(1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
    BitmapContext ctx = context(40, 20);
    // Without interpolation the two source pixels become two solid blocks that meet at y 10, so
    // the colours can be compared exactly.
    ctx.setInterpolationQuality(InterpolationQuality::None);
    ctx.drawImage(*picture, makeRect(10, 0, 20, 20));
    BitmapRef result = ctx.makeImage();
    EXPECT_EQ(at(*result, 20, 15), red);
    EXPECT_EQ(at(*result, 20, 4), blue);
    EXPECT_EQ(at(*result, 10, 19), red);
    EXPECT_EQ(at(*result, 29, 0), blue);
    // The image covers x 10 to 30, so columns 10 and 29 are its outermost and columns 9 and 30
    // must be untouched.
    EXPECT_EQ(at(*result, 9, 10), clear);
    EXPECT_EQ(at(*result, 30, 10), clear);

    BitmapContext faded = context(4, 4);
    faded.drawImage(*picture, makeRect(0, 0, 4, 4), CompositingOperation::SourceOver, 0.5);
    EXPECT_NEAR(at(*faded.makeImage(), 1, 3)[3], 128, 1);
}

TEST(GraphicsContext, CurrentContextPerThreadWithSaveAndRestore) {
    // Holds only while other tests on this thread set the current context back to null when they
    // finish.
    ASSERT_EQ(GraphicsContext::current(), nullptr);
    BitmapContext bitmap = context(20, 20);
    auto wrapper = GraphicsContext::withBitmapContext(bitmap, false);
    EXPECT_FALSE(wrapper->isFlipped());
    EXPECT_EQ(wrapper->compositingOperation(), CompositingOperation::SourceOver);

    // Saves the state in which no context is current; the outer restore further down must bring
    // that back.
    GraphicsContext::saveGraphicsState();
    GraphicsContext::setCurrent(wrapper);
    EXPECT_EQ(GraphicsContext::current(), wrapper);
    Color::whiteColor().setFill();
    BezierPath card = BezierPath::roundedRect(makeRect(2, 2, 16, 16), 3, 3);
    card.fill();
    // The inner save also covers the bitmap's clip and fill colour, which the next lines change.
    GraphicsContext::saveGraphicsState();
    card.addClip();
    Color::sRGB(1, 0, 0).setFill();
    // Reaches from y 15 to 20 across the full width, but the card clips it to x 2 to 18 and y
    // below 18. So (10, 16) turns red and (0, 19) stays clear.
    rectFill(makeRect(0, 15, 20, 5));
    GraphicsContext::restoreGraphicsState();
    EXPECT_EQ(GraphicsContext::current(), wrapper);
    rectFillUsingOperation(makeRect(0, 0, 1, 1), CompositingOperation::Copy);  // white again, unclipped

    bool otherThreadSawNone = false;
    // The current context belongs to one thread, so a new thread starts with none. The join comes
    // before the flag is read, which keeps the access free of a race.
    std::thread([&] { otherThreadSawNone = GraphicsContext::current() == nullptr; }).join();
    EXPECT_TRUE(otherThreadSawNone);

    GraphicsContext::restoreGraphicsState();
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    GraphicsContext::restoreGraphicsState();  // empty stack: ignored
    card.fill();                              // no current context: nothing happens

    // Drawing made through the wrapper shows up in the bitmap context it was made from.
    BitmapRef result = bitmap.makeImage();
    EXPECT_EQ(at(*result, 10, 16), red);
    EXPECT_EQ(at(*result, 10, 10), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(*result, 0, 19), clear);
    EXPECT_EQ(at(*result, 0, 0), (Rgba{255, 255, 255, 255}));
}

TEST(Image, FromAFileAndDrawnIntoTheCurrentContext) {
    testing::ScratchDir dir;
    BitmapRef picture = Bitmap::make(2, 1, {0, 0, 255, 255, 0, 0, 255, 255});
    ASSERT_TRUE(writePng(*picture, dir / "icon.png"));
    testing::writeFile(dir / "bad.png", "not a picture");

    auto image = Image::fromFile(Url::fileURLWithPath(dir / "icon.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{2, 1}));
    // Changes the size the image reports, which at first is its pixel size.
    image->setSize({16, 16});
    EXPECT_EQ(image->size(), (Size{16, 16}));
    EXPECT_FALSE(Image::fromFile(Url::fileURLWithPath(dir / "bad.png")));
    EXPECT_FALSE(Image::fromFile(Url::fileURLWithPath(dir / "missing.png")));
    // The path of a folder must fail like a damaged or missing file.
    EXPECT_FALSE(Image::fromFile(Url::fileURLWithPath(dir.path().string())));

    BitmapContext bitmap = context(8, 8);
    GraphicsContext::setCurrent(GraphicsContext::withBitmapContext(bitmap, false));
    // The target rectangle decides the drawn size, not the 16 by 16 set above: the picture fills y
    // 0 to 4 and leaves the upper half clear.
    image->drawInRect(makeRect(0, 0, 8, 4));
    // Leaves no current context behind for the tests that follow on this thread.
    GraphicsContext::setCurrent(nullptr);
    BitmapRef result = bitmap.makeImage();
    EXPECT_EQ(at(*result, 4, 2), blue);
    EXPECT_EQ(at(*result, 4, 6), clear);
}

// Column and row bounds of the inked pixels (alpha above a small threshold).
struct Ink {
    // Start values that any inked pixel replaces. If right is still -1 nothing was inked, and the
    // text tests check that before they trust the other bounds.
    int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;  // pixel rows, 0 at the top
    long total = 0;
};

Ink inkOf(const Bitmap& bitmap) {
    Ink ink;
    for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
        for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
            std::uint8_t alpha = bitmap.pixel(x, y)[3];
            // Added before the threshold, so faint edge pixels count towards the total though not
            // towards the bounds. A total of 0 therefore means a fully transparent bitmap.
            ink.total += alpha;
            if (alpha < 16) continue;
            ink.left = std::min(ink.left, int(x));
            ink.right = std::max(ink.right, int(x));
            ink.top = std::min(ink.top, int(y));
            ink.bottom = std::max(ink.bottom, int(y));
        }
    }
    return ink;
}

TextAttributes labelStyle(double size, FontWeight weight = FontWeight::Regular) {
    TextAttributes attributes;
    attributes.font = Font::systemFont(size, weight);
    // Written as bytes over 255 so that fully covered pixels read back as exactly 16, 24 and 40.
    attributes.color = Color::sRGB(16 / 255.0, 24 / 255.0, 40 / 255.0);
    attributes.paragraphStyle = {TextAlignment::Center, LineBreakMode::TruncatingMiddle};
    return attributes;
}

TEST(Text, FirstLineAtTheTopOfTheRectangle) {
    BitmapContext ctx = context(200, 100);
    // Rectangle from y 40 to y 80: its top is pixel row 20.
    ctx.drawText("Hello", labelStyle(16), makeRect(0, 40, 200, 40));
    Ink ink = inkOf(*ctx.makeImage());
    ASSERT_GE(ink.right, 0) << "nothing drawn";
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.top, 26);
    // The rectangle reaches down to row 59, so a line placed at its middle or bottom would fail
    // here.
    EXPECT_LE(ink.bottom, 40);
    // Centred.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
    // The text carries its colour.
    BitmapRef result = ctx.makeImage();
    bool inked = false;
    for (std::uint32_t x = 0; x < 200 && !inked; ++x) {
        for (std::uint32_t y = 20; y < 40 && !inked; ++y) {
            auto p = result->pixel(x, y);
            // Looks for one fully covered pixel, since the smoothed edges of the letters have
            // partial alpha.
            inked = p[3] == 255 && p[0] == 16 && p[1] == 24 && p[2] == 40;
        }
    }
    EXPECT_TRUE(inked);
}

TEST(Text, LongTextIsTruncatedInTheMiddleWithinTheRectangle) {
    const std::string name = "A rather long document name that cannot fit.velnaroboard";
    BitmapContext ctx = context(200, 40);
    // The rectangle covers columns 40 to 159, far too narrow for the name at this size.
    ctx.drawText(name, labelStyle(10), makeRect(40, 10, 120, 20));
    Ink ink = inkOf(*ctx.makeImage());
    ASSERT_GE(ink.right, 0) << "nothing drawn";
    EXPECT_GE(ink.left, 40);
    EXPECT_LE(ink.right, 159);
    // It fills the line rather than being cut short at either end.
    EXPECT_LE(ink.left, 46);
    // Together with the left bound this allows six columns of slack at each side, so the shortened
    // text must use nearly the whole width.
    EXPECT_GE(ink.right, 153);
    // One line only.
    EXPECT_LE(ink.bottom - ink.top, 14);
}

TEST(Text, SemiboldInksMoreThanRegular) {
    auto inkFor = [](FontWeight weight) {
        BitmapContext ctx = context(200, 40);
        ctx.drawText("Whiteboard", labelStyle(14, weight), makeRect(0, 0, 200, 40));
        return inkOf(*ctx.makeImage()).total;
    };
    // Compares summed alpha, because heavier strokes show there even if the text's bounds barely
    // change. Semibold must have over 10 percent more ink, so a fallback to the regular face
    // fails.
    EXPECT_GT(inkFor(FontWeight::Semibold), inkFor(FontWeight::Regular) * 11 / 10);
}

TEST(Text, InvalidUtf8IsDrawnQuietly) {
    BitmapContext ctx = context(200, 40);
    ::testing::internal::CaptureStderr();
    // The bytes FF and FE never occur in UTF-8, and the final C3 starts a two-byte character that
    // has no second byte. The text must still be drawn, with nothing written to standard error.
    ctx.drawText("name \xFF\xFE with bad bytes \xC3", labelStyle(12), makeRect(0, 0, 200, 40));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(inkOf(*ctx.makeImage()).total, 0);
}

TEST(Text, AttributedStringDrawsIntoTheCurrentContext) {
    BitmapContext direct = context(120, 30);
    direct.drawText("Tool set", labelStyle(12, FontWeight::Semibold), makeRect(0, 0, 120, 30));
    BitmapContext current = context(120, 30);
    GraphicsContext::setCurrent(GraphicsContext::withBitmapContext(current, false));
    // Takes its target from the current context, while the first drawing names its context
    // directly. Both routes must give identical pixels.
    AttributedString("Tool set", labelStyle(12, FontWeight::Semibold)).drawInRect(makeRect(0, 0, 120, 30));
    GraphicsContext::setCurrent(nullptr);
    BitmapRef a = direct.makeImage();
    BitmapRef b = current.makeImage();
    EXPECT_TRUE(std::equal(a->pixels().begin(), a->pixels().end(), b->pixels().begin()));
    // Two blank bitmaps would also compare equal, so this makes sure that something was drawn.
    EXPECT_GT(inkOf(*b).total, 0);
}

TEST(Text, NothingIsDrawnIntoAnEmptyRectangle) {
    BitmapContext ctx = context(50, 50);
    // Zero width, negative height and a font size of zero must each draw nothing. The total also
    // catches ink too faint to count towards the bounds.
    ctx.drawText("text", labelStyle(10), makeRect(0, 0, 0, 50));
    ctx.drawText("text", labelStyle(10), makeRect(0, 0, 50, -1));
    ctx.drawText("text", labelStyle(0), makeRect(0, 0, 50, 50));
    EXPECT_EQ(inkOf(*ctx.makeImage()).total, 0);
}

}  // namespace
}  // namespace platform
