/*
 * Checks the rule for icon keys with a table of accepted and refused strings: 1 to 40 characters,
 * the first a lowercase ASCII letter, the rest lowercase letters or hyphens.
 */
#include "VelnaroIconKey.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    const char* name;
    std::string key;
    bool valid;
};

TEST(VelnaroValidKey, FollowsTheKeyRule) {
    // The 40 and 41 letter cases mark the limit from both sides. The split literal keeps the
    // letter a from being read as part of the hex escape, and the explicit length of 4 keeps the
    // NUL in the key.
    const KeyCase cases[] = {
        {"single letter", "a", true},
        {"hyphen at the end", "ocean-", true},
        {"hyphens in a row", "deep--sea---blue", true},
        {"factory", "factory", true},
        {"40 letters", std::string(40, 'k'), true},
        {"40 with hyphens", "a" + std::string(39, '-'), true},
        {"empty", "", false},
        {"leading hyphen", "-ocean", false},
        {"capital", "Ocean", false},
        {"capital inside", "oceAn", false},
        {"digit", "ocean2", false},
        {"underscore", "deep_sea", false},
        {"space", "deep sea", false},
        {"non-ASCII letter", "oc\xC3\xA9" "an", false},
        {"non-ASCII first", "\xC3\xA9t\xC3\xA9", false},
        {"41 letters", std::string(41, 'k'), false},
        {"parent folder", "../x", false},
        {"slash", "a/b", false},
        {"dot", "a.b", false},
        {"NUL inside", std::string("ab\0c", 4), false},
    };
    for (const auto& c : cases) EXPECT_EQ(velnaroValidKey(c.key), c.valid) << c.name;
}

}  // namespace
