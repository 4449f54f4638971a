#pragma once
// A bitmap drawing context on cairo: W x H pixels, one unit to one pixel, fully
// transparent when created, origin at the lower left with y growing upward.
// A handle: copies draw into the same bitmap.

#include "graphics/bitmap.h"
#include "graphics/color.h"
#include "graphics/geometry.h"
#include "graphics/path.h"

#include <memory>
#include <optional>
#include <string_view>

namespace platform {

struct TextAttributes;

enum class CompositingOperation { SourceOver, Copy, Clear };
enum class InterpolationQuality { Default, None, Low, Medium, High };

class BitmapContext {
public:
    // None when the size is negative, too large or cairo cannot allocate it.
    static std::optional<BitmapContext> create(int width, int height);

    int width() const;
    int height() const;

    // The graphics state: fill and stroke colour, compositing operation,
    // interpolation quality and clip.
    void saveGState();
    void restoreGState();  // ignored without a matching save

    void setFillColor(Color color);
    void setStrokeColor(Color color);
    Color fillColor() const;
    void setCompositingOperation(CompositingOperation operation);
    CompositingOperation compositingOperation() const;
    void setInterpolationQuality(InterpolationQuality quality);

    void fillRect(Rect rect);
    void fillRect(Rect rect, CompositingOperation operation);
    void fillPath(const Path& path);
    void strokePath(const Path& path, double lineWidth);
    // Intersects the clip with the path's interior.
    void clipToPath(const Path& path);
    void clipToRect(Rect rect);
    // Draws the whole picture stretched into RECT, upright, with the current
    // interpolation quality.
    void drawImage(const Bitmap& bitmap, Rect rect, CompositingOperation operation = CompositingOperation::SourceOver,
                   double fraction = 1);
    // Lays TEXT out in the rectangle's width and draws it with its first line at
    // the top of RECT, clipped to RECT.
    void drawText(std::string_view text, const TextAttributes& attributes, Rect rect);

    // The pixels drawn so far, top row first.
    BitmapRef makeImage() const;

private:
    struct State;  // the cairo surface and state, in bitmap_context_state.h
    explicit BitmapContext(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace platform
