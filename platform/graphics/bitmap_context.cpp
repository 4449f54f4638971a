/*
 * Draws shapes and pictures into a cairo image surface and reads the result back as a Bitmap.
 * Colors, the compositing operation and the interpolation quality are kept as attributes beside
 * the cairo context and handed to cairo only while something is drawn, each time between a
 * cairo_save and a cairo_restore. Transform and clip live in cairo itself, so saveGState and
 * restoreGState must move both stacks together. Bitmaps hold straight alpha and cairo
 * premultiplied alpha; surfaceOf converts on the way in and makeImage on the way out.
 */
#include "graphics/bitmap_context.h"

#include "graphics/bitmap_context_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

cairo_operator_t cairoOperator(CompositingOperation operation) {
    switch (operation) {
    // SOURCE replaces what the shape covers, alpha included, where OVER blends with it.
    case CompositingOperation::Copy:
        return CAIRO_OPERATOR_SOURCE;
    case CompositingOperation::Clear:
        return CAIRO_OPERATOR_CLEAR;
    case CompositingOperation::SourceOver:
        break;
    }
    return CAIRO_OPERATOR_OVER;
}

void setSourceColor(cairo_t* cairo, Color color) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

namespace {

// Bounds on a context: every side within cairo's limit, the pixels within 256 MiB.
constexpr int maxSide = 16384;
// At 4 bytes a pixel, 8192 by 8192 just fits; 16384 by 16384 does not, though each side alone is
// allowed.
constexpr std::int64_t maxPixels = std::int64_t{64} << 20;

// Cairo's GOOD filter already averages the covered area when shrinking and
// interpolates when enlarging; BEST costs about five times as much for no visible
// gain at thumbnail sizes, so High uses GOOD too.
cairo_filter_t filterFor(InterpolationQuality quality) {
    switch (quality) {
    case InterpolationQuality::None:
        return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::Low:
        return CAIRO_FILTER_FAST;
    case InterpolationQuality::Default:
    case InterpolationQuality::Medium:
    case InterpolationQuality::High:
        break;
    }
    return CAIRO_FILTER_GOOD;
}

// Replaces cairo's current path with PATH. The reset is needed because cairo_save and
// cairo_restore do not cover the current path, so leftovers would join the new shape. Points go
// through the transform in force at the call.
void appendPath(cairo_t* cairo, const Path& path) {
    cairo_new_path(cairo);
    for (const auto& element : path.elements()) {
        if (auto move = std::get_if<Path::MoveTo>(&element)) {
            cairo_move_to(cairo, move->point.x, move->point.y);
        } else if (auto line = std::get_if<Path::LineTo>(&element)) {
            cairo_line_to(cairo, line->point.x, line->point.y);
        } else if (auto curve = std::get_if<Path::CurveTo>(&element)) {
            cairo_curve_to(cairo, curve->control1.x, curve->control1.y, curve->control2.x, curve->control2.y,
                           curve->point.x, curve->point.y);
        } else {
            cairo_close_path(cairo);
        }
    }
}

// The bitmap as a premultiplied cairo surface.
std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surfaceOf(const Bitmap& bitmap) {
    std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(bitmap.width()), static_cast<int>(bitmap.height())));
    // On failure cairo returns a surface in an error state, not a null pointer, so the status has
    // to be asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    auto pixels = bitmap.pixels();
    for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
        for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
            const std::uint8_t* p = pixels.data() + (std::size_t{y} * bitmap.width() + x) * 4;
            // Adding 127 rounds to the nearest value: 200 at alpha 128 becomes (25600 + 127) / 255
            // = 100.
            auto premultiply = [a = p[3]](std::uint8_t c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
            std::uint32_t argb = std::uint32_t{p[3]} << 24 | premultiply(p[0]) << 16 | premultiply(p[1]) << 8 |
                                 premultiply(p[2]);
            // ARGB32 is a 32-bit word in the machine's own byte order, so the pixel is stored as a
            // whole word. Rows are stride bytes apart, which may be more than width * 4.
            std::memcpy(data + std::size_t(y) * stride + x * 4, &argb, 4);
        }
    }
    // The pixels were written behind cairo's back; this makes it drop anything it had cached about
    // them.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

