/*
 * Runs the thumbnail and preview programs as child processes and checks exit status, both output
 * streams and the PNG they write. Each test writes a document into its fixture's scratch folder,
 * runs a program on it through runProgram, and decodes the output with readPng before sampling
 * pixels. The expected contract is status 0 with an empty error stream on success, 64 with a usage
 * line for bad arguments, and 1 with a single error line when the output cannot be written. The
 * preview program also prints the title on standard output.
 */
#include "VelnaroFileColors.h"
#include "foundation/file_manager.h"
#include "graphics/image_source.h"
#include "host_run.h"
#include "quicklook_fixtures.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace quicklook_test;
using platform::testing::ScratchDir;
using platform::testing::writeFile;

constexpr Rgba white{255, 255, 255, 255};
constexpr Rgba coral{240, 110, 80, 255};
const std::string thumbnailUsage = "usage: VelnaroThumbnail -s SIZE INPUT OUTPUT\n";
const std::string previewUsage = "usage: VelnaroPreview INPUT OUTPUT\n";

// Alpha is set to 255 because the pixels compared with it are opaque.
Rgba brand() {
    const auto& color = VelnaroFile::brand();
    auto byte = [](double component) { return static_cast<std::uint8_t>(std::lround(component * 255)); };
    return {byte(color.red), byte(color.green), byte(color.blue), 255};
}

// The written PNG, decoded: nullptr unless it is 8-bit RGBA of WIDTH x HEIGHT.
platform::BitmapRef readPng(const std::string& path, std::uint32_t width, std::uint32_t height) {
    const auto bytes = platform::FileManager::contentsAtPath(path);
    // Bit depth and colour type sit at bytes 24 and 25: 8 of signature, 8 of chunk length and
    // type, then 4 each for width and height. Hence at least 26 bytes.
    if (!bytes || bytes->size() < 26) return nullptr;
    EXPECT_EQ((*bytes)[24], 8) << "bit depth";
    EXPECT_EQ((*bytes)[25], 6) << "colour type";
    const auto source = platform::ImageSource::create(*bytes);
    const auto picture = source ? source->image(0) : nullptr;
    if (!picture) return nullptr;
    EXPECT_EQ(picture->width(), width);
    EXPECT_EQ(picture->height(), height);
    // A failed EXPECT does not stop a test, so a wrong size also returns null; the caller's
    // ASSERT_TRUE then ends the test before any pixel is read.
    return picture->width() == width && picture->height() == height ? picture : nullptr;
}

// GoogleTest builds a new fixture for each test, so the tests do not share a scratch folder. Runs
// within one test reuse the same capture files, but ProgramRun holds copies of their contents.
class Extensions : public testing::Test {
protected:
    ProgramRun thumbnail(const std::vector<std::string>& arguments) {
        return runProgram(VELNARO_THUMBNAIL, arguments, dir.path());
    }
    ProgramRun preview(const std::vector<std::string>& arguments) { return runProgram(VELNARO_PREVIEW, arguments, dir.path()); }

    std::string document(const std::string& name, const std::string& contents) {
        writeFile(dir / name, contents);
        return dir / name;
    }

    ScratchDir dir;
};

