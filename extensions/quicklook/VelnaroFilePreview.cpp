#include "VelnaroFilePreview.h"

#include "VelnaroFileDecode.h"
#include "VelnaroFileLimits.h"
#include "VelnaroFileScanner.h"
#include "foundation/file_manager.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <system_error>

namespace VelnaroFile {

platform::BitmapRef preview(const platform::Url& url) {
    // The size is checked before mapping, so a huge file is never touched.
    const auto attributes = platform::FileManager::attributesOfItem(url.path());
    if (!attributes) return nullptr;
    if (attributes->size < 2 || attributes->size > static_cast<std::uint64_t>(maxFileBytes)) return nullptr;

    // The size above is a symbolic link's own; what it points to is mapped only when it is a
    // regular file, since opening a FIFO there would block for good.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(url.path(), failure)) return nullptr;
    const auto mapped = platform::FileManager::mappedContentsAtPath(url.path());
    if (!mapped) return nullptr;
    const auto bytes = mapped->bytes();
    const auto scanned = bytes.first(std::min(bytes.size(), static_cast<std::size_t>(scanBytes)));

    const auto field = topLevelValue("preview", scanned);
    if (!field) return nullptr;
    return decode(*field);
}

}  // namespace VelnaroFile
