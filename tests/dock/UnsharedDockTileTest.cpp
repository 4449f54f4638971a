// An instance of the principal class made directly, owned by no shared_ptr, as a
// caller may make one: handing it a tile works, and notifications cannot reach it.
#include "VelnaroDockTile.hpp"

#include "dock/distributed_notification_center.h"
#include "dock/dock_tile.h"
#include "dock/operation_queue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char* note = "com.korvidane.velnaro.appIconChanged";

TEST(UnsharedDockTile, TakesATileAndIsReachedByNoNotification) {
    auto& center = platform::NSDistributedNotificationCenter::defaultCenter();
    int displays = 0;
    auto tile = std::make_shared<platform::NSDockTile>(platform::Size{32, 32},
                                                       [&displays](const platform::NSDockTile&) { ++displays; });
    VelnaroDockTile plugIn;
    ASSERT_NO_THROW(plugIn.setDockTile(tile));
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(center.observerCount(note), 1u);

    center.postNotificationName(note, std::string("com.korvidane.velnaro"));
    platform::NSOperationQueue::mainQueue()->drain();
    EXPECT_EQ(displays, 1);

    plugIn.setDockTile(nullptr);
    EXPECT_EQ(center.observerCount(note), 0u);
}

}  // namespace
