/*
 * Checks reading of preference domains from property-list files. Each test writes a file into a
 * temporary world, synchronizes the domain, and then copies values out by key. What was read stays
 * in force until the next synchronize, even when the file changes, so a test that reuses the
 * shared domain must synchronize before it reads.
 */
#include "dock/preferences.h"

#include "dock_fixture.h"

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using dock_test::TempWorld;

// Shared by several tests, so values read for one world can still be held when the next test
// starts.
constexpr std::string_view domain = "com.korvidane.velnaro";

// One of each kind, as libplist writes them in binary form.
std::string binaryPreferences() {
    plist_t root = plist_new_dict();
    // Setting or appending an item hands it to its container, so only the root is freed at the
    // end.
    plist_dict_set_item(root, "text", plist_new_string("ocean"));
    plist_dict_set_item(root, "count", plist_new_uint(42));
    plist_dict_set_item(root, "ratio", plist_new_real(0.5));
    plist_dict_set_item(root, "on", plist_new_bool(1));
    plist_dict_set_item(root, "when", plist_new_date(86400, 0));
    plist_dict_set_item(root, "bytes", plist_new_data("\x01\x02", 2));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("a"));
    plist_dict_set_item(root, "list", list);
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "k", plist_new_string("v"));
    plist_dict_set_item(root, "inner", inner);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // The binary form can hold NUL bytes, so the copy is made by length. The buffer belongs to the
    // caller and is released separately from the tree.
    std::string result(bytes, length);
    std::free(bytes);
    plist_free(root);
    return result;
}

TEST(Preferences, GiveEachValueWithItsKind) {
    const TempWorld world;
    dock_test::writeFile(world.preferencesFile(), binaryPreferences());
    // Drops whatever an earlier test in the same process left in the domain.
    ASSERT_TRUE(platform::CFPreferencesAppSynchronize(domain));
    const auto value = [](std::string_view key) { return platform::CFPreferencesCopyAppValue(key, domain); };
    EXPECT_EQ(*value("text")->string(), "ocean");
    EXPECT_EQ(value("count")->integer(), 42);
    EXPECT_EQ(value("ratio")->number(), 0.5);
    EXPECT_EQ(value("on")->boolean(), true);
    // One day in seconds, the same count that was given to libplist.
    EXPECT_EQ(value("when")->date(), platform::PlistDate{86400});
    EXPECT_EQ(*value("bytes")->data(), (std::vector<std::uint8_t>{1, 2}));
    ASSERT_EQ(value("list")->array()->size(), 1u);
    EXPECT_EQ(*value("inner")->member("k")->string(), "v");
    // A key that is not in the file gives no value, as distinct from a value of some default kind.
    EXPECT_EQ(value("absent"), std::nullopt);
}

TEST(Preferences, SynchronizeRereadsTheFile) {
    const TempWorld world;
    world.setPreference("<string>ocean</string>");
    ASSERT_TRUE(platform::CFPreferencesAppSynchronize(domain));
    // The new value has another kind, so a stale answer cannot be mistaken for a fresh one.
    world.setPreference("<integer>3</integer>");
    EXPECT_EQ(*platform::CFPreferencesCopyAppValue("VelnaroAppIcon", domain)->string(), "ocean") << "until synchronized";
    ASSERT_TRUE(platform::CFPreferencesAppSynchronize(domain));
    EXPECT_EQ(platform::CFPreferencesCopyAppValue("VelnaroAppIcon", domain)->integer(), 3);

    // Removing the file is not a failure: synchronize still succeeds, but the integer read before
    // must be gone.
    std::filesystem::remove(world.preferencesFile());
    EXPECT_TRUE(platform::CFPreferencesAppSynchronize(domain)) << "a missing file is an empty domain";
    EXPECT_EQ(platform::CFPreferencesCopyAppValue("VelnaroAppIcon", domain), std::nullopt);
}

TEST(Preferences, ADomainNeverSynchronizedIsReadOnFirstUse) {
    const TempWorld world;
    // No other test in this file uses this domain name, so nothing has read it before the lookup,
    // which must load the file by itself.
    dock_test::writeFile(world.configHome() / "com.korvidane.unsynced.plist",
                         "<plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>");
    const auto value = platform::CFPreferencesCopyAppValue("k", "com.korvidane.unsynced");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value->string(), "v");
}

TEST(Preferences, AnUnreadableFileLeavesTheDomainEmpty) {
    const TempWorld world;
    // The three texts fail in different ways: no property list at all, a binary header with
    // nothing after it, and a well-formed list whose root is a string instead of a dictionary.
    for (const char* text : {"garbage", "bplist00", "<plist version=\"1.0\"><string>x</string></plist>"}) {
        // A good value is loaded first on each pass, so the empty result afterwards shows that the
        // failed read discarded it instead of keeping the old contents.
        world.setPreference("<string>ocean</string>");
        ASSERT_TRUE(platform::CFPreferencesAppSynchronize(domain));
        dock_test::writeFile(world.preferencesFile(), text);
        EXPECT_FALSE(platform::CFPreferencesAppSynchronize(domain)) << text;
        EXPECT_EQ(platform::CFPreferencesCopyAppValue("VelnaroAppIcon", domain), std::nullopt) << text;
    }
}

TEST(Preferences, ADomainNamesAFileNotAPath) {
    const TempWorld world;
    // The list is well formed and holds the key, so bad contents cannot be the reason for the
    // refusal; the path in the domain name is.
    dock_test::writeFile(world.root() / "escape.plist", "<plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>");
    EXPECT_FALSE(platform::CFPreferencesAppSynchronize("../escape"));
    EXPECT_EQ(platform::CFPreferencesCopyAppValue("k", "../escape"), std::nullopt);
}

}  // namespace
