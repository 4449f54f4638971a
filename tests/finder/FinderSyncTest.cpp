/*
 * Checks the Finder extension from outside, with real files in a temporary folder and a controller
 * and workspace that belong to the fixture. A test sets up the selection, the Info.plist, the
 * languages or the menu words file, then asks for a menu or hands choose() an item with a tag.
 * Results are read from the returned menu, from the open requests the workspace has recorded and
 * from captured stderr. The extension works on the fixture's own state, so a test can change the
 * selection, the route key or the bundle's place after making it and expect the next call to
 * follow.
 */
#include "FinderSync.h"

#include "FinderTestFiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::FIMenuKind;
using platform::NSMenu;
using platform::NSMenuItem;
using platform::Url;

namespace {

// The fixed start of the log line for a failed open. The whole of stderr is compared with this
// plus a reason and a newline, so the trailing space counts too.
constexpr std::string_view logPrefix = "Velnaro Finder extension: could not open Velnaro: ";

// A containing application with the extension inside it, a home folder and some items,
// all in a temporary folder; the extension sees them through injected services.
class FinderSyncTest : public testing::Test {
protected:
    FinderSyncTest()
    {
        // Comes first because create_symlink does not make missing folders: Contents/MacOS has to
        // exist by the next line.
        makeApplication(app());
        // A real program that ends at once with success, so an open can go through and leave
        // stderr empty.
        fs::create_symlink("/bin/true", app() / "Contents/MacOS/Velnaro");
        // This also creates the extension's bundle folder, as writeFile makes the folders above
        // Info.plist.
        setRouteKey("<string>route-1</string>");
        writeFile(items() / "report.pdf", "%PDF");
        writeFile(items() / "notes.docx", "");
        // The space has to appear as %20 in links, and the capital extension has to count as a PDF
        // all the same.
        writeFile(items() / "Q3 report.PDF", "");
        fs::create_directories(items() / "Folder");
        // Two directories that test the folder rule from both sides: this one has a file's
        // extension but must count as a folder, while Tool.app must not.
        fs::create_directories(items() / "Archive.pdf");
        fs::create_directories(items() / "Tool.app/Contents");
    }

    fs::path app() const { return root_.path() / "Velnaro.app"; }
    fs::path appex() const { return app() / "Contents/PlugIns/VelnaroFinder.appex"; }
    fs::path home() const { return root_.path() / "home"; }
    fs::path items() const { return root_.path() / "items"; }
    fs::path menuWords() const { return home() / ".local/share/Velnaro/finder-menu.json"; }

    // Rewrites the Info.plist wherever bundlePath_ points now. VALUE_XML goes in as it is, so the
    // caller escapes it and picks its type; an empty value leaves the key out altogether.
    void setRouteKey(std::string_view valueXml)
    {
        std::string entries = "<key>CFBundleIdentifier</key><string>com.korvidane.velnaro.findersync</string>";
        if (!valueXml.empty()) entries += "<key>VelnaroRouteKey</key>" + std::string(valueXml);
        writeFile(bundlePath_ / "Contents/Info.plist", propertyList(entries));
    }

    // Moves the extension's bundle to PATH (outside the application, for instance).
    void placeBundleAt(const fs::path& path)
    {
        // rename does not create the target's parent folder.
        fs::create_directories(path.parent_path());
        fs::rename(bundlePath_, path);
        // The bundle service reads this path when called, so it has to follow the move.
        bundlePath_ = path;
    }

    // Names are taken relative to items() and need not exist; order and duplicates are kept. No
    // names give an empty list, which is not the same as the controller's nullopt.
    void select(const std::vector<std::string>& names)
    {
        std::vector<Url> urls;
        for (const std::string& name : names) urls.push_back(Url::fileURLWithPath((items() / name).string()));
        controller_.setSelectedItemURLs(urls);
    }

    // The callbacks capture this and read bundlePath_ and languages_ when they are called, so the
    // extension must not outlive the fixture.
    FinderSync makeExtension()
    {
        return FinderSync(FinderSync::Services{
            .controller = controller_,
            .workspace = workspace_,
            .homeDirectory = [this] { return std::optional<std::string>(home().string()); },
            .bundle = [this] { return platform::Bundle::atUrl(Url::fileURLWithPath(bundlePath_.string())); },
            .preferredLanguages = [this] { return languages_; },
        });
    }

    // The submenu's items as "tag title" lines.
    static std::vector<std::string> submenuItems(const NSMenu& menu)
    {
        // Looks at the first top-level item only, and relies on it having a submenu; callers check
        // the menu for null first.
        std::vector<std::string> lines;
        for (const auto& item : menu.items().at(0)->submenu()->items())
            lines.push_back(std::to_string(item->tag()) + " " + item->title());
        return lines;
    }

