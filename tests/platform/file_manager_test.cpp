/*
 * Checks file attributes, whole and mapped reads, per-user folders, package detection and the
 * account's home directory against real files and environment variables. Attributes and resource
 * values describe a symbolic link itself, while reads follow it and then accept only a regular
 * file. Failures come back as empty results or errors, which the tests check by converting them to
 * bool. Table-driven cases set the variables or build the folders first and then query them.
 */
#include "foundation/file_manager.h"
#include "foundation/resource_values.h"
#include "foundation/user_account.h"

#include "scratch.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using testing::ScopedEnv;
using testing::ScratchDir;
using testing::writeFile;

TEST(FileManager, AttributesDescribeASymbolicLinkItself) {
    ScratchDir dir;
    std::string target = dir / "target.json";
    // 70000 does not fit in 16 bits: a size cut to that width would read 4464.
    writeFile(target, std::string(70000, 'x'));
    std::string link = dir / "link.json";
    std::filesystem::create_symlink(target, link);

    auto file = FileManager::attributesOfItem(target);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->type, FileType::Regular);
    EXPECT_EQ(file->size, 70000u);

    auto own = FileManager::attributesOfItem(link);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->type, FileType::SymbolicLink);
    // A link's own size is the byte length of the path it stores, not the 70000 bytes behind it.
    EXPECT_EQ(own->size, target.size());

    auto folder = FileManager::attributesOfItem(dir.path().string());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->type, FileType::Directory);
    EXPECT_FALSE(FileManager::attributesOfItem(dir / "missing"));
}

TEST(FileManager, WholeAndMappedReads) {
    ScratchDir dir;
    std::string path = dir / "data.bin";
    std::string contents = "{\"preview\":1}";
    // The NUL sits after 13 bytes of an 18-byte file, so a read that treats the data as a C string
    // would lose the tail.
    contents += '\0';
    contents += "tail";
    writeFile(path, contents);

    auto whole = FileManager::contentsAtPath(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::string(whole->begin(), whole->end()), contents);

    auto mapped = FileManager::mappedContentsAtPath(path);
    ASSERT_TRUE(mapped);
    auto bytes = mapped->bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents);
    MappedFile moved = std::move(*mapped);
    EXPECT_EQ(moved.size(), contents.size());
    // Moving hands the mapping over and leaves the source with size 0, so two objects never claim
    // the same mapping.
    EXPECT_EQ(mapped->size(), 0u);

    writeFile(dir / "empty", "");
    // mmap refuses a length of zero, so an empty file needs separate handling to succeed with an
    // empty span.
    auto empty = FileManager::mappedContentsAtPath(dir / "empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bytes().empty());
    auto emptyWhole = FileManager::contentsAtPath(dir / "empty");
    ASSERT_TRUE(emptyWhole);
    EXPECT_TRUE(emptyWhole->empty());

    EXPECT_FALSE(FileManager::contentsAtPath(dir / "missing"));
    EXPECT_FALSE(FileManager::mappedContentsAtPath(dir / "missing"));
    EXPECT_FALSE(FileManager::contentsAtPath(dir.path().string()));
    EXPECT_FALSE(FileManager::mappedContentsAtPath(dir.path().string()));

    // Neither a device behind a link nor a FIFO without a writer is read (or waited for).
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    EXPECT_FALSE(FileManager::contentsAtPath(dir / "zero.json"));
    EXPECT_FALSE(FileManager::mappedContentsAtPath(dir / "zero.json"));
    // Asserted because without the FIFO the two checks below would pass merely for a missing file.
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    EXPECT_FALSE(FileManager::contentsAtPath(dir / "fifo.json"));
    EXPECT_FALSE(FileManager::mappedContentsAtPath(dir / "fifo.json"));
}

