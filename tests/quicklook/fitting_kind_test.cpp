/*
 * Checks two pure functions with tables of cases: fitted, which scales a picture or the card into
 * a maximum size, and kind, which turns a file's extension into a label. Neither test draws
 * anything or reads a file.
 */
#include "VelnaroFileFitting.h"
#include "VelnaroFileKind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct FitCase {
    std::optional<platform::Size> picture;
    platform::Size maximum;
    platform::Size fitted;
};

// Only the dimensions matter, so the pixels are all zero, four bytes each. No size gives a null
// picture, which stands for the card.
platform::BitmapRef pictureOf(std::optional<platform::Size> size) {
    if (!size) return nullptr;
    const auto width = static_cast<std::uint32_t>(size->width);
    const auto height = static_cast<std::uint32_t>(size->height);
    return platform::Bitmap::make(width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4));
}

TEST(Fitted, KeepsTheAspectAndFillsOneDirection) {
    // The card counts as 4:3: 100 x 300 gives a width of 100 and a height of 75. A 1024 x 1
    // picture in 256 would be 0.25 high and is raised to 1.
    const FitCase cases[] = {
        {platform::Size{100, 50}, {400, 400}, {400, 200}},
        {std::nullopt, {256, 256}, {256, 192}},
        {platform::Size{300, 200}, {512, 512}, {512, 341}},
        {platform::Size{10, 10}, {100, 50}, {50, 50}},      // scales up
        {platform::Size{1024, 1}, {256, 256}, {256, 1}},    // never below 1
        {platform::Size{4, 2}, {5, 100}, {5, 3}},           // 2.5 goes away from zero
        {std::nullopt, {256, 0}, {1, 1}},
        {std::nullopt, {0, 0}, {1, 1}},
        {std::nullopt, {100, 300}, {100, 75}},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(VelnaroFile::fitted(pictureOf(c.picture), c.maximum), c.fitted)
            << "maximum " << c.maximum.width << " x " << c.maximum.height;
    }
}

TEST(Kind, FollowsTheLastExtensionInAnyCase) {
    // Only the part after the last dot of the last path component counts, so a dotted folder name
    // has no effect. Unknown or absent extensions give the general label.
    const std::pair<std::string, std::string> cases[] = {
        {"/docs/Plan.velnaroboard", "Whiteboard"},
        {"/docs/Plan.VELNAROBOARD", "Whiteboard"},
        {"/docs/Kit.velnarotools", "Tool set"},
        {"/docs/Run.VelnaroAction", "Action"},
        {"/docs/Seal.velnarostamp", "Stamp"},
        {"/docs/Set.velnaroset", "Velnaro file"},
        {"/docs/Plan", "Velnaro file"},
        {"/docs/Plan.velnarostamp.json", "Velnaro file"},
        {"/docs/Plan.json.velnaroboard", "Whiteboard"},
        {"/docs.velnaroboard/Plan", "Velnaro file"},
    };
    for (const auto& [path, kind] : cases) {
        EXPECT_EQ(VelnaroFile::kind(platform::Url::fileURLWithPath(path)), kind) << path;
    }
}

}  // namespace
