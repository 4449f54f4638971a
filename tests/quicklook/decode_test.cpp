/*
 * Tests VelnaroFile::decode on preview members, the JSON text that carries a base64 PNG with its
 * stated width and height. Small helpers build a PNG, alter or pad it, and wrap it as a member; a
 * table then pairs each member with the size expected, or with no value where decoding must be
 * refused. Many cases come in pairs on either side of a limit, so that a limit moved by one shows
 * up. Two separate tests cover the longest base64 text and the decoded pixels.
 */
#include "VelnaroFileDecode.h"
#include "VelnaroFileLimits.h"
#include "graphics/image_source.h"
#include "quicklook_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace quicklook_test;

constexpr Rgba teal{0, 128, 128, 255};

// The span borrows the string's storage, so the string must outlive its use. A temporary passed
// within the decode call lasts until that full expression ends.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reduces a decode to its dimensions, so that one comparison covers both outcomes: an empty
// optional stands for refusal.
std::optional<platform::PixelSize> decodedSize(const std::string& member) {
    const auto picture = VelnaroFile::decode(bytesOf(member));
    if (!picture) return std::nullopt;
    return platform::PixelSize{picture->width(), picture->height()};
}

// Concatenation without operator+ on literals, which sets off a false -Wrestrict in g++ 12.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) joined += part;
    return joined;
}

// The stated width and height are passed as text, apart from the PNG's own. This lets a case state
// a wrong size, or something that is no integer, such as 3.5 or a quoted "3".
std::string memberOfBytes(const Bytes& png, std::string_view w = "3", std::string_view h = "2") {
    return previewMember(base64(png), w, h);
}

// The largest PNG a preview member may carry; its base64 text is exactly maxB64Chars long.
const Bytes& largestPng() {
    // Built on first use and then shared by the cases that need it.
    static const Bytes png = paddedTo(solidPng(3, 2, teal), VelnaroFile::maxPNGBytes);
    return png;
}

std::string paddedMember(std::size_t total) {
    // Spaces after the closing brace are legal JSON whitespace, so the member grows to an exact
    // length without changing its meaning.
    std::string member = previewMemberOf(solidPng(3, 2, teal));
    member.resize(total, ' ');
    return member;
}

// Replaces one byte of a valid PNG. Offset 1 lies in the eight-byte signature; offset 15 is the
// last letter of the first chunk's type, which follows the signature and a four-byte length (8 + 4
// = 12, so the type fills 12 to 15).
Bytes patched(std::size_t at, std::uint8_t value) {
    Bytes png = solidPng(3, 2, teal);
    png[at] = value;
    return png;
}

// The member is a function rather than a string, so its text is built only when the case runs and
// large members are not all held at once.
struct DecodeCase {
    std::string name;
    std::function<std::string()> member;
    std::optional<platform::PixelSize> size;
};

class DecodeTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, ChecksEveryRuleBeforeDecoding) { EXPECT_EQ(decodedSize(GetParam().member()), GetParam().size); }

const Bytes picture = solidPng(3, 2, teal);
// Must stay below picture: variables in one file that need dynamic initialization are set up in
// order of definition, and this one reads the other.
const std::string text = base64(picture);
constexpr platform::PixelSize threeByTwo{3, 2};

