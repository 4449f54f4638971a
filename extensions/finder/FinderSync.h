#pragma once

#include "VelnaroMenu.h"

#include "findersync/fi_finder_sync.h"
#include "findersync/ns_workspace.h"
#include "foundation/bundle.h"
#include "foundation/url.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The Finder Sync extension's principal class: it offers the fitting actions on the
// Finder's selection and hands the chosen one to the containing application as a link.
class FinderSync : public platform::FIFinderSync {
public:
    // What the extension reaches of the platform. The default is the process's own:
    // the default controller, the shared workspace, the account record's home folder,
    // the main bundle and the locale's preferred languages.
    struct Services {
        std::reference_wrapper<platform::FIFinderSyncController> controller;
        std::reference_wrapper<platform::NSWorkspace> workspace;
        std::function<std::optional<std::string>()> homeDirectory;
        std::function<platform::Bundle()> bundle;
        std::function<std::vector<std::string>()> preferredLanguages;

        static Services process();
    };

    FinderSync();
    explicit FinderSync(Services services);

    // menuForMenuKind: the Velnaro entry for the selected items' context menu, none for
    // every other menu or when no action fits the whole selection.
    std::shared_ptr<platform::NSMenu> menu(platform::FIMenuKind kind) override;
    // choose: opens the picked action's link with the containing application, provided the
    // action still fits the current selection.
    void choose(const platform::NSMenuItem& item);
    bool performAction(std::string_view selector, const platform::NSMenuItem& sender) override;

    // The selected file URLs, in order.
    std::vector<platform::Url> selection() const;
    static std::vector<VelnaroMenu::ItemDescription> describe(std::span<const platform::Url> urls);
    // The application bundle three components above this extension's bundle.
    std::optional<platform::Url> containingApp() const;

private:
    // Its path extension must be exactly "app".
    static std::optional<platform::Url> applicationAbove(const platform::Bundle& bundle);
    std::optional<std::vector<std::uint8_t>> menuWordsFile() const;

    Services services_;
};
