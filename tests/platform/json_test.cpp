/*
 * Pins down which JSON texts parseJson accepts and how the resulting JsonValue tree is read. The
 * parse helper turns text into bytes, and the tests look at success, the kind of number, or values
 * reached through member and array. Accessors answer a wrong kind with null or nullopt, so lookups
 * can be tried without checking the kind first.
 */
#include "foundation/json.h"

#include "scratch.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::bytesOf;

std::expected<JsonValue, std::string> parse(std::string_view text) { return parseJson(bytesOf(text)); }

TEST(Json, AcceptsObjectsAndArraysOnly) {
    for (const char* text : {"{}", "[]", " \t\r\n{ \"a\" : 1 }\n", "\xEF\xBB\xBF{\"bom\":true}", "[null,true,false]"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(parse(text));
    }
    // RFC 8259 allows a bare scalar as a whole document; this parser is stricter and wants an
    // object or array on top.
    for (const char* text : {"", " ", "1", "\"text\"", "true", "null", "-0.5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse(text));
    }
}

TEST(Json, RefusesWhatRfc8259Refuses) {
    const char* refused[] = {
        "{\"a\":1,}",         "[1,2,]",           "{'a':1}",        "{a:1}",           "[01]",
        "[1.]",               "[.5]",             "[+1]",           "[NaN]",           "[Infinity]",
        "[1e400]",            "{\"a\":1}x",       "{\"a\":1}{}",    "[\"tab\there\"]", "[\"\\x41\"]",
        "[\"\\ud800\"]",      "{\"a\" 1}",        "[1 2]",          "[",               "{\"a\":1} // c",
        "/* c */ {}",         "\f{}",             "{\"a\":1}\x01",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse(text));
    }
}

TEST(Json, RefusesInvalidUtf8) {
    // In order: a lead byte without its continuation, a byte UTF-8 never uses, an overlong slash,
    // an encoded surrogate, and a cut sequence in a key. The last is a raw NUL, whose explicit
    // length of 7 keeps the view from ending there.
    for (std::string_view text : {std::string_view("[\"\xC3\"]"), std::string_view("[\"\xFF\"]"),
                                  std::string_view("[\"\xC0\xAF\"]"), std::string_view("[\"\xED\xA0\x80\"]"),
                                  std::string_view("{\"\xE2\x82\":1}"), std::string_view("[\"a\0b\"]", 7)}) {
        EXPECT_FALSE(parse(text));
    }
    auto accented = parse("[\"acci\xC3\xB3n \\u00f3 \\ud83d\\ude00\"]");
    ASSERT_TRUE(accented);
    // The pair d83d, de00 joins into U+1F600, which takes four bytes in UTF-8.
    EXPECT_EQ(*(*accented->array())[0].string(), "acci\xC3\xB3n \xC3\xB3 \xF0\x9F\x98\x80");
}

TEST(Json, NumberKinds) {
    auto value = parse(R"({"int":42,"neg":-7,"real":2.5,"whole":3.0,"exp":1e2,"big":9223372036854775807,
                          "huge":18446744073709551615,"frac":0.1})");
    ASSERT_TRUE(value);
    auto kindOf = [&](const char* key) { return value->member(key)->kind(); };
    EXPECT_EQ(kindOf("int"), JsonValue::Kind::Integer);
    EXPECT_EQ(value->member("int")->integer(), 42);
    EXPECT_EQ(value->member("neg")->integer(), -7);
    EXPECT_EQ(kindOf("real"), JsonValue::Kind::Real);
    EXPECT_EQ(value->member("real")->integer(), std::nullopt);
    EXPECT_EQ(value->member("real")->number(), 2.5);
    // Written with a fraction or exponent but whole: converts exactly.
    EXPECT_EQ(kindOf("whole"), JsonValue::Kind::Real);
    EXPECT_EQ(value->member("whole")->integer(), 3);
    EXPECT_EQ(value->member("exp")->integer(), 100);
    EXPECT_EQ(value->member("big")->integer(), INT64_MAX);
    // 2^64 - 1 exceeds the signed 64-bit range, so it is kept as a Real and has no integer value.
    EXPECT_EQ(kindOf("huge"), JsonValue::Kind::Real);
    EXPECT_EQ(value->member("huge")->integer(), std::nullopt);
    EXPECT_EQ(value->member("frac")->integer(), std::nullopt);
}

TEST(Json, ValuesAndAccessors) {
    auto value = parse(R"({"s":"x","b":false,"n":null,"a":[1,{"k":"v"}],"o":{},"dup":1,"dup":2})");
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->isObject());
    EXPECT_EQ(*value->member("s")->string(), "x");
    EXPECT_EQ(value->member("s")->number(), std::nullopt);
    EXPECT_EQ(value->member("b")->boolean(), false);
    EXPECT_TRUE(value->member("n")->isNull());
    EXPECT_EQ(value->member("n")->string(), nullptr);
    EXPECT_EQ(*(*value->member("a")->array())[1].member("k")->string(), "v");
    EXPECT_TRUE(value->member("o")->object()->empty());
    // For a repeated key the last value wins.
    EXPECT_EQ(value->member("dup")->integer(), 2);
    EXPECT_EQ(value->member("missing"), nullptr);
    EXPECT_EQ(value->member("a")->member("k"), nullptr);
    // A string literal must become a string, although a char pointer would also convert to bool.
    EXPECT_EQ(*JsonValue("literal").string(), "literal");
}

TEST(Json, NestingIsBounded) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse(nested(512)));
    EXPECT_FALSE(parse(nested(513)));
    // Never closed, so it fails in any case; the point is to fail by the depth limit before
    // recursion could exhaust the stack.
    EXPECT_FALSE(parse(std::string(200000, '[')));
}

}  // namespace
}  // namespace platform
