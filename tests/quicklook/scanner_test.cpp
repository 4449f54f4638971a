/*
 * Checks which bytes the scanner returns for a named member of a JSON document's outermost object,
 * and when it returns nothing. A table row gives a document and the exact text expected; the
 * parameterised test turns the document into bytes, scans it and compares optionals, so a missing
 * value and an empty one are different results. Two separate tests cover input that stops right
 * after the value and a name other than preview.
 */
#include "VelnaroFileScanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

// The span borrows the characters of text, so the string behind it has to outlive the scan.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies the found bytes into a string, so a mismatch is reported as readable text.
std::optional<std::string> previewValue(std::string_view document) {
    auto value = VelnaroFile::topLevelValue("preview", bytesOf(document));
    if (!value) return std::nullopt;
    return std::string(value->begin(), value->end());
}

// nested(2) gives "[[]]": depth counts the brackets open at the innermost point.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The value is raw source text, quotes included, and nullopt means not found.
struct ScanCase {
    std::string name;
    std::string document;
    std::optional<std::string> value;
};

class ScannerTable : public testing::TestWithParam<ScanCase> {};

TEST_P(ScannerTable, FindsTheFirstPreviewMember) { EXPECT_EQ(previewValue(GetParam().document), GetParam().value); }

const std::string bom = "\xEF\xBB\xBF";

// The depth rows pin the limit at 512 containers inside the outer object, whose own brace is not
// counted: the accepted document has 513 brackets open at its deepest. A bare value needs a byte
// that ends it, so {"preview":1 finds nothing although the 1 is there, while {"preview":} finds an
// empty value.
INSTANTIATE_TEST_SUITE_P(
    Documents, ScannerTable,
    testing::Values(
        ScanCase{"Empty", "", std::nullopt},
        ScanCase{"ByteOrderMarkAlone", bom, std::nullopt},
        ScanCase{"ByteOrderMarkThenWhitespace", bom + " \t\r\n{\"preview\":1}", "1"},
        ScanCase{"ByteOrderMarkTwice", bom + bom + "{\"preview\":1}", std::nullopt},
        ScanCase{"FormFeedBeforeObject", "\f{\"preview\":1}", std::nullopt},
        ScanCase{"EmptyObject", "{}", std::nullopt},
        ScanCase{"EmptyObjectWithWhitespace", "{ \n\t }", std::nullopt},
        ScanCase{"TrailingComma", "{\"a\":1,}", std::nullopt},
        ScanCase{"TopLevelArray", "[{\"preview\":1}]", std::nullopt},
        ScanCase{"KeyNotAString", "{a:1,\"preview\":2}", std::nullopt},
        ScanCase{"ObjectEndsBeforeMember", "{\"a\":1}", std::nullopt},
        ScanCase{"MissingComma", "{\"a\":1 \"preview\":2}", std::nullopt},
        ScanCase{"MissingColon", "{\"preview\" 1}", std::nullopt},
        ScanCase{"EscapedKeyLetterDoesNotMatch", "{\"pr\\u0065view\":1,\"preview\":2}", "2"},
        ScanCase{"LongerAndShorterKeysDoNotMatch", "{\"previews\":1,\"previe\":2,\"preview\":3}", "3"},
        ScanCase{"FirstOfTwoPreviewMembersWins", "{\"preview\":\"bad\",\"preview\":{\"png\":\"\"}}", "\"bad\""},
        ScanCase{"WhitespaceAroundTokens", "{ \"preview\" :\n[1, 2] }", "[1, 2]"},
        ScanCase{"Depth512InEarlierMember", "{\"a\":" + nested(512) + ",\"preview\":1}", "1"},
        ScanCase{"Depth513InEarlierMember", "{\"a\":" + nested(513) + ",\"preview\":1}", std::nullopt},
        ScanCase{"Depth512InPreview", "{\"preview\":" + nested(512) + "}", nested(512)},
        ScanCase{"BracketsInsideStrings", "{\"a\":{\"s\":\"}]\"},\"preview\":1}", "1"},
        ScanCase{"EscapedQuoteInsideContainerString", "{\"a\":[\"\\\"]\"],\"preview\":2}", "2"},
        ScanCase{"ContainerValueKeepsItsStrings", "{\"preview\":{\"png\":\"a}\\\"b\"}}", "{\"png\":\"a}\\\"b\"}"},
        ScanCase{"BracketKindsAreNotMatched", "{\"preview\":[1}", "[1}"},
        ScanCase{"StringValueKeepsItsQuotes", "{\"preview\":\"x\\\"y\"}", "\"x\\\"y\""},
        ScanCase{"BareValueWithQuoteIsSkipped", "{\"a\":tr\"ue,\"preview\":x}", "x"},
        ScanCase{"BareValueEndsAtWhitespace", "{\"preview\":12 }", "12"},
        ScanCase{"BareValueWithQuoteIsTheValue", "{\"preview\":ab\"c,\"x\":1}", "ab\"c"},
        ScanCase{"EmptyBareValueIsSkipped", "{\"a\":,\"preview\":1}", "1"},
        ScanCase{"EmptyBareValueAsPreview", "{\"preview\":}", ""},
        ScanCase{"BareValueReachingTheEnd", "{\"preview\":1", std::nullopt},
        ScanCase{"EarlierBareValueReachingTheEnd", "{\"a\":1", std::nullopt},
        ScanCase{"ContainerEndingPastTheBytes", "{\"preview\":{\"png\":\"x\"", std::nullopt},
        ScanCase{"StringEndingPastTheBytes", "{\"preview\":\"abc", std::nullopt},
        ScanCase{"EscapeAtTheEnd", "{\"preview\":\"abc\\", std::nullopt},
        ScanCase{"KeyEndingPastTheBytes", "{\"prev", std::nullopt},
        ScanCase{"WhitespaceReachingTheEnd", "{\"preview\": ", std::nullopt}),
    [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

// The outer object is never closed here. An array ends at its own bracket, so the scanner needs no
// byte after it.
TEST(Scanner, NothingAfterTheFoundValueIsRead) {
    const std::string document = "{\"preview\":[1]";
    EXPECT_EQ(previewValue(document), "[1]");
}

// The member a has to be skipped to reach b, and the string comes back with its quotes.
TEST(Scanner, NameIsMatchedAsGiven) {
    const std::string document = "{\"a\":1,\"b\":\"two\"}";
    auto value = VelnaroFile::topLevelValue("b", bytesOf(document));
    ASSERT_TRUE(value);
    EXPECT_EQ(std::string(value->begin(), value->end()), "\"two\"");
}

}  // namespace
