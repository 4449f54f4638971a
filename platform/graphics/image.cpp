/*
 * Loads a picture from a file URL and draws it through the calling thread's current graphics
 * context. Loading checks the file's size, reads its bytes and decodes the first picture; a
 * failure at any step gives no image.
 */
#include "graphics/image.h"

#include "foundation/file_manager.h"
#include "graphics/graphics_context.h"
#include "graphics/image_source.h"

#include <sys/stat.h>

namespace platform {
namespace {

// Pictures larger than this are not read at all.
constexpr std::uint64_t maxFileBytes = std::uint64_t{64} << 20;

}  // namespace

// BITMAP must not be null. bitmap_ is declared before size_, so it is already set when the
// dimensions are read from it.
Image::Image(BitmapRef bitmap)
    : bitmap_(std::move(bitmap)), size_{static_cast<double>(bitmap_->width()), static_cast<double>(bitmap_->height())} {}

std::optional<Image> Image::fromFile(const Url& url) {
    if (!url.isFileURL()) return std::nullopt;
    std::string path = url.path();
    // The size of what the read below reaches: a symbolic link is followed.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || std::uint64_t(info.st_size) > maxFileBytes) {
        return std::nullopt;
    }
    auto bytes = FileManager::contentsAtPath(path);
    // The file may have grown since the stat, so the size is checked again on what was read.
    if (!bytes || bytes->size() > maxFileBytes) return std::nullopt;
    auto source = ImageSource::create(*bytes);
    if (!source || source->count() == 0) return std::nullopt;
    BitmapRef bitmap = source->image(0);
    if (!bitmap) return std::nullopt;
    return Image(std::move(bitmap));
}

void Image::drawInRect(Rect rect, CompositingOperation operation, double fraction) const {
    if (auto context = GraphicsContext::current()) context->bitmapContext().drawImage(*bitmap_, rect, operation, fraction);
}

}  // namespace platform
