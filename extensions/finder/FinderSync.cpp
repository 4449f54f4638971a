/*
 * Adds an entry with a submenu of actions to the Finder's context menu and opens the picked action
 * as a link with the containing application. Building the menu and handling a pick are separate
 * passes, and each reads the selection afresh and works out the fitting actions again. Only the
 * menu item's tag carries the choice from one to the other, so no selection or menu state is
 * stored in the object. A precondition that fails ends either pass quietly, with no menu or no
 * link.
 */
#include "FinderSync.h"

#include "VelnaroTitles.h"

#include "foundation/class_registry.h"
#include "foundation/file_manager.h"
#include "foundation/preferred_languages.h"
#include "foundation/resource_values.h"
#include "foundation/system_log.h"
#include "foundation/user_account.h"

#include <algorithm>

using platform::NSMenu;
using platform::NSMenuItem;
using platform::Url;

namespace {

const platform::ClassRegistration<FinderSync> registration{"FinderSync"};

// Relative to the home folder; the sandbox exception grants read access to exactly this.
constexpr std::string_view menuWordsPath = ".local/share/Velnaro/finder-menu.json";
constexpr std::string_view routeKeyProperty = "VelnaroRouteKey";
// Written into each action item and compared in performAction, so both sides must keep using this
// one constant.
constexpr std::string_view chooseSelector = "choose:";
constexpr platform::Size menuIconSize{16, 16};

}  // namespace

FinderSync::Services FinderSync::Services::process()
{
    // The last three members are functions called at each use, so a changed language list shows in
    // the next menu. The first two are references, whose objects must outlive the extension
    // object.
    return Services{
        .controller = platform::FIFinderSyncController::defaultController(),
        .workspace = platform::NSWorkspace::sharedWorkspace(),
        .homeDirectory = platform::accountHomeDirectory,
        .bundle = platform::Bundle::main,
        .preferredLanguages = platform::preferredLanguages,
    };
}

FinderSync::FinderSync() : FinderSync(Services::process()) {}

FinderSync::FinderSync(Services services) : services_(std::move(services))
{
    // Consulted for items anywhere below the root folder.
    services_.controller.get().setDirectoryURLs({Url::fileURLWithPath("/")});
}

std::vector<Url> FinderSync::selection() const
{
    std::vector<Url> files;
    // Without a selection the result is empty, which makes menu() offer nothing and choose() stop.
    const auto& selected = services_.controller.get().selectedItemURLs();
    if (!selected) return files;
    for (const Url& url : *selected) {
        if (url.isFileURL()) files.push_back(url);
    }
    return files;
}

std::vector<VelnaroMenu::ItemDescription> FinderSync::describe(std::span<const Url> urls)
{
    std::vector<VelnaroMenu::ItemDescription> items;
    items.reserve(urls.size());
    for (const Url& url : urls) {
        auto values = platform::resourceValues(url);
        // A package is a directory on disk but counts as a document here, as does an item whose
        // resource values can't be read.
        bool isFolder = values && values->isDirectory && !values->isPackage;
        items.push_back({.ext = url.pathExtension(), .isFolder = isFolder});
    }
    return items;
}

std::optional<Url> FinderSync::containingApp() const
{
    return applicationAbove(services_.bundle());
}

std::optional<Url> FinderSync::applicationAbove(const platform::Bundle& bundle)
{
    // For Velnaro.app/Contents/PlugIns/X.appex the three steps remove X.appex, PlugIns and
    // Contents, leaving Velnaro.app.
    Url app = bundle.bundleURL()
                  .deletingLastPathComponent()
                  .deletingLastPathComponent()
                  .deletingLastPathComponent();
    if (app.pathExtension() != "app") return std::nullopt;
    return app;
}

