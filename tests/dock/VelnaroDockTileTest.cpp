/*
 * Drives the dock tile plug-in inside the test process and watches when it redraws a tile and with
 * what. Setting a tile shows it once and registers a single observer; each matching notification
 * then puts a refresh on the main queue, which runs only when that queue is drained. A refresh
 * reads the choice again and sets either an image view or no content for the stock icon. The
 * notification center, the main queue and the loaded module are shared by all tests, so the tests
 * clear the files and compare observer counts with a starting value.
 */
#include "dock_fixture.h"

#include "dock/distributed_notification_center.h"
#include "dock/dock_tile.h"
#include "dock/image_view.h"
#include "dock/operation_queue.h"
#include "dock/plug_in_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using dock_test::TempWorld;
using platform::NSDistributedNotificationCenter;
using platform::NSDockTile;

constexpr const char* note = "com.korvidane.velnaro.appIconChanged";

// A tile that records each display request: true when content showed, false for the stock icon.
struct RecordingTile {
    // The callback holds its own reference to the log, so a display that comes late still has
    // somewhere to write.
    explicit RecordingTile(platform::Size size = {128, 128})
        : tile(std::make_shared<NSDockTile>(size, [log = displays](const NSDockTile& shown) {
              log->push_back(shown.contentView() != nullptr);
          })) {}
    // Must stay declared before tile: members are initialised in order of declaration, and the
    // callback given to the tile copies this pointer.
    std::shared_ptr<std::vector<bool>> displays = std::make_shared<std::vector<bool>>();
    std::shared_ptr<NSDockTile> tile;
};

// One stand-in application for the whole suite: a module is loaded once per process.
class VelnaroDockTileTest : public ::testing::Test {
protected:
    // The module stays tied to the bundle it was loaded from, so the world must last for the whole
    // suite and not be made anew for each test.
    static void SetUpTestSuite() { world = std::make_unique<TempWorld>(); }
    static void TearDownTestSuite() { world.reset(); }

    void SetUp() override {
        // The world is shared, so choices and icons left by the test before are removed before the
        // plug-in is loaded.
        std::filesystem::remove(world->preferencesFile());
        std::filesystem::remove(world->choiceFile());
        std::filesystem::remove_all(world->contents() / "Resources" / "app_icons");
        auto loaded = platform::loadDockTilePlugIn(platform::Url::fileURLWithPath(world->pluginBundle().string()));
        // A fatal failure here keeps the test body from running with a null plug-in.
        ASSERT_TRUE(loaded.has_value()) << loaded.error();
        plugIn = std::move(*loaded);
        // Registrations can outlive the instance that made them, so earlier tests may have left
        // some. Tests compare with this number instead of with zero.
        observersBefore = observers();
    }

    static std::size_t observers() { return NSDistributedNotificationCenter::defaultCenter().observerCount(note); }

    // Drains the queue after posting, so any refresh has finished when this returns. Tests that
    // look at the moment between the two must post directly.
    static void post(std::optional<std::string> sender = "com.korvidane.velnaro",
                     std::optional<platform::PlistDictionary> userInfo = std::nullopt) {
        NSDistributedNotificationCenter::defaultCenter().postNotificationName(note, std::move(sender), std::move(userInfo));
        platform::NSOperationQueue::mainQueue()->drain();
    }

    static inline std::unique_ptr<TempWorld> world;
    std::shared_ptr<platform::NSDockTilePlugIn> plugIn;
    std::size_t observersBefore = 0;
};

TEST_F(VelnaroDockTileTest, TwoTilesRegisterOneObserverAndRefreshTwice) {
    RecordingTile first;
    RecordingTile second;
    // Each call displays its tile once. The second replaces the tile without registering again;
    // with two observers, the post below would bring the second tile to 3 displays.
    plugIn->setDockTile(first.tile);
    plugIn->setDockTile(second.tile);
    EXPECT_EQ(observers(), observersBefore + 1);
    EXPECT_EQ(first.displays->size(), 1u);
    EXPECT_EQ(second.displays->size(), 1u);

    post();
    EXPECT_EQ(first.displays->size(), 1u) << "the replaced tile is left alone";
    EXPECT_EQ(second.displays->size(), 2u) << "one observer, one refresh";
}