// A PNG's signature, first chunk length, type, width and height take 8 + 4 + 4 + 4 + 4 = 24 bytes,
// so 23 bytes cut the height short and 24 just complete it. By its case name, maxPNGBytes + 1 is
// 262145; base64 works in groups of three, so 262144 and 262145 bytes both give 87382 groups, or
// 349528 characters. The text length therefore cannot tell them apart, and the decoded length has
// to be checked as well.
INSTANTIATE_TEST_SUITE_P(
    Members, DecodeTable,
    testing::Values(
        DecodeCase{"Valid", [] { return previewMember(text, "3", "2"); }, threeByTwo},
        DecodeCase{"OtherMembersIgnored",
                   [] { return join({"{\"v\":2,\"png\":\"", text, "\",\"w\":3,\"h\":2,\"x\":[null]}"}); }, threeByTwo},
        DecodeCase{"MemberAtItsLimit", [] { return paddedMember(VelnaroFile::maxFieldBytes); }, threeByTwo},
        DecodeCase{"MemberOverItsLimit", [] { return paddedMember(VelnaroFile::maxFieldBytes + 1); }, std::nullopt},
        DecodeCase{"NotJson", [] { return std::string("{\"png\":"); }, std::nullopt},
        DecodeCase{"Empty", [] { return std::string(); }, std::nullopt},
        DecodeCase{"NotAnObject", [] { return join({"[\"", text, "\"]"}); }, std::nullopt},
        DecodeCase{"PngMissing", [] { return std::string("{\"w\":3,\"h\":2}"); }, std::nullopt},
        DecodeCase{"PngNotAString", [] { return previewMember("", "3", "2").replace(7, 2, "17"); }, std::nullopt},
        DecodeCase{"PngEmpty", [] { return previewMember("", "3", "2"); }, std::nullopt},
        DecodeCase{"PngAtItsLimit", [] { return previewMemberOf(largestPng()); }, threeByTwo},
        DecodeCase{"PngOverItsLimit", [] { return previewMember(join({base64(largestPng()), "A"}), "3", "2"); },
                   std::nullopt},
        DecodeCase{"WidthMissing", [] { return join({"{\"png\":\"", text, "\",\"h\":2}"}); }, std::nullopt},
        DecodeCase{"HeightMissing", [] { return join({"{\"png\":\"", text, "\",\"w\":3}"}); }, std::nullopt},
        DecodeCase{"WidthZero", [] { return memberOfBytes(solidPng(1, 2, teal), "0"); }, std::nullopt},
        DecodeCase{"WidthOne", [] { return memberOfBytes(solidPng(1, 2, teal), "1"); }, platform::PixelSize{1, 2}},
        DecodeCase{"Width1024", [] { return memberOfBytes(solidPng(1024, 2, teal), "1024"); },
                   platform::PixelSize{1024, 2}},
        DecodeCase{"Width1025", [] { return memberOfBytes(solidPng(1025, 2, teal), "1025"); }, std::nullopt},
        DecodeCase{"HeightZero", [] { return memberOfBytes(picture, "3", "0"); }, std::nullopt},
        DecodeCase{"HeightOne", [] { return memberOfBytes(solidPng(3, 1, teal), "3", "1"); },
                   platform::PixelSize{3, 1}},
        DecodeCase{"Height1024", [] { return memberOfBytes(solidPng(3, 1024, teal), "3", "1024"); },
                   platform::PixelSize{3, 1024}},
        DecodeCase{"Height1025", [] { return memberOfBytes(solidPng(3, 1025, teal), "3", "1025"); }, std::nullopt},
        DecodeCase{"WidthNegative", [] { return memberOfBytes(picture, "-3"); }, std::nullopt},
        DecodeCase{"WidthFraction", [] { return memberOfBytes(picture, "3.5"); }, std::nullopt},
        DecodeCase{"WidthString", [] { return memberOfBytes(picture, "\"3\""); }, std::nullopt},
        DecodeCase{"HeightFraction", [] { return memberOfBytes(picture, "3", "2.25"); }, std::nullopt},
        DecodeCase{"Base64WithLineBreak", [] { return previewMember(join({text.substr(0, 8), "\\n", text.substr(8)}), "3", "2"); },
                   std::nullopt},
        DecodeCase{"Base64WithSpace", [] { return previewMember(join({text.substr(0, 8), " ", text.substr(8)}), "3", "2"); },
                   std::nullopt},
        DecodeCase{"Base64OutsideTheAlphabet", [] { return previewMember(join({"*", text.substr(1)}), "3", "2"); },
                   std::nullopt},
        DecodeCase{"Decoded23Bytes", [] { return memberOfBytes(Bytes(picture.begin(), picture.begin() + 23)); },
                   std::nullopt},
        // Passes every header rule; the decoder then finds no picture data.
        DecodeCase{"Decoded24Bytes", [] { return memberOfBytes(Bytes(picture.begin(), picture.begin() + 24)); },
                   std::nullopt},
        DecodeCase{"Decoded262145Bytes",
                   [] { return memberOfBytes(paddedTo(picture, VelnaroFile::maxPNGBytes + 1)); }, std::nullopt},
        DecodeCase{"BadSignature", [] { return memberOfBytes(patched(1, 'Q')); }, std::nullopt},
        DecodeCase{"FirstChunkNotIhdr", [] { return memberOfBytes(patched(15, 'X')); }, std::nullopt},
        DecodeCase{"WidthDiffersFromIhdr", [] { return memberOfBytes(picture, "4"); }, std::nullopt},
        DecodeCase{"HeightDiffersFromIhdr", [] { return memberOfBytes(picture, "3", "3"); }, std::nullopt},
        DecodeCase{"AnimatedTwoFrames", [] { return memberOfBytes(animated(picture, 2)); }, std::nullopt},
        DecodeCase{"AnimatedOneFrame", [] { return memberOfBytes(animated(picture, 1)); }, threeByTwo},
        DecodeCase{"CorruptPictureData", [] { return memberOfBytes(withCorruptData(picture)); }, std::nullopt}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(Decode, LargestPngHasTheLongestBase64Text) {
    // Ties the two limits together: if one changes without the other, this fails. std::ssize gives
    // a signed length for the comparison.
    EXPECT_EQ(std::ssize(base64(largestPng())), VelnaroFile::maxB64Chars);
}

TEST(Decode, GivesThePicturesPixels) {
    const auto decoded = VelnaroFile::decode(bytesOf(previewMemberOf(solidPng(3, 2, teal))));
    ASSERT_TRUE(decoded);
    // Counted from zero, (2, 1) is the last column and row of the 3 by 2 picture, so the pixel
    // furthest from the start is the one compared.
    const auto pixel = decoded->pixel(2, 1);
    EXPECT_EQ(Rgba({pixel[0], pixel[1], pixel[2], pixel[3]}), teal);
}

}  // namespace
