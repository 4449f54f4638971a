/*
 * Exercises creating objects from a class name and launching an extension from its Info.plist. A
 * ClassRegistration ties a name to a type for as long as it lives, and createInstance looks that
 * name up. extensionMain reads the extension point and principal class from the bundle, creates
 * the principal, and passes it with the arguments to the driver registered for that point, whose
 * result becomes the exit status. The launch tests rely on the class registered at namespace
 * scope.
 */
#include "extensionkit/extension_main.h"
#include "foundation/class_registry.h"

#include "scratch.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::ScratchDir;
using testing::writeFile;

struct Greeter : Object {
    int greetings = 0;
};
// A sibling of Greeter, so a failed cast to it shows which class the registry really made.
struct Other : Object {};

const ClassRegistration<Greeter> greeterRegistration{"TestGreeter"};

TEST(ClassRegistry, CreatesInstancesByPlainName) {
    auto first = createInstance("TestGreeter");
    auto second = createInstance("TestGreeter");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(std::dynamic_pointer_cast<Greeter>(first), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Other>(first), nullptr);
    EXPECT_EQ(createInstance("testgreeter"), nullptr);
    EXPECT_EQ(createInstance(""), nullptr);
}

TEST(ClassRegistry, RegistrationLastsAsLongAsItsObject) {
    {
        // Lives only until the outer block closes, which is why the lookup after the block must
        // find nothing.
        ClassRegistration<Other> registration("TestOther");
        EXPECT_NE(createInstance("TestOther"), nullptr);
        // A taken name keeps its first class, and the loser does not remove it.
        {
            ClassRegistration<Other> duplicate("TestGreeter");
        }
        EXPECT_NE(std::dynamic_pointer_cast<Greeter>(createInstance("TestGreeter")), nullptr);
    }
    EXPECT_EQ(createInstance("TestOther"), nullptr);
}

TEST(ClassRegistry, InstancesCanHandOutWeakReferences) {
    auto object = createInstance("TestGreeter");
    std::weak_ptr<Object> weak = object->weak_from_this();
    EXPECT_EQ(weak.lock(), object);
    // Drops the only strong reference; the one that lock() returned above ended with its
    // statement.
    object.reset();
    EXPECT_TRUE(weak.expired());
}

// The entries land inside the top-level dict, so an empty string gives a well-formed list without
// any keys.
Bundle extensionBundle(const ScratchDir& dir, std::string_view extensionEntries) {
    std::string root = dir / "Test.appex";
    writeFile(root + "/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + std::string(extensionEntries) +
                  "</dict></plist>");
    return Bundle::atUrl(Url::fileURLWithPath(root));
}

constexpr const char* greeterExtension =
    "<key>NSExtension</key><dict>"
    "<key>NSExtensionPointIdentifier</key><string>test.point</string>"
    "<key>NSExtensionPrincipalClass</key><string>TestGreeter</string></dict>";

TEST(ExtensionMain, HandsThePrincipalAndArgumentsToTheDriver) {
    ScratchDir dir;
    Bundle bundle = extensionBundle(dir, greeterExtension);
    std::vector<std::string> seen;
    std::shared_ptr<Greeter> principal;
    // The lambda captures by reference, so seen and principal are declared before driver and
    // outlive it.
    ExtensionDriverRegistration driver("test.point", [&](const ExtensionLaunch& launch) {
        seen = launch.arguments;
        // The arguments arrive without the program name, so it is put back in front to compare
        // with the full input list.
        seen.insert(seen.begin(), launch.programName);
        principal = std::dynamic_pointer_cast<Greeter>(launch.principal);
        EXPECT_EQ(launch.bundle.bundleURL(), bundle.bundleURL());
        return 7;
    });
    EXPECT_EQ(extensionMain(bundle, {"prog", "-s", "256", "in", "out"}), 7);
    EXPECT_EQ(seen, (std::vector<std::string>{"prog", "-s", "256", "in", "out"}));
    EXPECT_NE(principal, nullptr);

    // A second driver for the same point is refused.
    EXPECT_FALSE(registerExtensionDriver("test.point", [](const ExtensionLaunch&) { return 0; }));
    // Still 7: the first driver stays in place, since the refused one would have returned 0.
    EXPECT_EQ(extensionMain(bundle, {"prog"}), 7);
}

TEST(ExtensionMain, MisconfiguredBundlesFail) {
    ScratchDir dir;
    // Returns 0, so a status of 70 below can only come from extensionMain itself, before or
    // instead of a driver call.
    ExtensionDriverRegistration driver("test.point", [](const ExtensionLaunch&) { return 0; });
    struct Case {
        const char* name;
        std::string entries;
    };
    const Case cases[] = {
        {"no NSExtension", ""},
        {"unknown class",
         "<key>NSExtension</key><dict><key>NSExtensionPointIdentifier</key><string>test.point</string>"
         "<key>NSExtensionPrincipalClass</key><string>Missing</string></dict>"},
        {"unknown point",
         "<key>NSExtension</key><dict><key>NSExtensionPointIdentifier</key><string>other.point</string>"
         "<key>NSExtensionPrincipalClass</key><string>TestGreeter</string></dict>"},
        {"class not a string",
         "<key>NSExtension</key><dict><key>NSExtensionPointIdentifier</key><string>test.point</string>"
         "<key>NSExtensionPrincipalClass</key><integer>1</integer></dict>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir bundleDir;
        ::testing::internal::CaptureStderr();
        int status = extensionMain(extensionBundle(bundleDir, c.entries), {"prog"});
        std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 70);
        EXPECT_TRUE(error.starts_with("prog: ")) << error;
        // One newline means the whole diagnosis, after the program name prefix, fits on a single
        // line.
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
    }
}

}  // namespace
}  // namespace platform
