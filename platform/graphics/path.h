#pragma once
// A vector path: sub-paths of lines and cubic curves, in drawing units.

#include "graphics/geometry.h"

#include <variant>
#include <vector>

namespace platform {

class Path {
public:
    struct MoveTo { Point point; };
    struct LineTo { Point point; };
    struct CurveTo { Point control1, control2, point; };
    struct Close {};
    using Element = std::variant<MoveTo, LineTo, CurveTo, Close>;

    static Path rect(Rect rect);
    // Corner radii are clamped to half the width and half the height.
    static Path roundedRect(Rect rect, double xRadius, double yRadius);

    void moveTo(Point point) { elements_.push_back(MoveTo{point}); }
    void lineTo(Point point) { elements_.push_back(LineTo{point}); }
    void curveTo(Point control1, Point control2, Point point) { elements_.push_back(CurveTo{control1, control2, point}); }
    void close() { elements_.push_back(Close{}); }

    const std::vector<Element>& elements() const { return elements_; }

private:
    std::vector<Element> elements_;
};

}  // namespace platform
