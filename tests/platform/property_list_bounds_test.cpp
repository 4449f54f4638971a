#include "foundation/property_list.h"
#include "foundation/property_list_bounds.h"

#include "scratch.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A binary list from raw objects (object 0 is the top); offsets and references
// are two bytes wide.
std::vector<std::uint8_t> binaryList(const std::vector<std::vector<std::uint8_t>>& objects) {
    std::vector<std::uint8_t> out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint16_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(static_cast<std::uint16_t>(out.size()));
        out.insert(out.end(), object.begin(), object.end());
    }
    std::uint64_t tableOffset = out.size();
    for (auto offset : offsets) {
        out.push_back(static_cast<std::uint8_t>(offset >> 8));
        out.push_back(static_cast<std::uint8_t>(offset));
    }
    std::vector<std::uint8_t> trailer(32);
    trailer[6] = 2;
    trailer[7] = 2;
    for (int i = 0; i < 8; ++i) {
        trailer[8 + i] = static_cast<std::uint8_t>(std::uint64_t(objects.size()) >> (56 - 8 * i));
        trailer[24 + i] = static_cast<std::uint8_t>(tableOffset >> (56 - 8 * i));
    }
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

std::vector<std::uint8_t> arrayOf(std::initializer_list<std::uint16_t> refs) {
    std::vector<std::uint8_t> object(1 + 2 * refs.size());
    object[0] = static_cast<std::uint8_t>(0xA0 | refs.size());
    std::size_t at = 1;
    for (auto ref : refs) {
        object[at++] = static_cast<std::uint8_t>(ref >> 8);
        object[at++] = static_cast<std::uint8_t>(ref);
    }
    return object;
}

const std::vector<std::uint8_t> stringX = {0x51, 'x'};

// DEPTH arrays, each holding the next; the innermost holds a string.
std::vector<std::uint8_t> nestedBinary(std::uint16_t depth) {
    std::vector<std::vector<std::uint8_t>> objects;
    for (std::uint16_t i = 0; i < depth; ++i) objects.push_back(arrayOf({std::uint16_t(i + 1)}));
    objects.push_back(stringX);
    return binaryList(objects);
}

std::string nestedXml(int depth, std::string_view inner = "<string>x</string>") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + [&] {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<array>";
        s += inner;
        for (int i = 0; i < depth; ++i) s += "</array>";
        return s;
    }() + "</plist>";
}

TEST(PropertyListBounds, NestingUpTo512IsRead) {
    auto binary = readPropertyList(nestedBinary(512));
    ASSERT_TRUE(binary) << binary.error();
    EXPECT_NE(binary->array(), nullptr);
    auto xml = readPropertyList(testing::bytesOf(nestedXml(512)));
    ASSERT_TRUE(xml) << xml.error();
    EXPECT_NE(xml->array(), nullptr);
    EXPECT_TRUE(readPropertyList(testing::bytesOf(nestedXml(511, "<array/><dict/>"))));
}

TEST(PropertyListBounds, DeeperNestingIsRefusedBeforeParsing) {
    EXPECT_FALSE(readPropertyList(nestedBinary(513)));
    EXPECT_FALSE(readPropertyList(testing::bytesOf(nestedXml(513))));
    // Deep enough to overflow the stack of a recursive parser.
    EXPECT_FALSE(readPropertyList(nestedBinary(60000)));
    EXPECT_FALSE(readPropertyList(testing::bytesOf(nestedXml(300000))));
    // Closing tags hidden in comments, CDATA or the document type do not offset the count.
    std::string hidden = nestedXml(513);
    hidden.insert(hidden.find("<array>"), "<!-- </array></array> --><!DOCTYPE x [ </array> ]>");
    EXPECT_FALSE(withinPropertyListBounds(testing::bytesOf(hidden)));
}

TEST(PropertyListBounds, XmlTagsThatDoNotNestAreNotCounted) {
    auto repeated = [](std::string_view part, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += part;
        return text;
    };
    for (const std::string& text : {"<plist><dict><key>k</key>" + repeated("<array/>", 10000) + "</dict></plist>",
                                    "<plist><dict>" + repeated("<array></array>", 1000) + "</dict></plist>",
                                    "<plist><dict><!--" + repeated("<array>", 1000) + "--></dict></plist>",
                                    "<plist><dict><![CDATA[" + repeated("<dict>", 1000) + "]]></dict></plist>"}) {
        EXPECT_TRUE(withinPropertyListBounds(testing::bytesOf(text))) << text.substr(0, 40);
    }
}

