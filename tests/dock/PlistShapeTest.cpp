/*
 * Checks the test that a property list passes before it is parsed, for both the XML and the binary
 * form. Lists are refused for nesting beyond 512 levels, for too much expansion, for cycles and
 * for a damaged binary table.
 */
#include "dock/plist_shape.h"

#include "plist_samples.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace {

using dock_test::binaryNestedArrays;
using dock_test::xmlNestedArrays;

bool safe(const std::string& bytes) {
    // The span only refers to the string's bytes, so the string must outlive the call.
    return platform::plistShapeIsSafe(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string repeated(std::string_view part, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += part;
    return text;
}

TEST(PlistShape, BoundsTheNestingOfXmlLists) {
    // The plist and dict elements take two of the 512 levels.
    EXPECT_TRUE(safe(xmlNestedArrays(510)));
    // 511 arrays plus the two outer elements make 513 levels, one too many.
    EXPECT_FALSE(safe(xmlNestedArrays(511)));
    EXPECT_FALSE(safe(xmlNestedArrays(200000)));
    // Empty, commented-out and closed arrays do not add up: depth counts elements open at once,
    // not tags seen.
    EXPECT_TRUE(safe("<plist><dict><key>k</key>" + repeated("<array/>", 10000) + "</dict></plist>"));
    EXPECT_TRUE(safe("<plist><dict><!--" + repeated("<array>", 1000) + "--></dict></plist>"));
    EXPECT_TRUE(safe("<plist><dict>" + repeated("<array></array>", 1000) + "</dict></plist>"));
}

TEST(PlistShape, BoundsTheNestingAndExpansionOfBinaryLists) {
    // The top dictionary is one level.
    EXPECT_TRUE(safe(binaryNestedArrays({.depth = 511})));
    EXPECT_FALSE(safe(binaryNestedArrays({.depth = 512})));
    EXPECT_FALSE(safe(binaryNestedArrays({.depth = 100000})));
    // Depths 20 and 60 are both far below 512, so the refusal of the second comes from its
    // expansion.
    EXPECT_TRUE(safe(binaryNestedArrays({.depth = 20, .twice = true})));
    EXPECT_FALSE(safe(binaryNestedArrays({.depth = 60, .twice = true})));
    EXPECT_FALSE(safe(binaryNestedArrays({.depth = 3, .cycle = true})));
}

TEST(PlistShape, RefusesBinaryListsWhoseTableCannotBeRead) {
    const std::string sound = binaryNestedArrays({.depth = 3});
    // Without this check, the refusals below could come from a bad sample instead of the damage
    // done to it.
    ASSERT_TRUE(safe(sound));
    EXPECT_FALSE(safe("bplist00"));
    EXPECT_FALSE(safe(sound.substr(0, sound.size() - 1)));
    std::string badTable = sound;
    // The trailer closes a binary list, and its last byte is the low byte of the offset table's
    // position, so this points the table elsewhere.
    badTable[badTable.size() - 1] = '\x7F';
    EXPECT_FALSE(safe(badTable));
}

}  // namespace