    // Builds the menu and picks the item tagged TAG, as the Finder would.
    void pick(FinderSync& extension, std::int64_t tag)
    {
        // A fresh item, not one taken from a menu, and no menu is requested here: choose() has to
        // work from the tag and the current selection.
        NSMenuItem item("picked", "choose:", "");
        item.setTag(tag);
        extension.choose(item);
    }

    std::vector<std::string> openedLinks() const
    {
        // Joins the links of all requests into one list, so the number of requests is lost; tests
        // that care check openRequests() itself. A request is listed even when the open failed.
        std::vector<std::string> links;
        for (const auto& request : workspace_.openRequests()) {
            for (const Url& url : request.urls) links.push_back(url.absoluteString());
        }
        return links;
    }

    // Must stay the first member: bundlePath_ is initialised from it, and being destroyed last it
    // keeps the folder in place while the other members go away.
    TemporaryFolder root_;
    fs::path bundlePath_ = root_.path() / "Velnaro.app/Contents/PlugIns/VelnaroFinder.appex";
    platform::FIFinderSyncController controller_;
    platform::NSWorkspace workspace_;
    std::vector<std::string> languages_{"en-US"};
};

TEST_F(FinderSyncTest, ObservesTheRootFolder)
{
    // Making the extension is enough to register the folder; no menu is requested.
    FinderSync extension = makeExtension();
    EXPECT_EQ(controller_.directoryURLs(), std::vector<Url>{Url::fileURLWithPath("/")});
}

TEST_F(FinderSyncTest, MenuForOnePdf)
{
    select({"report.pdf"});
    FinderSync extension = makeExtension();
    auto menu = extension.menu(FIMenuKind::contextualMenuForItems);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "");
    ASSERT_EQ(menu->items().size(), 1u);
    const NSMenuItem& entry = *menu->items()[0];
    EXPECT_EQ(entry.title(), "Velnaro");
    // The top item only holds the submenu, so it has no action of its own.
    EXPECT_EQ(entry.action(), std::nullopt);
    EXPECT_EQ(entry.keyEquivalent(), "");
    ASSERT_NE(entry.image(), nullptr);
    EXPECT_EQ(entry.image()->source(), Url::fileURLWithPath(app().string()));
    EXPECT_EQ(entry.image()->size(), (platform::Size{16, 16}));
    ASSERT_NE(entry.submenu(), nullptr);
    EXPECT_EQ(entry.submenu()->title(), "Velnaro");
    // Tags belong to actions, not positions: a PDF is not offered tag 3, Convert to PDF, and the
    // gap stays.
    EXPECT_EQ(submenuItems(*menu),
              (std::vector<std::string>{"1 Open", "2 Print", "4 Convert to Office", "5 Run an action\u2026"}));
    for (const auto& item : entry.submenu()->items()) {
        EXPECT_EQ(item->action(), "choose:");
        EXPECT_EQ(item->keyEquivalent(), "");
        EXPECT_EQ(item->submenu(), nullptr);
    }
}

TEST_F(FinderSyncTest, MenuFollowsTheKindsOfTheSelectedItems)
{
    struct Row {
        std::vector<std::string> names;
        std::vector<std::string> items;  // empty: no menu
    };
    // One folder in the selection leaves only action 5, even beside a PDF. A PDF with a Word file
    // has no action in common, so there is no menu, and a missing file is judged by its name
    // alone.
    const Row rows[] = {
        {{"Folder"}, {"5 Run an action\u2026"}},
        {{"Archive.pdf"}, {"5 Run an action\u2026"}},
        {{"Folder", "Q3 report.PDF"}, {"5 Run an action\u2026"}},
        {{"notes.docx"}, {"3 Convert to PDF"}},
        {{"Tool.app"}, {}},
        {{"report.pdf", "notes.docx"}, {}},
        {{"missing.pdf"}, {"1 Open", "2 Print", "4 Convert to Office", "5 Run an action\u2026"}},
        {{}, {}},
    };
    // One extension serves all rows, so a menu left over from an earlier selection would show up
    // as a failure.
    FinderSync extension = makeExtension();
    for (const Row& row : rows) {
        select(row.names);
        auto menu = extension.menu(FIMenuKind::contextualMenuForItems);
        // front() on an empty vector is undefined, so the row without names gets a label of its
        // own.
        std::string name = row.names.empty() ? "(nothing)" : row.names.front();
        if (row.items.empty()) {
            EXPECT_EQ(menu, nullptr) << name;
        } else {
            ASSERT_NE(menu, nullptr) << name;
            EXPECT_EQ(submenuItems(*menu), row.items) << name;
        }
    }
}

