#pragma once
// The Finder Sync extension's base class and its controller.

#include "findersync/ns_menu.h"
#include "foundation/class_registry.h"
#include "foundation/url.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Which menu the Finder asks for.
enum class FIMenuKind : std::uint64_t {
    contextualMenuForItems = 0,
    contextualMenuForContainer = 1,
    contextualMenuForSidebar = 2,
    toolbarItemMenu = 3,
};

class FIFinderSync : public Object {
public:
    // menuForMenuKind: no menu unless the subclass offers one.
    virtual std::shared_ptr<NSMenu> menu(FIMenuKind kind);
    // Sends an item's action message to this object, as the Finder does when the user
    // picks the item; false when the object does not respond to SELECTOR.
    virtual bool performAction(std::string_view selector, const NSMenuItem& sender);
};

// What the Finder tells the extension: the folders it is consulted for and the items
// selected now. The host fills the selection; the extension reads it.
class FIFinderSyncController {
public:
    static FIFinderSyncController& defaultController();

    const std::vector<Url>& directoryURLs() const { return directoryURLs_; }
    void setDirectoryURLs(std::vector<Url> urls) { directoryURLs_ = std::move(urls); }

    // None when the Finder has no selection to report.
    const std::optional<std::vector<Url>>& selectedItemURLs() const { return selectedItemURLs_; }
    void setSelectedItemURLs(std::optional<std::vector<Url>> urls) { selectedItemURLs_ = std::move(urls); }

private:
    std::vector<Url> directoryURLs_;
    std::optional<std::vector<Url>> selectedItemURLs_;
};

}  // namespace platform