TEST_F(VelnaroDockTileTest, NoTileWithNoObserverChangesNothing) {
    // Passing no tile before one was set must neither register an observer nor queue any work.
    plugIn->setDockTile(nullptr);
    EXPECT_EQ(observers(), observersBefore);
    EXPECT_TRUE(platform::NSOperationQueue::mainQueue()->isEmpty());
}

TEST_F(VelnaroDockTileTest, AfterNoTileNotificationsRefreshNothingUntilANewTile) {
    RecordingTile first;
    plugIn->setDockTile(first.tile);
    // Taking the tile away also removes the observer, so the post finds nobody and the count stays
    // at the one display from setting it.
    plugIn->setDockTile(nullptr);
    EXPECT_EQ(observers(), observersBefore);
    post();
    EXPECT_EQ(first.displays->size(), 1u);

    RecordingTile second;
    plugIn->setDockTile(second.tile);
    // Registration starts afresh with the new tile, and the old one is not touched again.
    EXPECT_EQ(observers(), observersBefore + 1);
    post();
    EXPECT_EQ(second.displays->size(), 2u);
    EXPECT_EQ(first.displays->size(), 1u);
}

TEST_F(VelnaroDockTileTest, ANotificationFromAnySenderWithAnyContentsRefreshes) {
    RecordingTile recording;
    plugIn->setDockTile(recording.tile);
    platform::PlistDictionary contents;
    contents.emplace("icon", platform::PlistValue(std::string("ocean")));
    post(std::nullopt);
    post("someone.else", contents);
    post("", platform::PlistDictionary{});
    // One display from setting the tile and one for each of the three posts. The missing, foreign
    // and empty senders and the contents make no difference.
    EXPECT_EQ(recording.displays->size(), 4u);

    NSDistributedNotificationCenter::defaultCenter().postNotificationName("com.korvidane.velnaro.other", "x");
    platform::NSOperationQueue::mainQueue()->drain();
    EXPECT_EQ(recording.displays->size(), 4u) << "other names are not observed";
}

TEST_F(VelnaroDockTileTest, TheRefreshIsDeliveredOnTheMainQueue) {
    RecordingTile recording;
    plugIn->setDockTile(recording.tile);
    NSDistributedNotificationCenter::defaultCenter().postNotificationName(note, std::nullopt);
    // The post has returned but the queue has not been drained, so only the display from setting
    // the tile is there. A refresh run inside the post would already give 2.
    EXPECT_EQ(recording.displays->size(), 1u);
    platform::NSOperationQueue::mainQueue()->drain();
    EXPECT_EQ(recording.displays->size(), 2u);
}

TEST_F(VelnaroDockTileTest, EachRefreshReadsTheChoiceAnew) {
    world->addIcon("ocean", 16, 16, {0, 0, 255, 255});
    RecordingTile recording;
    plugIn->setDockTile(recording.tile);
    world->setChoice("\"ocean\"");
    post();
    world->setPreference("<string>factory</string>");
    post();
    // First there is no choice, so the stock icon shows; then the file names an icon that exists;
    // then the preference overrides the file with the stock key.
    EXPECT_EQ(*recording.displays, (std::vector<bool>{false, true, false}));
}

TEST_F(VelnaroDockTileTest, NoUsablePictureShowsTheStockIcon) {
    // Pictures exist for factory and Ocean, so a missing file cannot explain their stock icon: the
    // first is the stock key and the second is not a valid key. The third key is valid but has no
    // picture.
    world->addIcon("factory", 16, 16, {0, 0, 255, 255});
    world->addIcon("Ocean", 16, 16, {0, 0, 255, 255});
    for (const char* stored : {"<string>factory</string>", "<string>Ocean</string>", "<string>missing</string>"}) {
        world->setPreference(stored);
        RecordingTile recording;
        plugIn->setDockTile(recording.tile);
        EXPECT_EQ(*recording.displays, std::vector<bool>{false}) << stored;
        EXPECT_EQ(recording.tile->contentView(), nullptr) << stored;
    }
}

