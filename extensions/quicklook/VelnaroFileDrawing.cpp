/*
 * Paints a given picture, or else a card built from back to front: outline, band, logo, then two
 * labels. The card's measures are fractions of the size or multiples of g, a hundredth of the
 * shorter side, so it scales with the area. Its shapes and text go to the current graphics
 * context, so drawCard makes a wrapper of the given bitmap context current before the first of
 * them and puts the earlier one back at the end.
 */
#include "VelnaroFileDrawing.h"

#include "VelnaroFileColors.h"
#include "VelnaroFileKind.h"
#include "foundation/bundle.h"
#include "graphics/bezier_path.h"
#include "graphics/graphics_context.h"
#include "graphics/image.h"
#include "graphics/text.h"

#include <algorithm>

namespace VelnaroFile {
namespace {

using platform::makeRect;

void drawPicture(const platform::Bitmap& picture, platform::BitmapContext& context, platform::Size size) {
    const auto area = makeRect(0, 0, size.width, size.height);
    // White goes down first, so transparent parts of the picture show white and not what the
    // context held before.
    context.setFillColor(platform::Color::whiteColor());
    context.fillRect(area);
    context.setInterpolationQuality(platform::InterpolationQuality::High);
    // The size already has the picture's aspect: stretching neither crops nor letterboxes.
    context.drawImage(picture, area);
}

// A logo that cannot be found or loaded is left out, and the rest of the card is still drawn.
void drawLogo(double g, platform::Size size) {
    const auto url = platform::Bundle::main().urlForResource("Velnaro_logo", "png");
    if (!url) return;
    const auto logo = platform::Image::fromFile(*url);
    if (!logo) return;
    const double height = 34 * g;
    // The width follows the image's aspect: at g = 2 a 200 × 100 logo is drawn 68 high and 136
    // wide. The max avoids dividing by a zero height.
    const double width = height * logo->size().width / std::max(logo->size().height, 1.0);
    logo->drawInRect(makeRect((size.width - width) * 0.5, 0.42 * size.height, width, height),
                     platform::CompositingOperation::SourceOver, 1.0);
}

void drawCard(const platform::Url& url, platform::BitmapContext& context, platform::Size size) {
    const double w = size.width;
    const double h = size.height;
    const double g = std::min(w, h) / 100;

    // The wrapper's own state is kept too, so the caller's context leaves as it came.
    platform::GraphicsContext::saveGraphicsState();
    const auto wrapper = platform::GraphicsContext::withBitmapContext(context, false);
    // This must come after the save above, because the last restore brings back the context that
    // was current at that save.
    platform::GraphicsContext::setCurrent(wrapper);
    context.saveGState();

    // For a 200 × 300 area g is 2: the path lies 2 inside the edge and its 1.2-wide stroke reaches
    // 0.6 beyond it, so the border is not cut off.
    auto outline = platform::BezierPath::roundedRect(makeRect(0, 0, w, h).insetBy(g, g), 6 * g, 6 * g);
    platform::Color::whiteColor().setFill();
    outline.fill();
    platform::Color::white(0.82, 1).setStroke();
    outline.setLineWidth(std::max(0.6 * g, 1.0));
    outline.stroke();

    // Clipped to the card, the band paints only under its rounded upper corners.
    platform::GraphicsContext::saveGraphicsState();
    outline.addClip();
    brand().setFill();
    // With y upward the band ends at the top edge: for h = 300 and g = 2 it runs from 286 to 300.
    platform::rectFillUsingOperation(makeRect(0, h - 7 * g, w, 7 * g), wrapper->compositingOperation());
    // Without this restore the clip would still apply to the logo and labels.
    platform::GraphicsContext::restoreGraphicsState();

    drawLogo(g, size);

    const platform::ParagraphStyle style{platform::TextAlignment::Center, platform::LineBreakMode::TruncatingMiddle};
    platform::AttributedString(kind(url), {platform::Font::systemFont(9 * g, platform::FontWeight::Semibold), brand(), style})
        .drawInRect(makeRect(6 * g, 0.27 * h, w - 12 * g, 12 * g));
    platform::AttributedString(url.deletingPathExtension().lastPathComponent(),
                               {platform::Font::systemFont(8 * g), ink(), style})
        .drawInRect(makeRect(6 * g, 0.12 * h, w - 12 * g, 11 * g));

    context.restoreGState();
    platform::GraphicsContext::restoreGraphicsState();
}

}  // namespace

void draw(const platform::BitmapRef& picture, const platform::Url& url, platform::BitmapContext& context,
          platform::Size size) {
    if (picture) {
        drawPicture(*picture, context, size);
    } else {
        drawCard(url, context, size);
    }
}

}  // namespace VelnaroFile
