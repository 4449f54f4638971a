/*
 * Checks how the chosen icon key is found from two sources, the preference and the JSON choice
 * file. A preference string settles the matter: a valid one is the answer and an invalid one gives
 * no key. With no string there, or a preferences file that cannot be used, the choice file
 * decides. That file must be a plain file, directly or through a link, of at most 65536 bytes,
 * holding an object with a valid app_icon string. The function under test takes no arguments, so
 * the tests steer it through files and the environment.
 */
#include "VelnaroChoice.hpp"

#include "dock_fixture.h"
#include "plist_samples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

using dock_test::TempWorld;
using dock_test::writeFile;

// A choice file of exactly SIZE bytes naming KEY, padded with blanks inside the object.
std::string choiceOfSize(std::string_view key, std::size_t size) {
    std::string text = "{\"app_icon\": \"" + std::string(key) + "\"";
    // For "forest" the text so far is 21 characters, so size 65536 gets 65514 blanks and one
    // closing brace. A size too small for the text and the brace would make this unsigned
    // subtraction wrap.
    text.append(size - text.size() - 1, ' ');
    return text + "}";
}

// A new world for each test means no preference or choice file is carried over from the test
// before.
class VelnaroChoiceTest : public ::testing::Test {
protected:
    TempWorld world;
};

TEST_F(VelnaroChoiceTest, AValidPreferenceStringWins) {
    world.setPreference("<string>ocean</string>");
    // The argument is JSON text, quotes included. The two sources name different keys, so the
    // result tells which one was used.
    world.setChoice("\"forest\"");
    EXPECT_EQ(velnaroChoice(), "ocean");
}

TEST_F(VelnaroChoiceTest, AnInvalidPreferenceStringGivesNoKeyWithoutReadingTheFile) {
    world.setChoice("\"forest\"");
    // A capital, an empty string and a path: each is a string, so it stops the search even though
    // the choice file holds a valid key.
    for (const char* stored : {"<string>Ocean</string>", "<string></string>", "<string>../x</string>"}) {
        world.setPreference(stored);
        EXPECT_EQ(velnaroChoice(), std::nullopt) << stored;
    }
}

TEST_F(VelnaroChoiceTest, WithoutAPreferenceStringTheFileDecides) {
    world.setChoice("\"forest\"");
    const std::optional<std::string_view> notStrings[] = {
        std::nullopt,
        "<integer>7</integer>",
        "<real>1.5</real>",
        "<true/>",
        "<date>2024-05-01T10:00:00Z</date>",
        "<data>b2NlYW4=</data>",
        "<array><string>ocean</string></array>",
        "<dict><key>ocean</key><string>ocean</string></dict>",
    };
    // Kinds other than string count as no preference at all, unlike an invalid string, and the
    // lookup moves on to the file.
    for (const auto& stored : notStrings) {
        world.setPreference(stored);
        EXPECT_EQ(velnaroChoice(), "forest") << stored.value_or("absent");
    }
    // This differs from the first case above: there is now no file to read, and not merely no
    // usable value.
    std::filesystem::remove(world.preferencesFile());
    EXPECT_EQ(velnaroChoice(), "forest") << "no preferences file";
}

TEST_F(VelnaroChoiceTest, ThePreferenceIsReadAnewOnEveryCall) {
    world.setPreference("<string>ocean</string>");
    EXPECT_EQ(velnaroChoice(), "ocean");
    // There is no synchronize call between the two writes, so the function itself has to refresh
    // the domain each time.
    world.setPreference("<string>forest</string>");
    EXPECT_EQ(velnaroChoice(), "forest");
}

TEST_F(VelnaroChoiceTest, TheFileIsReadUpTo65536Bytes) {
    writeFile(world.choiceFile(), choiceOfSize("forest", 65536));
    EXPECT_EQ(std::filesystem::file_size(world.choiceFile()), 65536u);
    EXPECT_EQ(velnaroChoice(), "forest");
    // One byte over the limit refuses the whole file. The text is still valid JSON, so size is the
    // only reason for the empty result.
    writeFile(world.choiceFile(), choiceOfSize("forest", 65537));
    EXPECT_EQ(velnaroChoice(), std::nullopt);
}

