#pragma once

#include "dock/image.h"
#include "foundation/url.h"

#include <memory>
#include <optional>
#include <string>

// The picture of icon KEY in the containing application's Contents folder:
// Resources/app_icons/KEY.png. None for no key, "factory" (the stock icon), a key
// that breaks the key rule, or a missing or unreadable picture.
[[nodiscard]] std::shared_ptr<platform::NSImage> velnaroPicture(const platform::Url& contents,
                                                                const std::optional<std::string>& key);
