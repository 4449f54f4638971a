#pragma once
// What the Dock asks of a tile plug-in's principal class.

#include "dock/dock_tile.h"
#include "foundation/class_registry.h"

#include <memory>

namespace platform {

struct NSDockTilePlugIn : Object {
    ~NSDockTilePlugIn() override;
    // The Dock's tile for the application, or none when the tile goes away.
    virtual void setDockTile(std::shared_ptr<NSDockTile> dockTile) = 0;
};

}  // namespace platform
