/*
 * Feeds command scripts to the dock host through runHost and compares its exit status, standard
 * output, standard error and written PNGs with what each script should give. Every test builds its
 * icons, choice and preference in the fixture's world before the run, since one call carries the
 * whole script from first command to last. The "display" lines count redraws and tell whether an
 * icon or the stock tile was shown, while the PNGs prove the actual pixels. Exit status 0 stands
 * for a finished script, 64 for bad usage and 1 for a bundle or output that fails.
 */
#include "dock_fixture.h"
#include "host_run.h"

#include "graphics/image_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using dock_test::HostRun;
using dock_test::TempWorld;

// Ends in its own newline, so a script can append the next command directly.
const std::string notify = "notify com.korvidane.velnaro.appIconChanged\n";

// A file that cannot be opened gives an empty vector, which picture() then reports as too short.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DockHostTest : public ::testing::Test {
protected:
    HostRun run(std::string_view input) const { return dock_test::runHost({world.pluginBundle().string()}, input, world.root()); }
    std::string out(std::string_view name) const { return (world.root() / name).string(); }

    // The PNG at NAME, checked to be 8-bit RGBA, decoded.
    platform::BitmapRef picture(std::string_view name) const {
        const auto bytes = bytesOf(world.root() / name);
        // A PNG has 8 signature bytes, 8 of chunk length and type, then width and height in 4
        // bytes each, so bit depth is byte 24 and colour type byte 25. EXPECT does not stop the
        // function, hence the separate return before those bytes are indexed.
        EXPECT_GE(bytes.size(), 26u);
        if (bytes.size() < 26) return nullptr;
        EXPECT_EQ(bytes[24], 8) << "bit depth";
        EXPECT_EQ(bytes[25], 6) << "colour type RGBA";
        const auto source = platform::ImageSource::create(bytes);
        return source ? source->image(0) : nullptr;
    }

    TempWorld world;
};

TEST_F(DockHostTest, ShowsTheChosenIconAndFollowsTheNotification) {
    world.addIcon("ocean", 200, 100, {0, 0, 255, 255});
    world.setChoice("\"ocean\"");
    // Two display lines are due: one for the tile, one for the first matching notification. The
    // other name adds none, nor does the notification after untile, yet the later render still
    // writes the same picture.
    const HostRun host = run("tile 128 128\n" + notify + "notify com.korvidane.velnaro.other\nrender " + out("a.png") +
                             "\nuntile\n" + notify + "render " + out("b.png") + "\n");
    EXPECT_EQ(host.status, 0);
    EXPECT_EQ(host.out, "display content\ndisplay content\n");
    EXPECT_EQ(host.err, "");
    for (const char* name : {"a.png", "b.png"}) {
        const auto shown = picture(name);
        ASSERT_NE(shown, nullptr) << name;
        ASSERT_EQ(shown->width(), 128u);
        ASSERT_EQ(shown->height(), 128u);
        // The 200 x 100 icon fits a 128 x 128 tile as 128 x 64, centred on rows 32 to 95. Rows 20
        // and 108 are therefore transparent margin and row 64 is blue.
        EXPECT_EQ(shown->pixel(64, 20)[3], 0) << name;
        EXPECT_EQ(shown->pixel(64, 64)[2], 255) << name;
        EXPECT_EQ(shown->pixel(64, 64)[3], 255) << name;
        EXPECT_EQ(shown->pixel(64, 108)[3], 0) << name;
    }
}

TEST_F(DockHostTest, ThePreferenceWinsOverTheChoiceFile) {
    world.addIcon("ocean", 8, 8, {0, 0, 255, 255});
    world.addIcon("forest", 8, 8, {0, 255, 0, 255});
    world.setPreference("<string>forest</string>");
    world.setChoice("\"ocean\"");
    const HostRun host = run("tile 16 16\nrender " + out("a.png") + "\n");
    EXPECT_EQ(host.out, "display content\n");
    const auto shown = picture("a.png");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixel(8, 8)[1], 255);
    EXPECT_EQ(shown->pixel(8, 8)[2], 0);
}

TEST_F(DockHostTest, TheStockIconRendersTransparent) {
    // An icon of this name exists and is opaque blue, so a lookup by name would show up as
    // non-zero alpha.
    world.addIcon("factory", 8, 8, {0, 0, 255, 255});
    world.setPreference("<string>factory</string>");
    const HostRun host = run("tile 40 20\nrender " + out("a.png") + "\n");
    EXPECT_EQ(host.status, 0);
    EXPECT_EQ(host.out, "display stock\n");
    const auto shown = picture("a.png");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), 40u);
    EXPECT_EQ(shown->height(), 20u);
    // Starts at 3 and steps by 4 to visit only the alpha bytes.
    for (std::size_t i = 3; i < shown->pixels().size(); i += 4) ASSERT_EQ(shown->pixels()[i], 0) << i;
}

