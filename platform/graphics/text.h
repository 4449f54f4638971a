#pragma once
// Attributed text on pango: the system font (DejaVu Sans through fontconfig) by
// size and weight, a colour and a paragraph style, drawn in a rectangle with its
// first line at the rectangle's top.

#include "graphics/color.h"
#include "graphics/geometry.h"

#include <string>

namespace platform {

enum class FontWeight { Regular, Semibold };

struct Font {
    double size = 12;  // drawing units (pixels), not typographic points
    FontWeight weight = FontWeight::Regular;

    static Font systemFont(double size, FontWeight weight = FontWeight::Regular) { return {size, weight}; }
};

enum class TextAlignment { Left, Center, Right };
// WordWrapping breaks lines at word boundaries; TruncatingMiddle keeps one line
// and replaces its middle with an ellipsis when it is too wide.
enum class LineBreakMode { WordWrapping, TruncatingMiddle };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
};

struct TextAttributes {
    Font font;
    Color color = Color::blackColor();
    ParagraphStyle paragraphStyle;
};

class AttributedString {
public:
    AttributedString(std::string text, TextAttributes attributes)
        : text_(std::move(text)), attributes_(attributes) {}

    const std::string& string() const { return text_; }
    const TextAttributes& attributes() const { return attributes_; }
    // Draws into the current graphics context (no-op without one).
    void drawInRect(Rect rect) const;

private:
    std::string text_;
    TextAttributes attributes_;
};

}  // namespace platform