TEST_F(FinderSyncTest, NoMenuWithoutSelectedFiles)
{
    FinderSync extension = makeExtension();
    // No selection reported at all, as opposed to the empty list in the test above.
    controller_.setSelectedItemURLs(std::nullopt);
    EXPECT_EQ(extension.menu(FIMenuKind::contextualMenuForItems), nullptr);
    // The path ends in .pdf, but the scheme is not file, so the item must be dropped before its
    // kind is looked at.
    controller_.setSelectedItemURLs(std::vector<Url>{*Url::fromString("velnaro://finder/report.pdf")});
    EXPECT_EQ(extension.selection(), std::vector<Url>{});
    EXPECT_EQ(extension.menu(FIMenuKind::contextualMenuForItems), nullptr);
}

TEST_F(FinderSyncTest, OtherMenuKindsGetNoMenu)
{
    select({"report.pdf"});
    FinderSync extension = makeExtension();
    // The value 99 is outside the named kinds and checks that an unknown kind is refused as well.
    for (auto kind : {FIMenuKind::contextualMenuForContainer, FIMenuKind::contextualMenuForSidebar,
                      FIMenuKind::toolbarItemMenu, static_cast<FIMenuKind>(99)}) {
        EXPECT_EQ(extension.menu(kind), nullptr) << static_cast<std::uint64_t>(kind);
    }
}

TEST_F(FinderSyncTest, SpanishWithoutAFile)
{
    // The region must not prevent the match with Spanish, and the English entry after it must not
    // win.
    languages_ = {"es-MX", "en"};
    select({"report.pdf"});
    FinderSync extension = makeExtension();
    auto menu = extension.menu(FIMenuKind::contextualMenuForItems);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items()[0]->title(), "Velnaro");
    EXPECT_EQ(submenuItems(*menu), (std::vector<std::string>{"1 Abrir", "2 Imprimir", "4 Convertir a Office",
                                                             "5 Ejecutar una acci\u00F3n\u2026"}));
}

TEST_F(FinderSyncTest, MenuWordsFileIsReadOnEveryRequest)
{
    select({"Folder"});
    FinderSync extension = makeExtension();
    // Written after the extension was made, so the words must be read at the request. Only one
    // title is given, and its outer spaces must be trimmed.
    writeFile(menuWords(), R"({"menu":"Velnaro Pro","titles":{"actions":"  Automatizar  "}})");
    auto first = extension.menu(FIMenuKind::contextualMenuForItems);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->items()[0]->title(), "Velnaro Pro");
    EXPECT_EQ(first->items()[0]->submenu()->title(), "Velnaro Pro");
    EXPECT_EQ(submenuItems(*first), std::vector<std::string>{"5 Automatizar"});

    // A broken file must bring back the built-in words, not the last good ones.
    writeFile(menuWords(), "not JSON");
    auto second = extension.menu(FIMenuKind::contextualMenuForItems);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->items()[0]->title(), "Velnaro");
    EXPECT_EQ(submenuItems(*second), std::vector<std::string>{"5 Run an action\u2026"});
}

TEST_F(FinderSyncTest, MenuWordsFileCountsUpToItsSizeLimit)
{
    const std::string words = R"({"menu":"Velnaro Pro","titles":{}})";
    // One byte over the limit must reject the whole file. Reading just the first 16384 bytes would
    // still give valid JSON here, and so the wrong title.
    const struct {
        std::size_t size;
        const char* menuTitle;
    } rows[] = {{16384, "Velnaro Pro"}, {16385, "Velnaro"}};
    select({"Folder"});
    FinderSync extension = makeExtension();
    for (const auto& row : rows) {
        // Trailing spaces are legal in JSON, so only the size differs between rows: the 34 bytes
        // of words get 16350 spaces to make 16384.
        writeFile(menuWords(), words + std::string(row.size - words.size(), ' '));
        auto menu = extension.menu(FIMenuKind::contextualMenuForItems);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->items()[0]->title(), row.menuTitle) << row.size;
    }
}

