#pragma once
// A file's icon as the menu needs it: which file it belongs to and its size in points.
// Nothing is decoded or drawn, so the Finder extension needs no graphics library.

#include "foundation/url.h"
#include "graphics/geometry.h"

namespace platform {

class FileIcon {
public:
    FileIcon(Url source, Size size) : source_(std::move(source)), size_(size) {}

    // The file whose icon this is.
    const Url& source() const { return source_; }
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }

private:
    Url source_;
    Size size_;
};

}  // namespace platform
