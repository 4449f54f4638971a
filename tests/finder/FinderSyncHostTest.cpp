/*
 * Tests the command-line host that stands in for the Finder: it parses arguments, sets the
 * selection, asks an extension for its menu, prints that as JSON and may send one item's action. A
 * recording extension supplies a fixed menu and notes the calls it gets, so a test can check both
 * the printed text and what reached the extension. The fixture keeps one extension and one
 * controller for the whole test, so records add up over several runs.
 */
#include "findersync/finder_sync_host.h"
#include "findersync/menu_json.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

using platform::FIMenuKind;
using platform::NSMenu;
using platform::NSMenuItem;
using platform::Url;

namespace {

// An extension that offers a fixed menu and records what the host asks of it.
class RecordingExtension : public platform::FIFinderSync {
public:
    explicit RecordingExtension(platform::FIFinderSyncController& controller) : controller_(controller) {}

    std::shared_ptr<NSMenu> menu(FIMenuKind kind) override
    {
        kinds.push_back(static_cast<std::uint64_t>(kind));
        // The selection is copied at the moment of the request, which shows that the host set it
        // before asking for the menu.
        selectionAtMenu = controller_.selectedItemURLs();
        return offered;
    }

    bool performAction(std::string_view selector, const NSMenuItem& sender) override
    {
        // One line per action, as selector, tag and title: "choose: 1 Open" for the first item of
        // velnaroMenu.
        actions.push_back(std::string(selector) + " " + std::to_string(sender.tag()) + " " + sender.title());
        return true;
    }

    // Stays null until a test sets it, which stands for an extension that offers no menu.
    std::shared_ptr<NSMenu> offered;
    std::vector<std::uint64_t> kinds;
    // None means that no menu was requested or that the controller had no selection; an empty list
    // means a selection of nothing.
    std::optional<std::vector<Url>> selectionAtMenu;
    std::vector<std::string> actions;

private:
    platform::FIFinderSyncController& controller_;
};

// Builds an untitled root with one entry, whose submenu holds the two items that can be chosen.
// The second title has quotes and a non-ASCII character to exercise the JSON escaping.
std::shared_ptr<NSMenu> velnaroMenu(bool withImage)
{
    auto submenu = std::make_shared<NSMenu>("Velnaro");
    for (auto [tag, title] : {std::pair{1, "Open"}, std::pair{5, "Run \"it\" \u2026"}}) {
        auto item = std::make_shared<NSMenuItem>(title, "choose:", "");
        item->setTag(tag);
        submenu->addItem(item);
    }
    auto entry = std::make_shared<NSMenuItem>("Velnaro", std::nullopt, "");
    entry->setSubmenu(submenu);
    if (withImage) entry->setImage(std::make_shared<platform::FileIcon>(Url::fileURLWithPath("/A.app"), platform::Size{16, 16}));
    auto root = std::make_shared<NSMenu>("");
    root->addItem(entry);
    return root;
}

struct HostRun {
    int status;
    std::string out;
    std::string err;
};

class FinderSyncHostTest : public testing::Test {
protected:
    HostRun run(const std::vector<std::string>& arguments)
    {
        std::ostringstream out, err;
        int status = platform::runFinderSyncHost(arguments, extension, controller, out, err);
        return {status, out.str(), err.str()};
    }

    platform::FIFinderSyncController controller;
    // Holds a reference to the controller, so it must be declared after it: members are built in
    // order and destroyed in reverse.
    RecordingExtension extension{controller};
};

std::string workingDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

TEST(MenuJson, EntryWithSubmenuAndActionItems)
{
    EXPECT_EQ(platform::menuJson(*velnaroMenu(true)),
              R"({"title":"","items":[{"title":"Velnaro","image":true,"submenu":{"title":"Velnaro","items":[)"
              R"({"title":"Open","tag":1,"action":"choose:","keyEquivalent":""},)"
              R"({"title":"Run \"it\" )" "\u2026" R"(","tag":5,"action":"choose:","keyEquivalent":""}]}}]})");
    EXPECT_NE(platform::menuJson(*velnaroMenu(false)).find(R"("image":false)"), std::string::npos);
}

