/*
 * Supplies the defaults for an extension with no menu and no actions, and the one controller it
 * shares with its host.
 */
#include "findersync/fi_finder_sync.h"

namespace platform {

std::shared_ptr<NSMenu> FIFinderSync::menu(FIMenuKind)
{
    return nullptr;
}

bool FIFinderSync::performAction(std::string_view, const NSMenuItem&)
{
    return false;
}

FIFinderSyncController& FIFinderSyncController::defaultController()
{
    static FIFinderSyncController controller;
    return controller;
}

}  // namespace platform
