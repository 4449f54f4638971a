#pragma once
// Loads a Dock tile plug-in bundle as the Dock does: its executable is opened as a
// module (registering its classes) and one instance of its principal class is made.

#include "dock/dock_tile_plug_in.h"
#include "foundation/url.h"

#include <expected>
#include <memory>
#include <string>

namespace platform {

// Fails with a one-line reason when the bundle has no executable or principal
// class, the module does not load, or the class is missing or no tile plug-in.
// The module stays loaded for the life of the process.
std::expected<std::shared_ptr<NSDockTilePlugIn>, std::string> loadDockTilePlugIn(const Url& bundleURL);

}  // namespace platform