TEST_F(Extensions, ThumbnailWithoutPreviewIsTheCard) {
    const std::string input = document("Quarterly.velnaroboard", "{\"title\":\"Q3\"}");
    const ProgramRun run = thumbnail({"-s", "256", input, dir / "out.png"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // Without a picture the card has the shape 4:3, so a limit of 256 gives 256 x 192.
    const auto png = readPng(dir / "out.png", 256, 192);
    ASSERT_TRUE(png);
    // g = 1.92: the band from y 178.56, the logo 65.28 high from y 80.64, centred.
    EXPECT_EQ(pixelAt(*png, 128, 185), brand());
    // The logo's middle is 80.64 + 65.28 / 2 = 113.28. It ends at 145.92, so 79 and 147 lie just
    // outside it.
    EXPECT_EQ(pixelAt(*png, 128, 113.28), brand());
    EXPECT_EQ(pixelAt(*png, 128, 79), white);
    EXPECT_EQ(pixelAt(*png, 128, 147), white);
    EXPECT_EQ(pixelAt(*png, 0.5, 0.5)[3], 0);
}

TEST_F(Extensions, PreviewWithoutPreviewIsTheCardTitledWithTheName) {
    const std::string input = document("Quarterly.velnaroboard", "{\"title\":\"Q3\"}");
    const ProgramRun run = preview({input, dir / "out.png"});
    EXPECT_EQ(run.status, 0);
    // The title comes from the file name and not from the "Q3" inside the document.
    EXPECT_EQ(run.out, "Quarterly\n");
    EXPECT_EQ(run.err, "");
    const auto png = readPng(dir / "out.png", 480, 360);
    ASSERT_TRUE(png);
    // g = 3.6: the logo 122.4 high from y 151.2.
    EXPECT_EQ(pixelAt(*png, 240, 212.4), brand());
    // The logo spans y 151.2 to 273.6; 150 and 275 are just below and above it.
    EXPECT_EQ(pixelAt(*png, 240, 150), white);
    EXPECT_EQ(pixelAt(*png, 240, 275), white);
}

TEST_F(Extensions, PictureIsFittedForTheThumbnailAndKeptForThePreview) {
    const std::string input = document("Plan.velnaroboard", documentWith(previewMemberOf(solidPng(300, 200, coral))));
    const ProgramRun small = thumbnail({"-s", "512", input, dir / "thumbnail.png"});
    EXPECT_EQ(small.status, 0);
    EXPECT_EQ(small.err, "");
    // The width fills the limit and the height follows: 512 x 200 / 300 = 341.33, rounded to 341.
    const auto thumbnailPng = readPng(dir / "thumbnail.png", 512, 341);
    ASSERT_TRUE(thumbnailPng);
    EXPECT_EQ(pixelAt(*thumbnailPng, 256, 170), coral);

    const ProgramRun large = preview({input, dir / "preview.png"});
    EXPECT_EQ(large.status, 0);
    EXPECT_EQ(large.out, "Plan\n");
    // The preview keeps the picture's own 300 x 200 pixels and has no size argument to fit it to.
    const auto previewPng = readPng(dir / "preview.png", 300, 200);
    ASSERT_TRUE(previewPng);
    EXPECT_EQ(pixelAt(*previewPng, 0.5, 0.5), coral);
}

TEST_F(Extensions, TitleDropsOnlyTheLastExtension) {
    EXPECT_EQ(preview({document("Plan.v2.final.velnaroboard", "{}"), dir / "out.png"}).out, "Plan.v2.final\n");
    EXPECT_EQ(preview({document("notes", "{}"), dir / "out.png"}).out, "notes\n");
}

TEST_F(Extensions, SizeMayBeWidthByHeight) {
    const std::string input = document("Kit.velnarotools", "{}");
    ASSERT_EQ(thumbnail({"-s", "64x32", input, dir / "wide.png"}).status, 0);
    // The height is the tighter limit for the 4:3 card: 32 x 4 / 3 = 42.67, rounded to 43.
    const auto wide = readPng(dir / "wide.png", 43, 32);
    ASSERT_TRUE(wide);
    // Zero is a well-formed size, not a usage error, and the result is raised to one pixel each
    // way.
    ASSERT_EQ(thumbnail({"-s", "0", input, dir / "none.png"}).status, 0);
    const auto none = readPng(dir / "none.png", 1, 1);
    ASSERT_TRUE(none);
}

TEST_F(Extensions, MalformedArgumentsGiveTheUsageLine) {
    const std::string input = document("Plan.velnaroboard", "{}");
    const std::string output = dir / "out.png";
    // Covers a wrong number of arguments, a wrong option, sizes that are not plain digits or
    // digits x digits, a number too large for 32 bits, and empty paths. Signs, spaces and
    // fractions are refused as well.
    const std::vector<std::vector<std::string>> thumbnailCases{
        {},
        {"-s", "256", input},
        {"-s", "256", input, output, "extra"},
        {"-t", "256", input, output},
        {"-s", "", input, output},
        {"-s", "abc", input, output},
        {"-s", "-1", input, output},
        {"-s", "+5", input, output},
        {"-s", " 5", input, output},
        {"-s", "2x", input, output},
        {"-s", "x2", input, output},
        {"-s", "2x3x4", input, output},
        {"-s", "2.5", input, output},
        {"-s", "99999999999", input, output},
        {"-s", "256", "", output},
        {"-s", "256", input, ""},
    };
    for (const auto& arguments : thumbnailCases) {
        const ProgramRun run = thumbnail(arguments);
        EXPECT_EQ(run.status, 64) << testing::PrintToString(arguments);
        EXPECT_EQ(run.err, thumbnailUsage);
    }
    for (const auto& arguments : std::vector<std::vector<std::string>>{{}, {input}, {input, output, "extra"}}) {
        const ProgramRun run = preview(arguments);
        EXPECT_EQ(run.status, 64) << testing::PrintToString(arguments);
        EXPECT_EQ(run.err, previewUsage);
        EXPECT_EQ(run.out, "");
    }
    // Checked once after all the runs: none of the rejected calls may have created the output.
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(Extensions, UnwritableOutputGivesOneLineAndStatus1) {
    const std::string input = document("Plan.velnaroboard", "{}");
    const std::string output = dir / "missing/out.png";
    for (const ProgramRun& run : {thumbnail({"-s", "128", input, output}), preview({input, output})}) {
        EXPECT_EQ(run.status, 1);
        // For the preview this also means that the title is not printed when writing fails.
        EXPECT_EQ(run.out, "");
        // On an empty string find gives npos, and size() - 1 wraps round to that same value, so
        // the next check would pass. Emptiness has to be ruled out first.
        ASSERT_FALSE(run.err.empty());
        // The first line break must be the last character, which means exactly one complete line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST_F(Extensions, LibraryWarningsStayOffStandardError) {
    // Without its configuration file fontconfig complains on standard error.
    const std::string input = document("Plan.velnaroboard", "{}");
    const std::vector<std::string> environment{"FONTCONFIG_FILE=/nonexistent/fonts.conf", "HOME=/nonexistent"};
    // HOME is redirected too, so the child does not find the user's own font settings there.
    const ProgramRun run = runProgram(VELNARO_PREVIEW, {input, dir / "out.png"}, dir.path(), environment);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

}  // namespace
