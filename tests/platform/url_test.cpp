/*
 * Compares the paths and text that Url produces with literal expectations. The path tests start
 * from fileURLWithPath and show that removing or adding components works on the text alone, while
 * standardized is the separate step that resolves "." and "..". The last tests go between paths
 * and URL text: encoding, parsing back, and the inputs that fromString refuses.
 */
#include "foundation/url.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace platform {
namespace {

// An input path and the result expected of each operation on that same path; the operations are
// not chained. For "/a/./b/../c.txt", deleting the last component leaves "/a/./b/..", while
// standardizing drops ".", lets ".." cancel "b" and gives "/a/c.txt".
struct PathCase {
    const char* path;
    const char* lastComponent;
    const char* extension;
    const char* withoutLast;
    const char* withoutExtension;
    const char* standardized;
};

TEST(Url, PathOperations) {
    // A dot that begins or ends the last component starts no extension: ".profile" and "trailing."
    // have none, while ".hidden.json" has "json". A ".." at the root stays there, so "/a/../../.."
    // standardizes to "/".
    const PathCase cases[] = {
        {"/tmp/report.pdf", "report.pdf", "pdf", "/tmp", "/tmp/report", "/tmp/report.pdf"},
        {"/tmp/a.tar.gz", "a.tar.gz", "gz", "/tmp", "/tmp/a.tar", "/tmp/a.tar.gz"},
        {"/tmp/Folder.PDF/", "Folder.PDF", "PDF", "/tmp", "/tmp/Folder", "/tmp/Folder.PDF"},
        {"/tmp/noext", "noext", "", "/tmp", "/tmp/noext", "/tmp/noext"},
        {"/tmp/.profile", ".profile", "", "/tmp", "/tmp/.profile", "/tmp/.profile"},
        {"/tmp/.hidden.json", ".hidden.json", "json", "/tmp", "/tmp/.hidden", "/tmp/.hidden.json"},
        {"/tmp/trailing.", "trailing.", "", "/tmp", "/tmp/trailing.", "/tmp/trailing."},
        {"/a.b/c", "c", "", "/a.b", "/a.b/c", "/a.b/c"},
        {"/top", "top", "", "/", "/top", "/top"},
        {"/", "/", "", "/", "/", "/"},
        {"/a/./b/../c.txt", "c.txt", "txt", "/a/./b/..", "/a/./b/../c", "/a/c.txt"},
        {"/../x", "x", "", "/..", "/../x", "/x"},
        {"/a/b/..", "..", "", "/a/b", "/a/b/..", "/a"},
        {"/a/b/.", ".", "", "/a/b", "/a/b/.", "/a/b"},
        {"/a/../../..", "..", "", "/a/../..", "/a/../../..", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Url url = Url::fileURLWithPath(c.path);
        EXPECT_TRUE(url.isFileURL());
        EXPECT_EQ(url.lastPathComponent(), c.lastComponent);
        EXPECT_EQ(url.pathExtension(), c.extension);
        EXPECT_EQ(url.deletingLastPathComponent().path(), c.withoutLast);
        EXPECT_EQ(url.deletingPathExtension().path(), c.withoutExtension);
        EXPECT_EQ(url.standardized().path(), c.standardized);
    }
}

TEST(Url, RepeatedDeletionWalksUpToTheRoot) {
    Url url = Url::fileURLWithPath("/Applications/Velnaro.app/Contents/PlugIns/VelnaroFinder.appex");
    Url app = url.deletingLastPathComponent().deletingLastPathComponent().deletingLastPathComponent();
    EXPECT_EQ(app.path(), "/Applications/Velnaro.app");
    EXPECT_EQ(app.pathExtension(), "app");
    // The first call already reaches "/"; the second must stay there rather than give an empty
    // path.
    EXPECT_EQ(Url::fileURLWithPath("/x.appex").deletingLastPathComponent().deletingLastPathComponent().path(), "/");
}

TEST(Url, AppendingARelativePath) {
    Url contents = Url::fileURLWithPath("/Apps/Velnaro.app/Contents");
    EXPECT_EQ(contents.appendingPathComponent("Resources/app_icons/blue.png").path(),
              "/Apps/Velnaro.app/Contents/Resources/app_icons/blue.png");
    EXPECT_EQ(Url::fileURLWithPath("/data/").appendingPathComponent("Velnaro/prefs.json").path(),
              "/data/Velnaro/prefs.json");
    // Appending is textual: ".." stays until the URL is standardized.
    Url escaped = contents.appendingPathComponent("../x");
    EXPECT_EQ(escaped.path(), "/Apps/Velnaro.app/Contents/../x");
    EXPECT_EQ(escaped.standardized().path(), "/Apps/Velnaro.app/x");
}

TEST(Url, RelativePathsAreMadeAbsoluteAgainstTheWorkingDirectory) {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    std::string cwd = buffer;
    Url url = Url::fileURLWithPath("./sub/../file.pdf");
    // When the working directory is "/", the prefix becomes empty, since keeping it would double
    // the slash.
    EXPECT_EQ(url.path(), (cwd == "/" ? "" : cwd) + "/./sub/../file.pdf");
    EXPECT_EQ(url.standardized().path(), (cwd == "/" ? "" : cwd) + "/file.pdf");
}

TEST(Url, FileUrlTextIsPercentEncoded) {
    Url url = Url::fileURLWithPath("/tmp/Q3 report%é.pdf");
    // The space becomes %20, the literal percent sign %25, and é its two UTF-8 bytes, C3 and A9.
    // Encoding the percent sign keeps it from being read as an escape when the text is parsed back
    // below.
    EXPECT_EQ(url.absoluteString(), "file:///tmp/Q3%20report%25%C3%A9.pdf");
    auto parsed = Url::fromString(url.absoluteString());
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->isFileURL());
    EXPECT_EQ(parsed->path(), "/tmp/Q3 report%é.pdf");
    EXPECT_EQ(*parsed, url);
}

TEST(Url, ParsingOtherSchemes) {
    auto link = Url::fromString("velnaro://finder?a=print&k=&f=/tmp/Q3%20report.pdf");
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->isFileURL());
    EXPECT_EQ(link->scheme(), "velnaro");
    EXPECT_EQ(link->absoluteString(), "velnaro://finder?a=print&k=&f=/tmp/Q3%20report.pdf");
    EXPECT_EQ(link->path(), "");

    // The refused inputs cover a missing or malformed scheme, a raw space or non-ASCII byte, a
    // percent escape that is cut short or not hexadecimal, and a file URL with another host or a
    // relative path.
    for (const char* refused : {"", "no scheme", "://x", "1abc:x", "velnaro://finder?a=b c", "velnaro://x?%zz",
                                "velnaro://x?%4", "velnaro://x\xC3\xA9", "file://otherhost/x", "file:relative"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(Url::fromString(refused));
    }
    auto local = Url::fromString("file://localhost/tmp/a");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->path(), "/tmp/a");
}

}  // namespace
}  // namespace platform
