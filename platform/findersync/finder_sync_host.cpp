/*
 * Performs one exchange with a Finder Sync extension from the command line. The registered driver
 * casts the principal object and passes it on; the arguments are then parsed, the selection is
 * stored in the controller, and the extension is asked for its menu. The menu is printed before a
 * chosen action is sent, so an action runs only after the output succeeded.
 */
#include "findersync/finder_sync_host.h"

#include "extensionkit/extension_main.h"
#include "findersync/menu_json.h"
#include "foundation/system_log.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view usage = "usage: VelnaroFinder [--kind N] [--choose TAG] PATH...";

struct HostRequest {
    std::uint64_t kind = 0;
    std::optional<std::int64_t> chosenTag;
    std::vector<std::string> paths;
};

// The whole text as one decimal number; unsigned kinds take no sign, tags a leading "-".
template <class Integer>
std::optional<Integer> wholeNumber(std::string_view text)
{
    Integer value{};
    // Parsing stops at the first unsuitable character, so "12x" leaves end before the x and is
    // refused, as is a number too large for Integer.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<HostRequest> parse(std::span<const std::string> arguments)
{
    HostRequest request;
    bool kindGiven = false;
    std::size_t i = 0;
    // Options are taken in pairs. With "--kind 2 -- --x", i goes from 0 to 2, the "--" moves it to
    // 3, and the break skips the further step of 2, so "--x" becomes a path.
    for (; i < arguments.size() && arguments[i].starts_with("--"); i += 2) {
        const std::string& option = arguments[i];
        if (option == "--") {
            ++i;
            break;
        }
        if (i + 1 >= arguments.size()) return std::nullopt;
        const std::string& value = arguments[i + 1];
        // A repeated option fails this test and ends in the last branch, which refuses it like an
        // unknown one.
        if (option == "--kind" && !kindGiven) {
            auto kind = wholeNumber<std::uint64_t>(value);
            if (!kind) return std::nullopt;
            request.kind = *kind;
            kindGiven = true;
        } else if (option == "--choose" && !request.chosenTag) {
            request.chosenTag = wholeNumber<std::int64_t>(value);
            if (!request.chosenTag) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    for (; i < arguments.size(); ++i) {
        if (arguments[i].empty()) return std::nullopt;
        request.paths.push_back(arguments[i]);
    }
    return request;
}

// The first item with TAG inside one of the menu's submenus.
const NSMenuItem* submenuItemTagged(const NSMenu& menu, std::int64_t tag)
{
    // Items of the top-level menu itself are not candidates, and the search goes one level deep.
    for (const auto& entry : menu.items()) {
        if (!entry->submenu()) continue;
        for (const auto& item : entry->submenu()->items()) {
            // An item without an action is passed over even if its tag matches; the caller
            // dereferences the action unchecked.
            if (item->tag() == tag && item->action()) return item.get();
        }
    }
    return nullptr;
}

int driveFinderSync(const ExtensionLaunch& launch)
{
    auto extension = std::dynamic_pointer_cast<FIFinderSync>(launch.principal);
    if (!extension) {
        systemLog(launch.programName + ": the principal class is not a Finder Sync extension");
        return 70;
    }
    return runFinderSyncHost(launch.arguments, *extension, FIFinderSyncController::defaultController(),
                             std::cout, std::cerr);
}

const ExtensionDriverRegistration registration{finderSyncExtensionPoint, driveFinderSync};

}  // namespace

int runFinderSyncHost(std::span<const std::string> arguments, FIFinderSync& extension,
                      FIFinderSyncController& controller, std::ostream& out, std::ostream& err)
{
    auto request = parse(arguments);
    if (!request) {
        err << usage << '\n';
        return 64;
    }
    std::vector<Url> selection;
    for (const std::string& path : request->paths) selection.push_back(Url::fileURLWithPath(path));
    // This comes before the menu request because the extension can read its selection only from
    // the controller.
    controller.setSelectedItemURLs(std::move(selection));

    // The number is not checked against the named kinds: 9 reaches the extension as it is, which
    // has to cope with it.
    std::shared_ptr<NSMenu> menu = extension.menu(static_cast<FIMenuKind>(request->kind));
    out << (menu ? menuJson(*menu) : "null") << '\n';
    // Flushing brings a delayed write error to light before the stream is tested.
    out.flush();
    if (!out) {
        err << "VelnaroFinder: could not write the menu to standard output\n";
        return 1;
    }
    // A tag that matches nothing is no error: nothing is sent and the status stays 0.
    if (request->chosenTag && menu) {
        // The workspace completes an open request before it returns, so once the action
        // has been sent there is nothing left to wait for.
        if (const NSMenuItem* item = submenuItemTagged(*menu, *request->chosenTag))
            extension.performAction(*item->action(), *item);
    }
    return 0;
}

}  // namespace platform
