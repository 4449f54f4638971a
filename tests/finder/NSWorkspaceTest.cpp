/*
 * Runs NSWorkspace against a real application bundle in a temporary folder and checks what was
 * started, what was recorded and which error came back. The fixture lays out a bundle without an
 * executable, and each test adds the one it needs. The open helper turns the completion callback
 * into a returned Outcome, so tests read results in a straight line. Each test gets its own folder
 * and workspace.
 */
#include "findersync/ns_workspace.h"

#include "FinderTestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>

namespace fs = std::filesystem;
using platform::NSWorkspace;
using platform::Url;

namespace {

struct Outcome {
    std::optional<platform::NSRunningApplication> application;
    std::optional<platform::NSError> error;
};

class NSWorkspaceTest : public testing::Test {
protected:
    // Members are initialised before this body runs, so app() can already use folder_.
    NSWorkspaceTest() { makeApplication(app()); }

    fs::path app() const { return folder_.path() / "Velnaro.app"; }
    fs::path executable() const { return app() / "Contents/MacOS/Velnaro"; }

    // The stand-in application writes its argument count and arguments, and whether its
    // standard output is a terminal or pipe it could disturb, beside itself.
    void installRecordingApplication()
    {
        // The shell's printf repeats its format for each argument, so one URL is recorded as
        // "1|<url>|". $0 is the script's own path, which puts the record at Velnaro.args.
        writeFile(executable(), "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args\"\necho noise\n");
        fs::permissions(executable(), fs::perms::owner_all);
    }

    Outcome open(const std::vector<Url>& urls, bool activates = true)
    {
        Outcome outcome;
        // The callback writes into a local by reference, so this helper relies on the completion
        // having run before openURLs returns.
        workspace_.openURLs(urls, Url::fileURLWithPath(app().string()),
                            platform::NSWorkspaceOpenConfiguration{.activates = activates},
                            [&](const auto& application, const auto& error) {
                                outcome.application = application;
                                outcome.error = error;
                            });
        return outcome;
    }

    TemporaryFolder folder_;
    NSWorkspace workspace_;
};

}  // namespace

TEST_F(NSWorkspaceTest, StartsTheApplicationWithTheUrlsAsItsArguments)
{
    installRecordingApplication();
    // The link holds "&" and parentheses, which a shell would act on, and percent escapes that
    // must arrive undecoded.
    Url link = *Url::fromString("velnaro://finder?a=open&k=%24(touch%20x)&f=/a%20b.pdf");
    Outcome outcome = open({link}, false);
    ASSERT_FALSE(outcome.error) << outcome.error->description;
    ASSERT_TRUE(outcome.application);
    int status = 0;
    // Waiting for the child to exit ensures the .args file is complete before it is read.
    ASSERT_EQ(waitpid(outcome.application->processIdentifier, &status, 0), outcome.application->processIdentifier);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(executable().string() + ".args"), "1|velnaro://finder?a=open&k=%24(touch%20x)&f=/a%20b.pdf|");
    EXPECT_FALSE(fs::exists(folder_.path() / "x"));
    ASSERT_EQ(workspace_.openRequests().size(), 1u);
    EXPECT_FALSE(workspace_.openRequests()[0].activates);
    EXPECT_EQ(workspace_.openRequests()[0].urls, std::vector<Url>{link});
}

TEST_F(NSWorkspaceTest, FailureToStartIsTheCompletionsError)
{
    Url link = *Url::fromString("velnaro://finder?a=open&k=");
    // The bundle has no executable yet, so the system reports a missing file.
    Outcome missing = open({link});
    EXPECT_FALSE(missing.application);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->description, "could not start " + executable().string() + ": No such file or directory");

    writeFile(executable(), "#!/bin/sh\n");
    // The file now exists but has no execute bit, which changes the system's reason to "Permission
    // denied".
    fs::permissions(executable(), fs::perms::owner_read | fs::perms::owner_write);
    Outcome notExecutable = open({link});
    ASSERT_TRUE(notExecutable.error);
    EXPECT_EQ(notExecutable.error->description, "could not start " + executable().string() + ": Permission denied");
}

TEST_F(NSWorkspaceTest, ExecutableNameMustBeOneFileName)
{
    installRecordingApplication();
    Url link = *Url::fromString("velnaro://finder?a=open&k=");
    // The first value leads back to the real executable, yet is refused because it is a path. The
    // last, empty value leaves the key out altogether.
    for (std::string_view value : {"<string>../MacOS/Velnaro</string>", "<string>..</string>", "<string></string>",
                                   "<integer>1</integer>", ""}) {
        std::string entries = value.empty() ? "" : "<key>CFBundleExecutable</key>" + std::string(value);
        writeFile(app() / "Contents/Info.plist", propertyList(entries));
        Outcome outcome = open({link});
        ASSERT_TRUE(outcome.error) << value;
        EXPECT_EQ(outcome.error->description, "the application at " + app().string() + " names no executable");
    }
    // The recording application was installed and runnable, so a missing .args file shows that no
    // attempt started it.
    EXPECT_FALSE(fs::exists(executable().string() + ".args"));
}

TEST_F(NSWorkspaceTest, IconForFileIsTheFilesIcon)
{
    auto icon = NSWorkspace::sharedWorkspace().iconForFile(app().string());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->source(), Url::fileURLWithPath(app().string()));
    EXPECT_EQ(icon->size(), (platform::Size{32, 32}));
}