TEST_F(VelnaroChoiceTest, ASymbolicLinkMayNotBypassTheSizeLimit) {
    // The link's own size is small; the read still refuses the large target.
    const auto large = world.root() / "large.json";
    writeFile(large, choiceOfSize("forest", 200000));
    // Creating a link does not create the folders above it.
    std::filesystem::create_directories(world.choiceFile().parent_path());
    std::filesystem::create_symlink(large, world.choiceFile());
    // The keyword struct is needed because a function of the same name hides the type.
    struct stat link {};
    // lstat describes the link and not its target, which proves the premise of the test: a size
    // check on the link alone would let the large file through.
    ASSERT_EQ(::lstat(world.choiceFile().c_str(), &link), 0);
    ASSERT_LT(link.st_size, 65536);
    EXPECT_EQ(velnaroChoice(), std::nullopt);

    // The counterpart: a link to a small file works, so the refusal above was due to size and not
    // to the link. Removing the first link leaves its target in place.
    const auto small = world.root() / "small.json";
    writeFile(small, "{\"app_icon\": \"forest\"}");
    std::filesystem::remove(world.choiceFile());
    std::filesystem::create_symlink(small, world.choiceFile());
    EXPECT_EQ(velnaroChoice(), "forest");
}

TEST_F(VelnaroChoiceTest, TheFileMustHoldAnObjectWithAValidStringMember) {
    // No preference is set here, so each result comes from the file. The cases cover a wrong root,
    // a wrong member type or name, keys that break the key rule, an unclosed object, text after
    // the object, and a byte that cannot occur in UTF-8. The key factory is accepted like others
    // at this stage.
    const struct {
        const char* text;
        std::optional<std::string> key;
    } cases[] = {
        {"{\"app_icon\": \"forest\"}", "forest"},
        {"{\"app_icon\": \"factory\"}", "factory"},
        {"[{\"app_icon\": \"forest\"}]", std::nullopt},
        {"{\"app_icon\": 5}", std::nullopt},
        {"{\"app_icon\": null}", std::nullopt},
        {"{\"app_icon\": [\"forest\"]}", std::nullopt},
        {"{\"app_icon\": \"Forest\"}", std::nullopt},
        {"{\"app_icon\": \"a/b\"}", std::nullopt},
        {"{\"icon\": \"forest\"}", std::nullopt},
        {"\"forest\"", std::nullopt},
        {"{\"app_icon\": \"forest\"", std::nullopt},
        {"{\"app_icon\": \"forest\"} x", std::nullopt},
        {"{\"app_icon\": \"for\xFFst\"}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        writeFile(world.choiceFile(), c.text);
        EXPECT_EQ(velnaroChoice(), c.key) << c.text;
    }
}

TEST_F(VelnaroChoiceTest, ItemsThatAreNoPlainFileGiveNoKey) {
    EXPECT_EQ(velnaroChoice(), std::nullopt) << "no file";
    // This makes a folder at the path of the choice file itself.
    std::filesystem::create_directories(world.choiceFile());
    EXPECT_EQ(velnaroChoice(), std::nullopt) << "a folder";
    // The path must be free again, since mkfifo fails if something exists there.
    std::filesystem::remove(world.choiceFile());
    // A pipe nobody writes to must not block the Dock.
    ASSERT_EQ(::mkfifo(world.choiceFile().c_str(), 0600), 0);
    EXPECT_EQ(velnaroChoice(), std::nullopt) << "a pipe";
}

TEST_F(VelnaroChoiceTest, AMalformedPreferencesFileLetsTheFileDecide) {
    world.setChoice("\"forest\"");
    // Empty, cut short, not a list, and a valid list whose root is an array: each is treated as
    // having no preference, not as an invalid one.
    for (const char* text : {"", "<plist><dict><key>VelnaroAppIcon</key>", "not a property list",
                             "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>ocean</string></array></plist>"}) {
        writeFile(world.preferencesFile(), text);
        EXPECT_EQ(velnaroChoice(), "forest") << text;
    }
    // Shapes that would exhaust the stack or the memory of the property-list parser.
    for (const std::string& hostile : {dock_test::xmlNestedArrays(200000), dock_test::binaryNestedArrays({.depth = 100000}),
                                       dock_test::binaryNestedArrays({.depth = 60, .twice = true}),
                                       dock_test::binaryNestedArrays({.depth = 3, .cycle = true})}) {
        writeFile(world.preferencesFile(), hostile);
        // The message gives the size because some of these texts are far too large to print.
        EXPECT_EQ(velnaroChoice(), "forest") << hostile.size() << " bytes";
    }
}

TEST_F(VelnaroChoiceTest, NoSupportFolderGivesNoKey) {
    ::unsetenv("XDG_DATA_HOME");
    // The value is copied before HOME is unset, as the pointer from getenv need not stay valid
    // after that.
    const std::optional<std::string> home = std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
    ::unsetenv("HOME");
    EXPECT_EQ(velnaroChoice(), std::nullopt);
    // HOME is put back for the tests that run later in the same process.
    if (home) ::setenv("HOME", home->c_str(), 1);
}

}  // namespace