TEST(FileManager, BoundedWholeReads) {
    ScratchDir dir;
    writeFile(dir / "small", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes pass a bound of 100 and fail one of 99 with
    // file_too_large.
    auto exact = FileManager::contentsAtPath(dir / "small", 100);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 100u);
    auto over = FileManager::contentsAtPath(dir / "small", 99);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), std::errc::file_too_large);
    // The bound applies to the file a link leads to, not to the link.
    std::filesystem::create_symlink(dir / "small", dir / "link");
    EXPECT_FALSE(FileManager::contentsAtPath(dir / "link", 99));
    EXPECT_TRUE(FileManager::contentsAtPath(dir / "link", 100));
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    // A device reports a size of 0, so comparing the reported size with the bound would not be
    // enough to stop this read.
    EXPECT_FALSE(FileManager::contentsAtPath(dir / "zero", 100));
}

TEST(FileManager, UserDomainFolders) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<std::string> data;
        std::optional<std::string> config;
    };
    // The XDG value counts only when it is an absolute path; unset, empty and relative values fall
    // back to a folder under HOME. When HOME is unset or empty too, there is no folder at all.
    const Case cases[] = {
        {"/xdg", "/home/u", "/xdg", "/xdg"},
        {std::nullopt, "/home/u", "/home/u/.local/share", "/home/u/.config"},
        {"", "/home/u", "/home/u/.local/share", "/home/u/.config"},
        {"relative/dir", "/home/u", "/home/u/.local/share", "/home/u/.config"},
        {"/xdg", std::nullopt, "/xdg", "/xdg"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        // Both variables get the same value, so the data and config results differ only in the
        // fallback, .local/share against .config.
        ScopedEnv data("XDG_DATA_HOME", c.xdg);
        ScopedEnv config("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        auto support = FileManager::applicationSupportDirectory();
        auto preferences = FileManager::configDirectory();
        EXPECT_EQ(support ? std::optional(support->path()) : std::nullopt, c.data);
        EXPECT_EQ(preferences ? std::optional(preferences->path()) : std::nullopt, c.config);
    }
}

TEST(ResourceValues, FoldersAndPackages) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "plain");
    std::filesystem::create_directories(dir / "Folder.pdf");
    std::filesystem::create_directories(dir / "Velnaro.APP");
    std::filesystem::create_directories(dir / "Tile.DockTilePlugin");
    std::filesystem::create_directories(dir / "x.appex");
    // An unknown extension still makes a package when the folder holds Contents/Info.plist.
    writeFile(dir / "Custom.thing/Contents/Info.plist", "<plist/>");
    writeFile(dir / "report.app", "a file named like an application");
    std::filesystem::create_directory_symlink(dir / "plain", dir / "link");

    struct Case {
        const char* name;
        bool isDirectory;
        bool isPackage;
    };
    // A known extension matches whatever its letter case, as Velnaro.APP shows, but only on a real
    // directory: report.app is a plain file. The link to a folder is neither directory nor
    // package, because it is not followed.
    const Case cases[] = {
        {"plain", true, false},       {"Folder.pdf", true, false}, {"Velnaro.APP", true, true},
        {"Tile.DockTilePlugin", true, true}, {"x.appex", true, true}, {"Custom.thing", true, true},
        {"report.app", false, false}, {"link", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto values = resourceValues(Url::fileURLWithPath(dir / c.name));
        ASSERT_TRUE(values);
        EXPECT_EQ(values->isDirectory, c.isDirectory);
        EXPECT_EQ(values->isPackage, c.isPackage);
    }
    EXPECT_FALSE(resourceValues(Url::fileURLWithPath(dir / "missing")));
    // A URL that is not a file URL has no values, just like a missing path.
    EXPECT_FALSE(resourceValues(*Url::fromString("velnaro://finder")));
}

TEST(UserAccount, HomeComesFromTheAccountRecordNotTheEnvironment) {
    // Differs from the account record on purpose, so a result taken from HOME would fail the
    // comparison.
    ScopedEnv home("HOME", "/somewhere/else");
    passwd* record = getpwuid(getuid());
    // A user id can lack a passwd entry, as in some containers; then no home directory is the
    // expected answer.
    if (record == nullptr || record->pw_dir == nullptr || record->pw_dir[0] == '\0') {
        EXPECT_EQ(accountHomeDirectory(), std::nullopt);
    } else {
        EXPECT_EQ(accountHomeDirectory(), std::string(record->pw_dir));
    }
}

}  // namespace
}  // namespace platform