std::optional<std::vector<std::uint8_t>> FinderSync::menuWordsFile() const
{
    // The account record's home, not $HOME: the file lies below the user's own home.
    auto home = services_.homeDirectory();
    if (!home) return std::nullopt;
    std::string path = Url::fileURLWithPath(*home).appendingPathComponent(menuWordsPath).path();
    // Read no further than the largest file whose words count: any larger one, however
    // large, gives the built-in words without filling memory.
    auto contents = platform::FileManager::contentsAtPath(path, VelnaroTitles::maxFileSize);
    if (!contents) return std::nullopt;
    return std::move(*contents);
}

std::shared_ptr<NSMenu> FinderSync::menu(platform::FIMenuKind kind)
{
    if (kind != platform::FIMenuKind::contextualMenuForItems) return nullptr;
    std::vector<Url> selected = selection();
    std::vector<VelnaroAction> fitting = VelnaroMenu::actions(describe(selected));
    // Leaving here spares the file read below when there is nothing to show.
    if (fitting.empty()) return nullptr;

    // The span made from this points into its storage, so it must live until the words are built.
    auto file = menuWordsFile();
    std::optional<std::span<const std::uint8_t>> bytes;
    if (file) bytes = std::span<const std::uint8_t>(*file);
    std::vector<std::string> languages = services_.preferredLanguages();
    VelnaroTitles words = VelnaroTitles::from(bytes, languages);

    auto root = std::make_shared<NSMenu>("");
    auto submenu = std::make_shared<NSMenu>(words.menu);
    for (VelnaroAction action : fitting) {
        auto item = std::make_shared<NSMenuItem>(words.title(action), std::string(chooseSelector), "");
        // The raw value, such as 2 for print, is what choose() turns back into an action.
        item->setTag(action.rawValue());
        submenu->addItem(std::move(item));
    }
    // No selector here: the entry only opens its submenu.
    auto entry = std::make_shared<NSMenuItem>(words.menu, std::nullopt, "");
    entry->setSubmenu(std::move(submenu));
    // The icon is optional; without an application the entry keeps its title and submenu.
    if (auto app = containingApp()) {
        auto icon = services_.workspace.get().iconForFile(app->path());
        icon->setSize(menuIconSize);
        entry->setImage(std::move(icon));
    }
    root->addItem(std::move(entry));
    return root;
}

void FinderSync::choose(const NSMenuItem& item)
{
    auto action = VelnaroAction::init(item.tag());
    if (!action) return;
    // The selection may have changed since the menu was built, so the action must fit it again. If
    // print was picked but the current items accept only open, nothing is opened. More than
    // maxFiles items also stop here, since no action fits them.
    std::vector<Url> selected = selection();
    if (selected.empty()) return;
    std::vector<VelnaroAction> fitting = VelnaroMenu::actions(describe(selected));
    if (std::ranges::find(fitting, *action) == fitting.end()) return;

    // Kept in a local because the property pointer is obtained from it and the application lookup
    // uses it again.
    platform::Bundle bundle = services_.bundle();
    const platform::PlistValue* property = bundle.objectForInfoDictionaryKey(routeKeyProperty);
    // A missing or non-string property gives an empty key.
    std::string key = property && property->string() ? *property->string() : std::string();

    std::vector<std::string> paths;
    paths.reserve(selected.size());
    for (const Url& url : selected) paths.push_back(url.standardized().path());

    auto link = VelnaroMenu::link(*action, key, paths);
    if (!link) return;
    auto app = applicationAbove(bundle);
    if (!app) return;

    platform::NSWorkspaceOpenConfiguration configuration{.activates = true};
    services_.workspace.get().openURLs(
        {*link}, *app, configuration,
        [](const std::optional<platform::NSRunningApplication>&, const std::optional<platform::NSError>& error) {
            // The handler captures nothing, so it doesn't depend on this object still existing
            // when it runs.
            if (error) platform::systemLog("Velnaro Finder extension: could not open Velnaro: " + error->description);
        });
}

bool FinderSync::performAction(std::string_view selector, const NSMenuItem& sender)
{
    if (selector != chooseSelector) return false;
    choose(sender);
    // True means the selector was recognised, even if choose() opened nothing.
    return true;
}
