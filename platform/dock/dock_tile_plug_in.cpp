#include "dock/dock_tile_plug_in.h"

namespace platform {

// Out of line so that the type has one identity across loaded modules.
NSDockTilePlugIn::~NSDockTilePlugIn() = default;

}  // namespace platform
