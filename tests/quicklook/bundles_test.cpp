/*
 * Checks the metadata of two extension bundles against a table. For each entry it opens the bundle
 * in the plug-ins folder and reads its information dictionary and logo resource, then reads the
 * entitlements file separately from the source folder. The entry's name ties these together,
 * serving as both the folder name and the expected executable name.
 */
#include "foundation/bundle.h"
#include "foundation/property_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ExtensionBundle {
    std::string name;
    std::string identifier;
    std::string principal;
    std::string entitlements;
};

TEST(Bundles, InfoAndEntitlementsOfBothExtensions) {
    const ExtensionBundle bundles[] = {
        {"VelnaroThumbnail", "com.korvidane.velnaro.quicklook.thumbnail", "ThumbnailProvider",
         "thumbnail/VelnaroThumbnail.entitlements"},
        {"VelnaroPreview", "com.korvidane.velnaro.quicklook.preview", "PreviewProvider",
         "preview/VelnaroPreview.entitlements"},
    };
    for (const ExtensionBundle& expected : bundles) {
        const auto bundle = platform::Bundle::atUrl(
            platform::Url::fileURLWithPath(std::string(VELNARO_PLUGINS_DIR) + "/" + expected.name + ".appex"));
        const auto* identifier = bundle.objectForInfoDictionaryKey("CFBundleIdentifier");
        const auto* executable = bundle.objectForInfoDictionaryKey("CFBundleExecutable");
        const auto* extension = bundle.objectForInfoDictionaryKey("NSExtension");
        // The lookups give pointers that are dereferenced below, so a missing key has to end the
        // test here.
        ASSERT_TRUE(identifier && executable && extension) << expected.name;
        EXPECT_EQ(*identifier->string(), expected.identifier);
        EXPECT_EQ(*executable->string(), expected.name);
        const auto* principal = extension->member("NSExtensionPrincipalClass");
        ASSERT_TRUE(principal && principal->string());
        EXPECT_EQ(*principal->string(), expected.principal);
        EXPECT_TRUE(bundle.urlForResource("Velnaro_logo", "png")) << expected.name;

        const auto entitlements =
            platform::readPropertyListFile(std::string(VELNARO_QUICKLOOK_SOURCE_DIR) + "/" + expected.entitlements);
        ASSERT_TRUE(entitlements && entitlements->dictionary());
        // Together with the lookup below, a size of one means that the sandbox entitlement is the
        // only one present; adding another to either file fails here.
        EXPECT_EQ(entitlements->dictionary()->size(), 1u);
        const auto* sandbox = entitlements->member("com.apple.security.app-sandbox");
        ASSERT_TRUE(sandbox);
        EXPECT_EQ(sandbox->boolean(), true);
    }
}

}  // namespace
