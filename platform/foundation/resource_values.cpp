/*
 * Reports whether a file URL names a folder and whether that folder counts as a package, using one
 * lstat of the item and, for a folder whose extension is not on the list, a stat of its
 * Contents/Info.plist.
 */
#include "foundation/resource_values.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <string>

namespace platform {
namespace {

bool isPackageExtension(std::string_view extension) {
    static constexpr std::array<std::string_view, 6> extensions{"app", "appex", "bundle", "framework", "plugin",
                                                                "docktileplugin"};
    std::string lower;
    for (char c : extension) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (auto candidate : extensions) {
        if (lower == candidate) return true;
    }
    return false;
}

}  // namespace

std::expected<ResourceValues, std::error_code> resourceValues(const Url& url) {
    if (!url.isFileURL()) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    std::string path = url.path();
    struct stat info {};
    // path() carries no trailing slash; with one, lstat would follow a symbolic link to its folder
    // instead of examining the link itself.
    if (lstat(path.c_str(), &info) != 0) return std::unexpected(std::error_code(errno, std::system_category()));
    bool isDirectory = S_ISDIR(info.st_mode);
    bool isPackage = false;
    if (isDirectory) {
        struct stat plist {};
        isPackage = isPackageExtension(url.pathExtension()) ||
                    stat(url.appendingPathComponent("Contents/Info.plist").path().c_str(), &plist) == 0;
    }
    return ResourceValues{isDirectory, isPackage};
}

}  // namespace platform
