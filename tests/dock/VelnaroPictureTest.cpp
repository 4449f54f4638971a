/*
 * Checks which icon keys velnaroPicture turns into a picture. The fixture builds a throwaway
 * application through TempWorld, and each test puts files in it and passes the URL of its Contents
 * folder with a key. The result is either a picture of the right size or null when the key or the
 * file will not do.
 */
#include "VelnaroPicture.hpp"

#include "dock_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using dock_test::TempWorld;

class VelnaroPictureTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::NSImage> picture(std::optional<std::string> key) const {
        return velnaroPicture(platform::Url::fileURLWithPath(world.contents().string()), key);
    }

    TempWorld world;
};

TEST_F(VelnaroPictureTest, AValidKeyGivesItsPicture) {
    world.addIcon("ocean", 30, 20, {0, 0, 255, 255});
    const auto image = picture("ocean");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (platform::Size{30, 20}));
}

TEST_F(VelnaroPictureTest, NoPictureUnlessTheKeyNamesOne) {
    // Each key below has a file where a careless path would find it.
    world.addIcon("factory", 4, 4, {1, 2, 3, 255});
    world.addIcon("Ocean", 4, 4, {1, 2, 3, 255});
    dock_test::writePicture(world.contents() / "Resources" / "x.png", 4, 4, {1, 2, 3, 255});
    dock_test::writePicture(world.contents() / "Resources" / "app_icons" / "a" / "b.png", 4, 4, {1, 2, 3, 255});
    // From app_icons, "../x" would reach Resources/x.png and "a/b" would reach a/b.png, so null
    // here means the key was refused, not that the file was absent.
    const std::optional<std::string> keys[] = {std::nullopt, "factory", "Ocean", "missing", "../x", "a/b", ""};
    for (const auto& key : keys) EXPECT_EQ(picture(key), nullptr) << key.value_or("no key");
}

TEST_F(VelnaroPictureTest, AFileThatIsNoReadablePngGivesNoPicture) {
    const std::string png = "\x89PNG\r\n\x1a\n";
    // The sizes are 0, 13, 8 and 48 bytes; the last two begin with a correct PNG signature, so
    // matching the signature alone is not enough.
    for (const std::string& bytes : {std::string(), std::string("not a picture"), png, png + std::string(40, '\0')}) {
        dock_test::writeFile(world.iconPicture("ocean"), bytes);
        EXPECT_EQ(picture("ocean"), nullptr) << bytes.size() << " bytes";
    }
}

}  // namespace