TEST_F(FinderSyncTest, HugeMenuWordsFileGivesTheBuiltInWordsInASmallProcess)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#endif
    select({"Folder"});
    writeFile(menuWords(), "");
    // 6 GiB, written as uintmax_t because the shift would overflow a 32-bit int.
    fs::resize_file(menuWords(), std::uintmax_t{6} << 30);  // sparse: no disk space taken
    FinderSync extension = makeExtension();

    // The limit set below cannot be undone for the test runner, so the request runs in a child,
    // which has its own copy of the extension.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 512 MiB, far less than the file: an attempt to load all of it ends in bad_alloc and exit
        // status 2.
        constexpr rlim_t limit = rlim_t{512} << 20;
        const rlimit addressSpace{limit, limit};
        // _exit runs no destructors or exit handlers. Leaving the test normally would destroy the
        // child's copy of root_ and so delete the folder the parent still uses.
        if (setrlimit(RLIMIT_AS, &addressSpace) != 0) _exit(126);
        // The child never returns into the test runner, whatever the request throws.
        try {
            auto menu = extension.menu(FIMenuKind::contextualMenuForItems);
            bool builtIn = menu && menu->items().at(0)->title() == "Velnaro" &&
                           submenuItems(*menu) == std::vector<std::string>{"5 Run an action\u2026"};
            _exit(builtIn ? 0 : 1);
        } catch (const std::bad_alloc&) {
            _exit(2);
        } catch (...) {
            _exit(3);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so this has to be settled first.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: other words, 2: out of memory, 3: another exception";
}

TEST_F(FinderSyncTest, DescribeReadsKindAndKeepsTheExtensionsCase)
{
    fs::create_directories(items() / "Plain/Contents");
    // Contents/Info.plist makes this directory a package, not a folder, though its name has no
    // extension.
    writeFile(items() / "Plain/Contents/Info.plist", propertyList(""));
    // A link to a folder must be reported as no folder: the link itself is judged, not its target.
    fs::create_directory_symlink(items() / "Folder", items() / "Link.pdf");
    std::vector<Url> urls;
    for (std::string name : {"Q3 report.PDF", "Folder", "Archive.pdf", "Tool.app", "Plain", "Link.pdf", "gone.Docx"})
        urls.push_back(Url::fileURLWithPath((items() / name).string()));
    auto described = FinderSync::describe(urls);
    std::vector<std::pair<std::string, bool>> pairs;
    for (const auto& item : described) pairs.emplace_back(item.ext, item.isFolder);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, bool>>{{"PDF", false},
                                                                 {"", true},
                                                                 {"pdf", true},
                                                                 {"app", false},
                                                                 {"", false},
                                                                 {"pdf", false},
                                                                 {"Docx", false}}));
}

TEST_F(FinderSyncTest, ChooseOpensTheLinkWithTheContainingApplication)
{
    select({"report.pdf", "Q3 report.PDF"});
    FinderSync extension = makeExtension();
    testing::internal::CaptureStderr();
    pick(extension, VelnaroAction::toOffice);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(workspace_.openRequests().size(), 1u);
    const auto& request = workspace_.openRequests()[0];
    EXPECT_EQ(request.applicationURL.path(), app().string());
    EXPECT_TRUE(request.activates);
    // The temporary folder's path may hold characters that need escaping, so it goes through
    // encode; the file names are spelled out by hand below to check the escaping independently.
    std::string folder = VelnaroMenu::encode(items().string());
    // The whole selection travels in one link: the action, the route key, then one f for each item
    // in selection order.
    EXPECT_EQ(openedLinks(), std::vector<std::string>{"velnaro://finder?a=to_office&k=route-1&f=" + folder +
                                                      "/report.pdf&f=" + folder + "/Q3%20report.PDF"});
}

TEST_F(FinderSyncTest, ChooseResolvesDotComponentsInSelectionOrder)
{
    // The file system can only resolve "sub/.." if sub exists.
    fs::create_directories(items() / "sub");
    // Both paths reduce to files directly in items(): "sub/../report.pdf" becomes "report.pdf",
    // and the link must carry the short form.
    controller_.setSelectedItemURLs(std::vector<Url>{
        Url::fileURLWithPath((items() / "sub/../report.pdf").string()),
        Url::fileURLWithPath((items() / "./sub/./../Q3 report.PDF").string()),
    });
    FinderSync extension = makeExtension();
    pick(extension, VelnaroAction::print);
    std::string folder = VelnaroMenu::encode(items().string());
    EXPECT_EQ(openedLinks(), std::vector<std::string>{"velnaro://finder?a=print&k=route-1&f=" + folder +
                                                      "/report.pdf&f=" + folder + "/Q3%20report.PDF"});
}

