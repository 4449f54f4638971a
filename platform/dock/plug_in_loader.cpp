/*
 * Turns a bundle into a plug-in instance in a fixed order: read two names from its Info.plist,
 * open the executable, then create the principal class by name. The module must be open before the
 * class is looked up, because loading it registers its classes. A failed step returns its reason
 * and the later ones are not tried.
 */
#include "dock/plug_in_loader.h"

#include "foundation/bundle.h"
#include "foundation/class_registry.h"

#include <dlfcn.h>

namespace platform {

namespace {

// A missing key, a value that is no string and an empty string all give the same error, so callers
// get a non-empty name.
std::expected<std::string, std::string> infoString(const Bundle& bundle, std::string_view key) {
    const PlistValue* value = bundle.objectForInfoDictionaryKey(key);
    if (!value || !value->string() || value->string()->empty())
        return std::unexpected("the bundle's Info.plist has no " + std::string(key));
    return *value->string();
}

}  // namespace

std::expected<std::shared_ptr<NSDockTilePlugIn>, std::string> loadDockTilePlugIn(const Url& bundleURL) {
    const Bundle bundle = Bundle::atUrl(bundleURL);
    const auto executable = infoString(bundle, "CFBundleExecutable");
    if (!executable) return std::unexpected(executable.error());
    const auto principalClass = infoString(bundle, "NSPrincipalClass");
    if (!principalClass) return std::unexpected(principalClass.error());

    const std::string modulePath = bundleURL.appendingPathComponent("Contents/MacOS").appendingPathComponent(*executable).path();
    // Never closed: the registry and the plug-in's instances run code of the module.
    if (::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) == nullptr) {
        // Called once and kept, since dlerror clears the message it returns and a second call
        // could give null.
        const char* reason = ::dlerror();
        return std::unexpected(reason ? std::string(reason) : "cannot load " + modulePath);
    }
    // The cast gives null both when no instance was made and when the class is of another type, so
    // one check covers both.
    auto instance = std::dynamic_pointer_cast<NSDockTilePlugIn>(createInstance(*principalClass));
    if (!instance) return std::unexpected("no Dock tile plug-in class " + *principalClass + " in " + modulePath);
    return instance;
}

}  // namespace platform
