/*
 * Pins base64Decode as a strict decoder of the standard alphabet: padding is required, and
 * whitespace, the URL-safe characters and stray bytes are refused.
 */
#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Base64, DecodesPaddedStandardText) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    // In "YR==" the letters are 24 and 17, or 011000 010001: the first eight bits are 'a' and the
    // last four, 0001, are dropped.
    const Case cases[] = {
        {"", ""},
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YWJj", "abc"},
        {"aGVsbG8=", "hello"},
        {"+/+/", "\xFB\xFF\xBF"},
        {"AAAA", std::string(3, '\0')},
        // Bits below the last whole byte are not checked.
        {"YR==", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto decoded = base64Decode(c.text);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.bytes);
    }
}

TEST(Base64, RefusesAnythingElse) {
    for (const char* text : {"YQ", "YWI", "YQ=", "Y", "YQ==YQ==", "YQ=A", "Y===", "====", "=AAA", "YW J",
                             "YWJj\n", " YWJj", "YWJj\r\n", "YW-j", "YW_j", "YW\tj", "YWJj====", "YWJ\xC3\xA9"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base64Decode(text));
    }
    // The explicit length keeps the zero byte in the input; as a plain C string it would end after
    // "YW" and test only the missing padding.
    EXPECT_FALSE(base64Decode(std::string_view("YW\0j", 4)));
}

}  // namespace
}  // namespace platform