std::optional<BitmapContext> BitmapContext::create(int width, int height) {
    // Both sides are bounded before the product is taken in 64 bits, and later casts and size
    // computations rely on these limits. A side of zero is accepted.
    if (width < 0 || height < 0 || width > maxSide || height > maxSide ||
        std::int64_t{width} * height > maxPixels) {
        return std::nullopt;
    }
    auto state = std::make_shared<State>();
    state->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(state->surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    state->cairo.reset(cairo_create(state->surface.get()));
    if (cairo_status(state->cairo.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    state->width = width;
    state->height = height;
    // Cairo's device space grows downward; the platform's user space grows upward.
    cairo_translate(state->cairo.get(), 0, height);
    // With height 100, a user y of 10 lands at device y 90. The translation has to be set before
    // the flip; the other way round it would itself be flipped and move the drawing off the
    // surface.
    cairo_scale(state->cairo.get(), 1, -1);
    return BitmapContext(std::move(state));
}

int BitmapContext::width() const { return state_->width; }
int BitmapContext::height() const { return state_->height; }

// Saves cairo's transform and clip together with the attributes. The saved list has one entry for
// each cairo_save made here, which is how restoreGState knows whether there is one to undo.
void BitmapContext::saveGState() {
    cairo_save(state_->cairo.get());
    state_->saved.push_back(state_->attributes);
}

void BitmapContext::restoreGState() {
    // An unmatched cairo_restore would put the cairo context into a lasting error state, so a
    // restore too many does nothing.
    if (state_->saved.empty()) return;
    cairo_restore(state_->cairo.get());
    state_->attributes = state_->saved.back();
    state_->saved.pop_back();
}

void BitmapContext::setFillColor(Color color) { state_->attributes.fill = color; }
void BitmapContext::setStrokeColor(Color color) { state_->attributes.stroke = color; }
Color BitmapContext::fillColor() const { return state_->attributes.fill; }

void BitmapContext::setCompositingOperation(CompositingOperation operation) {
    state_->attributes.operation = operation;
}

CompositingOperation BitmapContext::compositingOperation() const { return state_->attributes.operation; }

void BitmapContext::setInterpolationQuality(InterpolationQuality quality) { state_->attributes.quality = quality; }

void BitmapContext::fillRect(Rect rect) { fillRect(rect, state_->attributes.operation); }

// Uses OPERATION for this one fill and leaves the stored attribute alone. The inner save and
// restore keep the operator and color from leaking into later drawing, and do not touch the saved
// list.
void BitmapContext::fillRect(Rect rect, CompositingOperation operation) {
    cairo_t* cairo = state_->cairo.get();
    cairo_save(cairo);
    cairo_set_operator(cairo, cairoOperator(operation));
    setSourceColor(cairo, state_->attributes.fill);
    cairo_new_path(cairo);
    cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

void BitmapContext::fillPath(const Path& path) {
    cairo_t* cairo = state_->cairo.get();
    cairo_save(cairo);
    cairo_set_operator(cairo, cairoOperator(state_->attributes.operation));
    setSourceColor(cairo, state_->attributes.fill);
    appendPath(cairo, path);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

// The line width is in user space, so a transform that scales the path scales its stroke as well.
void BitmapContext::strokePath(const Path& path, double lineWidth) {
    cairo_t* cairo = state_->cairo.get();
    cairo_save(cairo);
    cairo_set_operator(cairo, cairoOperator(state_->attributes.operation));
    setSourceColor(cairo, state_->attributes.stroke);
    cairo_set_line_width(cairo, lineWidth);
    appendPath(cairo, path);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}

// Has no save and restore around it because the clip must outlast the call. cairo_clip intersects
// with the clip already in force, so repeated calls can only narrow it; restoreGState brings back
// the wider one. It also clears the current path.
void BitmapContext::clipToPath(const Path& path) {
    appendPath(state_->cairo.get(), path);
    cairo_clip(state_->cairo.get());
}

void BitmapContext::clipToRect(Rect rect) { clipToPath(Path::rect(rect)); }

// Stretches the whole picture over RECT. The operation comes from the caller, the filter from the
// stored interpolation quality, and FRACTION scales the opacity after being limited to 0 through
// 1.
void BitmapContext::drawImage(const Bitmap& bitmap, Rect rect, CompositingOperation operation, double fraction) {
    // A degenerate scale would put cairo into its error state for good.
    if (bitmap.width() == 0 || bitmap.height() == 0 || !(std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
                                                         std::isnormal(rect.size.width) && std::isnormal(rect.size.height))) {
        return;
    }
    auto surface = surfaceOf(bitmap);
    if (!surface) return;
    cairo_t* cairo = state_->cairo.get();
    cairo_save(cairo);
    // Picture row 0 is its top: map it to the rectangle's upper edge.
    cairo_translate(cairo, rect.origin.x, rect.maxY());
    // The negative y scale cancels the context's own flip, so the picture stands upright. One 100
    // rows tall drawn 50 high at y 10 has its origin at 60 and a scale of -0.5: its top is at 60
    // and its bottom at 60 - 50 = 10.
    cairo_scale(cairo, rect.size.width / bitmap.width(), -rect.size.height / bitmap.height());
    cairo_new_path(cairo);
    cairo_rectangle(cairo, 0, 0, bitmap.width(), bitmap.height());
    // Painting covers the whole clip, and the padding set below extends the edge pixels without
    // end, so the clip must first be narrowed to the picture's own area.
    cairo_clip(cairo);
    cairo_set_source_surface(cairo, surface.get(), 0, 0);
    // This pattern is borrowed from the cairo context and must not be destroyed here. The filter
    // and extend mode belong to it, so they are set after the source.
    cairo_pattern_t* pattern = cairo_get_source(cairo);
    cairo_pattern_set_filter(pattern, filterFor(state_->attributes.quality));
    // Padding keeps the edges opaque when the picture is scaled.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_operator(cairo, cairoOperator(operation));
    cairo_paint_with_alpha(cairo, std::clamp(fraction, 0.0, 1.0));
    cairo_restore(cairo);
}

// Copies the surface into a new picture, so later drawing does not change one already returned.
// Surface row 0 is the top, as in a Bitmap, so rows keep their order; only the padding at their
// ends is dropped.
BitmapRef BitmapContext::makeImage() const {
    cairo_surface_t* surface = state_->surface.get();
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto width = static_cast<std::uint32_t>(state_->width);
    auto height = static_cast<std::uint32_t>(state_->height);
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            std::memcpy(&argb, data + std::size_t(y) * stride + x * 4, 4);
            std::uint32_t a = argb >> 24;
            auto unpremultiply = [a](std::uint32_t c) {
                // Alpha 0 holds no color to recover and would divide by zero, so it gives 0.
                // Otherwise half of alpha is added to round: 100 at alpha 128 gives (25500 + 64) /
                // 128 = 199. A color of 200 stored as 100 thus comes back one step lower, because
                // 8-bit premultiplying loses precision.
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            std::uint8_t* p = pixels.data() + (std::size_t{y} * width + x) * 4;
            p[0] = unpremultiply(argb >> 16 & 0xFF);
            p[1] = unpremultiply(argb >> 8 & 0xFF);
            p[2] = unpremultiply(argb & 0xFF);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    // The buffer was sized as width * height * 4, which is what the check in make() asks for.
    return Bitmap::make(width, height, std::move(pixels));
}

}  // namespace platform