TEST_F(VelnaroDockTileTest, APictureOfAnotherAspectIsShownWholeAtItsProportionalSize) {
    // 200 x 100 in a 128 x 128 tile: 128 x 64, centred, rows 32 to 95.
    world->addIcon("ocean", 200, 100, {255, 0, 0, 255});
    world->setPreference("<string>ocean</string>");
    RecordingTile recording;
    plugIn->setDockTile(recording.tile);
    // The cast gives null both for a missing view and for one of another kind, so the check after
    // it covers both.
    const auto view = std::dynamic_pointer_cast<platform::NSImageView>(recording.tile->contentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), platform::makeRect(0, 0, 128, 128));
    EXPECT_EQ(view->imageScaling(), platform::NSImageScaling::NSImageScaleProportionallyUpOrDown);
    ASSERT_NE(view->image(), nullptr);
    // The image keeps its own size; fitting it to the tile is left to the view.
    EXPECT_EQ(view->image()->size(), (platform::Size{200, 100}));

    const auto picture = recording.tile->render();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 128u);
    ASSERT_EQ(picture->height(), 128u);
    const auto alpha = [&](std::uint32_t x, std::uint32_t y) { return picture->pixel(x, y)[3]; };
    // The scale is min(128/200, 128/100) = 0.64. The rows tested stay about two pixels away from
    // the edges at 32 and 95, where smoothing could give partial alpha, and the columns reach
    // almost to both sides to show that nothing is cropped.
    for (std::uint32_t x : {1u, 64u, 126u}) {
        EXPECT_EQ(alpha(x, 30), 0) << x;
        EXPECT_EQ(alpha(x, 34), 255) << x;
        EXPECT_EQ(alpha(x, 93), 255) << x;
        EXPECT_EQ(alpha(x, 97), 0) << x;
    }
    EXPECT_EQ(picture->pixel(64, 64)[0], 255);
    EXPECT_EQ(picture->pixel(64, 64)[1], 0);
}

TEST_F(VelnaroDockTileTest, ATallPictureIsCentredSideways) {
    // 50 x 100 in a 64 x 32 tile: 16 x 32, columns 24 to 39.
    world->addIcon("ocean", 50, 100, {0, 255, 0, 255});
    world->setPreference("<string>ocean</string>");
    RecordingTile recording({64, 32});
    plugIn->setDockTile(recording.tile);
    const auto picture = recording.tile->render();
    ASSERT_NE(picture, nullptr);
    // The scale is min(64/50, 32/100) = 0.32, and (64 - 16) / 2 = 24 gives the left edge. Columns
    // 22 and 41 lie just outside the picture, 26 and 37 just inside.
    for (std::uint32_t y : {1u, 16u, 30u}) {
        EXPECT_EQ(picture->pixel(22, y)[3], 0) << y;
        EXPECT_EQ(picture->pixel(26, y)[3], 255) << y;
        EXPECT_EQ(picture->pixel(37, y)[3], 255) << y;
        EXPECT_EQ(picture->pixel(41, y)[3], 0) << y;
    }
}

TEST_F(VelnaroDockTileTest, ANotificationAfterTheInstanceIsGoneDoesNothing) {
    RecordingTile recording;
    plugIn->setDockTile(recording.tile);
    // The tile is still alive here, so an unchanged count means that the observer left behind did
    // nothing, not that there was no tile to draw on.
    plugIn.reset();
    EXPECT_EQ(observers(), observersBefore + 1) << "the registration stays";
    post();
    EXPECT_EQ(recording.displays->size(), 1u);
}

}  // namespace
