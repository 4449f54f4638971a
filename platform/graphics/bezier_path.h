#pragma once
// A path drawn into the current graphics context, with its own line width.

#include "graphics/path.h"

namespace platform {

class BezierPath {
public:
    explicit BezierPath(Path path) : path_(std::move(path)) {}
    static BezierPath roundedRect(Rect rect, double xRadius, double yRadius) {
        return BezierPath(Path::roundedRect(rect, xRadius, yRadius));
    }

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    const Path& path() const { return path_; }

    // Each is a no-op without a current graphics context.
    void fill() const;
    void stroke() const;
    void addClip() const;

private:
    Path path_;
    double lineWidth_ = 1;
};

}  // namespace platform