TEST_F(FinderSyncHostTest, MalformedArgumentsGiveTheUsageLine)
{
    // The two long numbers are 2^64 and 2^63, one past the largest unsigned kind and the largest
    // signed tag. Repeated options are refused even if each value is valid, and "--" straight
    // after --choose is taken as its value, which is no number.
    const std::vector<std::vector<std::string>> cases = {
        {"--kind"},
        {"--kind", "x", "a.pdf"},
        {"--kind", "-1", "a.pdf"},
        {"--kind", "+1", "a.pdf"},
        {"--kind", "", "a.pdf"},
        {"--kind", "18446744073709551616", "a.pdf"},
        {"--kind", "1", "--kind", "0", "a.pdf"},
        {"--choose"},
        {"--choose", "1.5", "a.pdf"},
        {"--choose", "9223372036854775808", "a.pdf"},
        {"--choose", "1", "--choose", "2", "a.pdf"},
        {"--verbose", "a.pdf"},
        {"--choose", "--", "a.pdf"},
        {"a.pdf", ""},
    };
    for (const auto& arguments : cases) {
        HostRun result = run(arguments);
        EXPECT_EQ(result.status, 64) << arguments.front();
        EXPECT_EQ(result.out, "") << arguments.front();
        EXPECT_EQ(result.err, "usage: VelnaroFinder [--kind N] [--choose TAG] PATH...\n") << arguments.front();
    }
    // Bad arguments must be found before the extension is asked for anything.
    EXPECT_TRUE(extension.kinds.empty());
}

TEST_F(FinderSyncHostTest, PathsBecomeTheSelectionInOrderWithoutStandardizing)
{
    extension.offered = velnaroMenu(true);
    // After "--" the words "--x" and "-k" count as paths, not options.
    HostRun result = run({"--kind", "0", "--", "--x", "b/../x.pdf", "/abs/a.pdf", "-k", "./c"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, platform::menuJson(*extension.offered) + "\n");
    std::string cwd = workingDirectory();
    std::vector<std::string> paths;
    for (const Url& url : extension.selectionAtMenu.value()) paths.push_back(url.path());
    // Relative paths get the working directory in front and nothing else, so "b/../x.pdf" and
    // "./c" keep their dots; the absolute path is unchanged.
    EXPECT_EQ(paths, (std::vector<std::string>{cwd + "/--x", cwd + "/b/../x.pdf", "/abs/a.pdf", cwd + "/-k", cwd + "/./c"}));
    EXPECT_TRUE(extension.actions.empty());
}

TEST_F(FinderSyncHostTest, NoMenuPrintsNullAndNoPathIsAnEmptySelection)
{
    // Without a menu there is no item to choose, yet --choose 1 is no error: the host prints null
    // and returns 0.
    HostRun result = run({"--kind", "2", "--choose", "1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "null\n");
    EXPECT_EQ(extension.kinds, std::vector<std::uint64_t>{2});
    EXPECT_EQ(extension.selectionAtMenu, std::vector<Url>{});
    EXPECT_TRUE(extension.actions.empty());
}

TEST_F(FinderSyncHostTest, ChooseSendsTheActionOfTheSubmenuItemWithThatTag)
{
    extension.offered = velnaroMenu(true);
    // The submenu holds tags 1 and 5. All three runs succeed and request a menu of the default
    // kind 0, but only tag 5 finds an item, so a single action is recorded.
    EXPECT_EQ(run({"--choose", "5", "a.pdf"}).status, 0);
    EXPECT_EQ(run({"--choose", "2", "a.pdf"}).status, 0);
    EXPECT_EQ(run({"--choose", "0", "a.pdf"}).status, 0);
    EXPECT_EQ(extension.kinds, (std::vector<std::uint64_t>{0, 0, 0}));
    EXPECT_EQ(extension.actions, std::vector<std::string>{"choose: 5 Run \"it\" \u2026"});
}

TEST_F(FinderSyncHostTest, UnwritableOutputGivesStatusOne)
{
    // A stream without a buffer starts in the bad state, so whatever the host writes to it fails.
    std::ostream closed(nullptr);
    std::ostringstream err;
    int status = platform::runFinderSyncHost(std::vector<std::string>{"a.pdf"}, extension, controller, closed, err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "VelnaroFinder: could not write the menu to standard output\n");
}
