#pragma once
// URL resource values for an item's kind, read in one request.

#include "foundation/url.h"

#include <expected>
#include <system_error>

namespace platform {

struct ResourceValues {
    bool isDirectory;  // the item itself is a folder (a symbolic link is not)
    // A folder whose extension, in any letter case, is app, appex, bundle,
    // framework, plugin or docktileplugin, or a folder that holds Contents/Info.plist.
    bool isPackage;
};

// Fails when URL is not a file URL or the item cannot be examined.
std::expected<ResourceValues, std::error_code> resourceValues(const Url& url);

}  // namespace platform
