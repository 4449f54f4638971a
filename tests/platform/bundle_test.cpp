/*
 * Checks reading property lists in XML and binary form, and finding bundles by path or by the
 * address of code loaded in the process. One sample document feeds both halves: expectInfoValues
 * compares its values after parsing, and binaryForm converts it with libplist, so the two formats
 * can be held to the same expectations. The bundle tests write that binary form into a scratch
 * folder and read it back through Bundle. The running-code test depends on Linux's /proc and on
 * where the build puts the test program and its libraries.
 */
#include "foundation/base64.h"
#include "foundation/bundle.h"
#include "foundation/property_list.h"

#include "scratch.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>

namespace platform {
namespace {

using testing::ScratchDir;
using testing::writeFile;

// Holds one entry of each value type the tests read, nine keys at the top level. The count is
// checked in the Bundle test, so adding a key here means changing it there.
constexpr const char* infoXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key><string>com.korvidane.velnaro.findersync</string>
  <key>CFBundleExecutable</key><string>VelnaroFinder</string>
  <key>VelnaroRouteKey</key><string>r&amp;k=1</string>
  <key>Count</key><integer>-12</integer>
  <key>Ratio</key><real>0.5</real>
  <key>Enabled</key><true/>
  <key>Blob</key><data>AAEC</data>
  <key>List</key><array><string>a</string><integer>2</integer></array>
  <key>NSExtension</key>
  <dict>
    <key>NSExtensionPointIdentifier</key><string>com.apple.FinderSync</string>
    <key>NSExtensionPrincipalClass</key><string>FinderSync</string>
  </dict>
</dict>
</plist>
)";

void expectInfoValues(const PlistValue& info) {
    // In a helper a fatal assertion returns from the helper alone; the calling test goes on.
    ASSERT_NE(info.dictionary(), nullptr);
    EXPECT_EQ(*info.member("CFBundleIdentifier")->string(), "com.korvidane.velnaro.findersync");
    // The XML entity &amp;amp; must arrive as a plain ampersand.
    EXPECT_EQ(*info.member("VelnaroRouteKey")->string(), "r&k=1");
    EXPECT_EQ(info.member("Count")->integer(), -12);
    // Reading a value as another type gives null or nullopt instead of converting it: -12 is not
    // turned into text, nor 0.5 rounded to an integer.
    EXPECT_EQ(info.member("Count")->string(), nullptr);
    EXPECT_EQ(info.member("Ratio")->number(), 0.5);
    EXPECT_EQ(info.member("Ratio")->integer(), std::nullopt);
    EXPECT_EQ(info.member("Enabled")->boolean(), true);
    // "AAEC" is the base64 of the bytes 0, 1 and 2.
    EXPECT_EQ(*info.member("Blob")->data(), (std::vector<std::uint8_t>{0, 1, 2}));
    const PlistArray& list = *info.member("List")->array();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(*list[0].string(), "a");
    EXPECT_EQ(list[1].integer(), 2);
    EXPECT_EQ(*info.member("NSExtension")->member("NSExtensionPrincipalClass")->string(), "FinderSync");
    EXPECT_EQ(info.member("Missing"), nullptr);
}

// The same document in the binary form.
std::vector<std::uint8_t> binaryForm(std::string_view xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copied out because the buffer belongs to this function and is freed on the next line.
    std::vector<std::uint8_t> binary(bytes, bytes + length);
    std::free(bytes);
    plist_free(root);
    return binary;
}

TEST(PropertyList, ReadsXmlAndBinary) {
    auto xml = readPropertyList(testing::bytesOf(infoXml));
    ASSERT_TRUE(xml) << xml.error();
    expectInfoValues(*xml);

    auto binary = binaryForm(infoXml);
    // Proves that the second pass really reads the binary format. The size is tested first so that
    // the view of eight bytes stays inside the buffer.
    ASSERT_TRUE(binary.size() > 8 && std::string_view(reinterpret_cast<const char*>(binary.data()), 8) == "bplist00");
    auto fromBinary = readPropertyList(binary);
    ASSERT_TRUE(fromBinary) << fromBinary.error();
    expectInfoValues(*fromBinary);
}

TEST(PropertyList, RefusesWhatIsNotAPropertyList) {
    // The last two inputs begin like real documents, one cut off inside its XML and one with the
    // binary signature but no valid body, so recognising the start is not enough.
    for (std::string_view text : {std::string_view(""), std::string_view("not a plist"),
                                  std::string_view("<plist><dict><key>a</key>"), std::string_view("bplist00\x01\x02")}) {
        EXPECT_FALSE(readPropertyList(testing::bytesOf(text)));
    }
    EXPECT_FALSE(readPropertyListFile("/nonexistent/Info.plist"));
    // A pointer converts to bool more readily than to std::string, so this pins that a literal is
    // stored as text.
    EXPECT_EQ(*PlistValue("literal").string(), "literal");
}

TEST(Bundle, FromAPath) {
    ScratchDir dir;
    std::string root = dir / "Velnaro.app/Contents/PlugIns/VelnaroFinder.appex";
    writeFile(root + "/Contents/Info.plist", binaryForm(infoXml));
    writeFile(root + "/Contents/Resources/Velnaro_logo.png", "png");
    // A folder with a fitting resource name: urlForResource must find files only, as checked
    // below.
    std::filesystem::create_directories(root + "/Contents/Resources/folder.png");

    Bundle bundle = Bundle::atUrl(Url::fileURLWithPath(root));
    EXPECT_EQ(bundle.bundleURL().path(), root);
    EXPECT_EQ(*bundle.objectForInfoDictionaryKey("CFBundleExecutable")->string(), "VelnaroFinder");
    // Nested keys are not counted: the two inside NSExtension belong to their own dictionary.
    EXPECT_EQ(bundle.infoDictionary().size(), 9u);
    auto logo = bundle.urlForResource("Velnaro_logo", "png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->path(), root + "/Contents/Resources/Velnaro_logo.png");
    EXPECT_FALSE(bundle.urlForResource("Velnaro_logo", "jpg"));
    EXPECT_FALSE(bundle.urlForResource("folder", "png"));

    // Nothing exists at this path. The bundle is still created, and its lookups come back empty
    // instead of failing.
    Bundle bare = Bundle::atUrl(Url::fileURLWithPath(dir / "Nothing.appex"));
    EXPECT_TRUE(bare.infoDictionary().empty());
    EXPECT_EQ(bare.objectForInfoDictionaryKey("CFBundleExecutable"), nullptr);
    EXPECT_FALSE(bare.urlForResource("Velnaro_logo", "png"));
}

TEST(Bundle, OfTheRunningCode) {
    // This test program is not in a bundle: its "bundle" is three folders up.
    Bundle main = Bundle::main();
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    // The first parent is the folder that holds the program, so X.app/Contents/MacOS/tool would
    // give X.app.
    EXPECT_EQ(main.bundleURL().path(), self.parent_path().parent_path().parent_path().string());

    // A function of this test lies in the main executable, so its address must lead to the same
    // bundle as Bundle::main.
    auto ofTest = Bundle::containing(reinterpret_cast<const void*>(&expectInfoValues));
    ASSERT_TRUE(ofTest);
    EXPECT_EQ(ofTest->bundleURL(), main.bundleURL());

    // The stand-in libraries live in Velnaro.app/Contents/Frameworks.
    auto ofLibrary = Bundle::containing(reinterpret_cast<const void*>(&base64Decode));
    ASSERT_TRUE(ofLibrary);
    EXPECT_EQ(ofLibrary->bundleURL().lastPathComponent(), "Velnaro.app");

    // A stack address belongs to no loaded program or library, so there is no bundle to return.
    int onTheStack = 0;
    EXPECT_FALSE(Bundle::containing(&onTheStack));
}

}  // namespace
}  // namespace platform
