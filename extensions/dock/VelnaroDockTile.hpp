#pragma once

#include "dock/distributed_notification_center.h"
#include "dock/dock_tile.h"
#include "dock/dock_tile_plug_in.h"

#include <memory>

// The principal class of the Dock tile plug-in: keeps the tile showing the chosen
// icon, or the stock icon, and refreshes on every icon notification.
class VelnaroDockTile : public platform::NSDockTilePlugIn {
public:
    VelnaroDockTile();

    void setDockTile(std::shared_ptr<platform::NSDockTile> dockTile) override;

private:
    void update();

    std::shared_ptr<platform::NSDockTile> tile;
    // Present exactly while the icon notification is observed.
    std::shared_ptr<const platform::NSNotificationObserver> observer;
};