TEST_F(FinderSyncTest, RouteKeyThatIsNotAStringGivesAnEmptyKey)
{
    select({"Folder"});
    FinderSync extension = makeExtension();
    std::string folder = VelnaroMenu::encode(items().string());
    // Values that are not strings must not be converted, so 42 does not become "42". The last,
    // empty value removes the key.
    for (std::string_view value : {"<integer>42</integer>", "<true/>", "<array><string>k</string></array>", ""}) {
        // Rewritten between picks on the same extension, so the key has to be read at each pick.
        setRouteKey(value);
        pick(extension, VelnaroAction::actions);
    }
    // In XML this is the key a&b=c/d. In the link & becomes %26 and = becomes %3D, or they would
    // split the query; the slash stays as it is.
    setRouteKey("<string>a&amp;b=c/d</string>");
    pick(extension, VelnaroAction::actions);
    std::string empty = "velnaro://finder?a=actions&k=&f=" + folder + "/Folder";
    EXPECT_EQ(openedLinks(), (std::vector<std::string>{empty, empty, empty, empty,
                                                       "velnaro://finder?a=actions&k=a%26b%3Dc/d&f=" + folder +
                                                           "/Folder"}));
}

TEST_F(FinderSyncTest, ChooseDoesNothingWhenTheActionNoLongerFits)
{
    select({"report.pdf"});
    FinderSync extension = makeExtension();
    // The action is on offer at this point; the selection then changes before the pick, so
    // choose() has to check the fit again.
    ASSERT_NE(extension.menu(FIMenuKind::contextualMenuForItems), nullptr);
    testing::internal::CaptureStderr();
    select({"notes.docx"});
    pick(extension, VelnaroAction::print);
    select({"report.pdf", "notes.docx"});
    pick(extension, VelnaroAction::open);
    // Every item here is of a kind that fits open, so it is not the kind that stops this pick.
    select(std::vector<std::string>(2001, "report.pdf"));
    pick(extension, VelnaroAction::open);
    select({});
    pick(extension, VelnaroAction::actions);
    controller_.setSelectedItemURLs(std::nullopt);
    pick(extension, VelnaroAction::actions);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(workspace_.openRequests().empty());
}

TEST_F(FinderSyncTest, ChooseIgnoresTagsOutsideTheActions)
{
    select({"report.pdf"});
    FinderSync extension = makeExtension();
    // Actions use tags 1 to 5, so 0 and 6 are the nearest values on either side.
    for (std::int64_t tag : {0, -1, 6, 1000}) pick(extension, tag);
    EXPECT_TRUE(workspace_.openRequests().empty());
    // A selector other than "choose:" must be reported as not handled.
    EXPECT_FALSE(extension.performAction("open:", NSMenuItem("x", "open:", "")));
}

TEST_F(FinderSyncTest, ExtensionCopiedOutOfTheApplication)
{
    // Next to Velnaro.app instead of inside it, so no application contains the bundle.
    placeBundleAt(root_.path() / "Downloads/VelnaroFinder.appex");
    select({"report.pdf"});
    FinderSync extension = makeExtension();
    EXPECT_EQ(extension.containingApp(), std::nullopt);
    // The menu is still offered, only without an icon; a pick then ends silently, with no request
    // and no log line.
    auto menu = extension.menu(FIMenuKind::contextualMenuForItems);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items()[0]->image(), nullptr);
    testing::internal::CaptureStderr();
    pick(extension, VelnaroAction::open);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(workspace_.openRequests().empty());
}

TEST_F(FinderSyncTest, ContainingApplicationNeedsTheExactAppExtension)
{
    FinderSync extension = makeExtension();
    ASSERT_NE(extension.containingApp(), std::nullopt);
    EXPECT_EQ(extension.containingApp()->path(), app().string());
    fs::path upper = root_.path() / "Velnaro.APP";
    fs::rename(app(), upper);
    // Set by hand because the whole application was renamed, not just the bundle. Only the case of
    // ".app" differs from the check above.
    bundlePath_ = upper / "Contents/PlugIns/VelnaroFinder.appex";
    EXPECT_EQ(extension.containingApp(), std::nullopt);
}

TEST_F(FinderSyncTest, FailedOpenWritesExactlyOneLogLine)
{
    // Removes the link itself, not the program it points to, so the start fails with a missing
    // file.
    fs::remove(app() / "Contents/MacOS/Velnaro");
    select({"report.pdf"});
    FinderSync extension = makeExtension();
    testing::internal::CaptureStderr();
    pick(extension, VelnaroAction::print);
    // Capturing ends as soon as the pick returns, so the failure must be logged before then.
    std::string log = testing::internal::GetCapturedStderr();
    std::string executable = (app() / "Contents/MacOS/Velnaro").string();
    EXPECT_EQ(log, std::string(logPrefix) + "could not start " + executable + ": No such file or directory\n");
    // The request is recorded although the start failed, and there is no second try.
    EXPECT_EQ(workspace_.openRequests().size(), 1u);
}

}  // namespace