TEST(PropertyListBounds, SharedObjectsCountAtEveryDepthTheyAreReached) {
    // The top array holds A, a chain of LENGTH_A arrays, and then B, a chain of
    // LENGTH_B arrays whose innermost holds A: A is walked first, at a shallow
    // depth, yet nests 1 + LENGTH_B + LENGTH_A levels deep in B.
    auto sharedChain = [](std::uint16_t lengthA, std::uint16_t lengthB) {
        const std::uint16_t firstB = 1 + lengthA;
        const std::uint16_t leaf = firstB + lengthB;
        std::vector<std::vector<std::uint8_t>> objects = {arrayOf({1, firstB})};
        for (std::uint16_t i = 1; i < firstB; ++i) objects.push_back(arrayOf({std::uint16_t(i + 1 == firstB ? leaf : i + 1)}));
        for (std::uint16_t i = firstB; i < leaf; ++i) objects.push_back(arrayOf({std::uint16_t(i + 1 == leaf ? 1 : i + 1)}));
        objects.push_back(stringX);
        return binaryList(objects);
    };
    EXPECT_TRUE(withinPropertyListBounds(sharedChain(300, 211)));
    EXPECT_FALSE(withinPropertyListBounds(sharedChain(300, 212)));
    EXPECT_FALSE(withinPropertyListBounds(sharedChain(300, 300)));
}

TEST(PropertyListBounds, SharedObjectsAreCountedAsExpanded) {
    // Each array holds the next one twice: 2^40 nodes once expanded.
    std::vector<std::vector<std::uint8_t>> laughs;
    for (std::uint16_t i = 0; i < 40; ++i) laughs.push_back(arrayOf({std::uint16_t(i + 1), std::uint16_t(i + 1)}));
    laughs.push_back(stringX);
    EXPECT_FALSE(readPropertyList(binaryList(laughs)));
    // Up to maxPropertyListNodes: 17 levels of doubling expand to 2^18 - 1 nodes, 18 to twice that.
    auto doubling = [](std::uint16_t depth) {
        std::vector<std::vector<std::uint8_t>> objects;
        for (std::uint16_t i = 0; i < depth; ++i) objects.push_back(arrayOf({std::uint16_t(i + 1), std::uint16_t(i + 1)}));
        objects.push_back(stringX);
        return binaryList(objects);
    };
    EXPECT_TRUE(withinPropertyListBounds(doubling(17)));
    EXPECT_FALSE(withinPropertyListBounds(doubling(18)));

    auto shared = readPropertyList(binaryList({arrayOf({1, 1}), stringX}));
    ASSERT_TRUE(shared) << shared.error();
    ASSERT_EQ(shared->array()->size(), 2u);
    EXPECT_EQ(*(*shared->array())[1].string(), "x");
}

TEST(PropertyListBounds, MalformedObjectTablesAreRefused) {
    EXPECT_FALSE(withinPropertyListBounds(binaryList({arrayOf({0})})));        // contains itself
    EXPECT_FALSE(withinPropertyListBounds(binaryList({arrayOf({1, 0}), stringX})));  // a cycle
    EXPECT_FALSE(withinPropertyListBounds(binaryList({arrayOf({7})})));        // reference out of range
    // Dictionaries: one key, one value. Keys must be strings without NUL.
    std::vector<std::uint8_t> value = {0x51, 'v'};
    EXPECT_TRUE(withinPropertyListBounds(binaryList({{0xD1, 0, 1, 0, 2}, {0x51, 'k'}, value})));
    EXPECT_TRUE(withinPropertyListBounds(binaryList({{0xD1, 0, 1, 0, 2}, {0x61, 0, 'k'}, value})));
    EXPECT_FALSE(withinPropertyListBounds(binaryList({{0xD1, 0, 1, 0, 2}, {0x52, 'k', 0}, value})));
    EXPECT_FALSE(withinPropertyListBounds(binaryList({{0xD1, 0, 1, 0, 2}, {0x62, 0, 'k', 0, 0}, value})));
    EXPECT_FALSE(withinPropertyListBounds(binaryList({{0xD1, 0, 1, 0, 2}, {0x10, 1}, value})));
    std::vector<std::uint8_t> good = binaryList({arrayOf({1}), stringX});
    EXPECT_TRUE(withinPropertyListBounds(good));
    EXPECT_FALSE(withinPropertyListBounds(std::span(good).first(good.size() - 1)));
    EXPECT_FALSE(withinPropertyListBounds(testing::bytesOf("bplist00")));
    std::vector<std::uint8_t> farTable = good;
    farTable.back() = 0x7F;  // offset table past the trailer
    EXPECT_FALSE(withinPropertyListBounds(farTable));
    std::vector<std::uint8_t> bigCount = good;
    bigCount[bigCount.size() - 17] = 0xFF;  // object count far past the file
    EXPECT_FALSE(withinPropertyListBounds(bigCount));
    std::vector<std::uint8_t> longArray = good;
    longArray[8] = 0xAF;  // count in a following integer object that is not there
    EXPECT_FALSE(withinPropertyListBounds(longArray));
}

TEST(PropertyList, BinaryStringWithNulIsRead) {
    auto value = readPropertyList(binaryList({arrayOf({1}), {0x53, 'a', 0, 'b'}}));
    ASSERT_TRUE(value) << value.error();
    // libplist ends the text at the NUL.
    EXPECT_EQ(*(*value->array())[0].string(), "a");
}

}  // namespace
}  // namespace platform