TEST_F(DockHostTest, RenderBeforeAnyTileWritesNothing) {
    const HostRun host = run("render " + out("a.png") + "\n\n  \ntile 4 4\nrender " + out("b.png") + "\n");
    EXPECT_EQ(host.status, 0);
    EXPECT_EQ(host.out, "display stock\n");
    EXPECT_FALSE(std::filesystem::exists(world.root() / "a.png"));
    EXPECT_TRUE(std::filesystem::exists(world.root() / "b.png"));
    // Needed beside the next check: with empty output, find gives npos and size() - 1 wraps to the
    // same value, so that check alone would pass.
    EXPECT_NE(host.err, "");
    EXPECT_EQ(host.err.find('\n'), host.err.size() - 1) << "one line";
}

TEST_F(DockHostTest, TheQueueIsDrainedAtTheEndOfInput) {
    // The last command has no newline and must still run.
    const HostRun host = run("tile 4 4\nnotify com.korvidane.velnaro.appIconChanged");
    EXPECT_EQ(host.status, 0);
    EXPECT_EQ(host.out, "display stock\ndisplay stock\n");
}

TEST_F(DockHostTest, CommandsEndingInCarriageReturnsAreTheSameCommands) {
    const HostRun host = run("tile 4 4\r\n\r\n  \r\nnotify com.korvidane.velnaro.appIconChanged \r\nrender " +
                             out("a.png") + "\r\nuntile\r");
    EXPECT_EQ(host.status, 0);
    EXPECT_EQ(host.out, "display stock\ndisplay stock\n");
    EXPECT_EQ(host.err, "");
    EXPECT_TRUE(std::filesystem::exists(world.root() / "a.png"));
}

TEST_F(DockHostTest, MalformedArgumentsGiveTheUsage) {
    // The first entry spells out its type, which the other braced lists then take on.
    for (const auto& arguments : {std::vector<std::string>{}, {world.pluginBundle().string(), "extra"}, {""}}) {
        const HostRun host = dock_test::runHost(arguments, "tile 4 4\n", world.root());
        EXPECT_EQ(host.status, 64);
        EXPECT_EQ(host.out, "");
        EXPECT_TRUE(host.err.starts_with("usage: velnaro-dock BUNDLE")) << host.err;
    }
}

TEST_F(DockHostTest, AMalformedCommandGivesTheUsageAfterTheCommandsBeforeIt) {
    for (const char* command : {"tile", "tile 10", "tile 10 10 10", "tile 0 10", "tile -1 5", "tile 5 x", "tile +5 5",
                                "tile 5000 5", "untile now", "notify", "render", "fly", "TILE 4 4"}) {
        // The one display line expected shows that the valid tile before the bad command ran and
        // the notification after it did not.
        const HostRun host = run(std::string("tile 4 4\n") + command + "\n" + notify);
        EXPECT_EQ(host.status, 64) << command;
        EXPECT_EQ(host.out, "display stock\n") << command;
        EXPECT_TRUE(host.err.starts_with("usage: velnaro-dock BUNDLE")) << command;
    }
}

TEST_F(DockHostTest, AnUnwritableOutputEndsWithStatus1) {
    const HostRun host = run("tile 4 4\nrender " + out("missing/a.png") + "\n" + notify);
    EXPECT_EQ(host.status, 1);
    EXPECT_EQ(host.out, "display stock\n");
    EXPECT_EQ(std::count(host.err.begin(), host.err.end(), '\n'), 1) << host.err;
}

TEST_F(DockHostTest, ABundleThatCannotLoadEndsWithStatus1) {
    const auto broken = world.root() / "Broken.docktileplugin";
    dock_test::writeFile(broken / "Contents" / "Info.plist",
                         "<plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>Broken</string>"
                         "<key>NSPrincipalClass</key><string>Broken</string></dict></plist>");
    // The property list is readable here, so loading gets as far as an executable that is no
    // module; the second bundle does not exist at all.
    dock_test::writeFile(broken / "Contents" / "MacOS" / "Broken", "not a module");
    for (const auto& bundle : {broken, world.root() / "Absent.docktileplugin"}) {
        const HostRun host = dock_test::runHost({bundle.string()}, "tile 4 4\n", world.root());
        EXPECT_EQ(host.status, 1) << bundle;
        EXPECT_EQ(host.out, "") << bundle;
        EXPECT_EQ(std::count(host.err.begin(), host.err.end(), '\n'), 1) << host.err;
    }
}

}  // namespace
