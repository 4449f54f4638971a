#include "VelnaroDockTile.hpp"

#include "VelnaroChoice.hpp"
#include "VelnaroIconKey.hpp"
#include "VelnaroPicture.hpp"

#include "dock/image_view.h"
#include "dock/operation_queue.h"
#include "foundation/bundle.h"
#include "foundation/class_registry.h"

#include <string>

namespace {

const platform::ClassRegistration<VelnaroDockTile> registration{"VelnaroDockTile"};

// The containing application's Contents folder: the plug-in bundle, found from an
// address inside this module, lies in a folder directly inside it.
std::optional<platform::Url> contentsFolder() {
    // Its value is unused; as a static it has an address inside this module.
    static const int marker = 0;
    const auto bundle = platform::Bundle::containing(&marker);
    if (!bundle) return std::nullopt;
    return bundle->bundleURL().deletingLastPathComponent().deletingLastPathComponent();
}

}  // namespace

VelnaroDockTile::VelnaroDockTile() : tile(nullptr), observer(nullptr) {}

void VelnaroDockTile::setDockTile(std::shared_ptr<platform::NSDockTile> dockTile) {
    tile = std::move(dockTile);
    auto& center = platform::NSDistributedNotificationCenter::defaultCenter();
    if (!tile) {
        if (observer) center.removeObserver(observer);
        observer = nullptr;
        return;
    }
    if (!observer) {
        // Weak, so that a notification arriving after the instance is gone does nothing;
        // an instance that no shared_ptr owns gives an empty one, which reaches nothing.
        const std::weak_ptr<VelnaroDockTile> weakSelf =
            std::static_pointer_cast<VelnaroDockTile>(weak_from_this().lock());
        observer = center.addObserverForName(std::string(velnaroNote), std::nullopt,
                                             platform::NSOperationQueue::mainQueue(),
                                             [weakSelf](const platform::NSNotification&) {
                                                 if (const auto self = weakSelf.lock()) self->update();
                                             });
    }
    update();
}

void VelnaroDockTile::update() {
    if (!tile) return;
    const auto contents = contentsFolder();
    if (auto picture = contents ? velnaroPicture(*contents, velnaroChoice()) : nullptr) {
        auto view = std::make_shared<platform::NSImageView>(platform::Rect{{0, 0}, tile->size()});
        view->setImage(std::move(picture));
        view->setImageScaling(platform::NSImageScaling::NSImageScaleProportionallyUpOrDown);
        tile->setContentView(std::move(view));
    } else {
        tile->setContentView(nullptr);
    }
    // Needed in both cases, as a changed content view shows up only once the tile is redrawn.
    tile->display();
}
