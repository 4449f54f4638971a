#include "dock/image.h"

#include "foundation/file_manager.h"
#include "graphics/image_source.h"

namespace platform {

namespace {

// Icon pictures are small; a larger file is not read at all.
constexpr std::size_t maxImageFileBytes = std::size_t{64} << 20;

}  // namespace

std::shared_ptr<NSImage> NSImage::initWithContentsOfURL(const Url& url) {
    if (!url.isFileURL()) return nullptr;
    const auto bytes = FileManager::contentsAtPath(url.path(), maxImageFileBytes);
    if (!bytes) return nullptr;
    const auto source = ImageSource::create(*bytes);
    if (!source) return nullptr;
    BitmapRef bitmap = source->image(0);
    if (!bitmap) return nullptr;
    return std::make_shared<NSImage>(Image(std::move(bitmap)));
}

}  // namespace platform
