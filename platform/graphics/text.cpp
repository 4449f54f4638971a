/*
 * Lays out text with Pango and draws it with cairo inside a rectangle of a bitmap whose y axis
 * points up. drawInRect passes its string to the current context's bitmap, where drawText sets up
 * clip, axes, font and paragraph settings before drawing. The clip, axes, colour and operator are
 * changed between one cairo_save and its cairo_restore, so later drawing does not see them.
 */
#include "graphics/text.h"

#include "graphics/bitmap_context_state.h"
#include "graphics/graphics_context.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr const char* systemFontFamily = "DejaVu Sans";
// Longer texts are cut: a label never needs more, and layout time grows with length.
constexpr std::size_t maxTextBytes = std::size_t{1} << 16;

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
struct FontOptionsDeleter {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Center:
        return PANGO_ALIGN_CENTER;
    case TextAlignment::Right:
        return PANGO_ALIGN_RIGHT;
    case TextAlignment::Left:
        break;
    }
    return PANGO_ALIGN_LEFT;
}

// Pango units are ints; keep scaled lengths well inside their range.
bool fitsPangoUnits(double value) {
    // PANGO_SCALE is 1024, so lengths just under 1048576 units still pass.
    return std::isfinite(value) && std::abs(value) * PANGO_SCALE < std::numeric_limits<int>::max() / 2;
}

}  // namespace

void BitmapContext::drawText(std::string_view text, const TextAttributes& attributes, Rect rect) {
    const Font& font = attributes.font;
    // The sizes are tested as not greater than 0, so that NaN is refused along with zero and
    // negative values.
    if (text.empty() || !(rect.size.width > 0) || !(rect.size.height > 0) || !(font.size > 0) ||
        !fitsPangoUnits(rect.size.width) || !fitsPangoUnits(font.size) || !std::isfinite(rect.origin.x) ||
        !std::isfinite(rect.maxY())) {
        return;
    }
    cairo_t* cairo = state_->cairo.get();
    cairo_save(cairo);
    // cairo_clip uses the whole current path, so one left over from earlier drawing would widen
    // the clip.
    cairo_new_path(cairo);
    cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cairo);
    // Pango lays out downward from its origin: put that at the rectangle's top left.
    cairo_translate(cairo, rect.origin.x, rect.maxY());
    // The flip makes lines run downward and keeps glyphs upright. In a rectangle at y 10 with
    // height 20, a layout point 5 below the top lands at y 25.
    cairo_scale(cairo, 1, -1);

    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cairo));
    // Unhinted outlines, so glyph widths scale with the size as on the platform.
    std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options.get());
    // The layout was created before the font options were set, so it has to be told to drop what
    // it computed without them.
    pango_layout_context_changed(layout.get());

    std::unique_ptr<PangoFontDescription, FontDescriptionDeleter> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), systemFontFamily);
    pango_font_description_set_weight(description.get(), font.weight == FontWeight::Semibold
                                                                ? PANGO_WEIGHT_SEMIBOLD
                                                                : PANGO_WEIGHT_NORMAL);
    // An absolute size is in device units and skips the conversion from points by resolution: size
    // 12 is passed as 12288.
    pango_font_description_set_absolute_size(description.get(), font.size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description.get());

    // Alignment, wrapping and ellipsizing all work against this width.
    pango_layout_set_width(layout.get(), static_cast<int>(rect.size.width * PANGO_SCALE));
    pango_layout_set_alignment(layout.get(), pangoAlignment(attributes.paragraphStyle.alignment));
    if (attributes.paragraphStyle.lineBreakMode == LineBreakMode::TruncatingMiddle) {
        // Line breaks in the text no longer start new paragraphs, so the whole text stays on one
        // line with a single ellipsis.
        pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_MIDDLE);
    } else {
        // Breaks between words where possible, and inside a word that is wider than the line.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    // Pango wants valid UTF-8 and warns on standard error otherwise: file names need
    // not be, so their invalid bytes become replacement characters first.
    std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(text.data(), static_cast<gssize>(std::min<std::size_t>(text.size(), maxTextBytes))), &g_free);
    // The cut at maxTextBytes may split a character; the repair replaces the partial one too. The
    // repaired copy ends in a null byte, so -1 can stand for its length.
    pango_layout_set_text(layout.get(), valid.get(), -1);

    setSourceColor(cairo, attributes.color);
    cairo_set_operator(cairo, cairoOperator(state_->attributes.operation));
    // Pango puts the layout's top left corner at the current point, not the first baseline, so the
    // origin is the rectangle's top left.
    cairo_move_to(cairo, 0, 0);
    pango_cairo_show_layout(cairo, layout.get());
    cairo_restore(cairo);
}

void AttributedString::drawInRect(Rect rect) const {
    if (auto context = GraphicsContext::current()) context->bitmapContext().drawText(text_, attributes_, rect);
}

}  // namespace platform
