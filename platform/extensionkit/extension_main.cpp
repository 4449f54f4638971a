/*
 * Runs an extension from what its bundle's Info.plist says. The extension point's name selects a
 * driver from a process-wide registry, the principal class's name yields a new object, and both
 * meet in one driver call whose result is returned. Registration has to come before the launch;
 * static registration objects see to that while modules load.
 */
#include "extensionkit/extension_main.h"

#include "foundation/named_registry.h"
#include "foundation/system_log.h"

namespace platform {
namespace {

constexpr int softwareFault = 70;

// Built on first use, so modules may register from their static initialisers.
NamedRegistry<ExtensionDriver>& drivers() {
    // This finishes construction inside the first registration's constructor, so at exit it is
    // destroyed after that object and the destructor's removal still finds it.
    static NamedRegistry<ExtensionDriver> registry;
    return registry;
}

int fault(std::string_view program, std::string_view what) {
    systemLog(std::string(program) + ": " + std::string(what));
    return softwareFault;
}

}  // namespace

bool registerExtensionDriver(std::string_view pointIdentifier, ExtensionDriver driver) {
    return drivers().add(pointIdentifier, std::move(driver));
}

void unregisterExtensionDriver(std::string_view pointIdentifier) { drivers().remove(pointIdentifier); }

// The initialisers run in member order: pointIdentifier_ is set first because the registration
// call reads it.
ExtensionDriverRegistration::ExtensionDriverRegistration(std::string_view pointIdentifier, ExtensionDriver driver)
    : pointIdentifier_(pointIdentifier), registered_(registerExtensionDriver(pointIdentifier_, std::move(driver))) {}

ExtensionDriverRegistration::~ExtensionDriverRegistration() {
    // A refused duplicate must not remove the driver that holds the name.
    if (registered_) unregisterExtensionDriver(pointIdentifier_);
}

int extensionMain(const Bundle& bundle, std::vector<std::string> arguments) {
    std::string program = arguments.empty() ? std::string("extension") : arguments.front();
    const PlistValue* extension = bundle.objectForInfoDictionaryKey("NSExtension");
    const PlistValue* point = extension != nullptr ? extension->member("NSExtensionPointIdentifier") : nullptr;
    const PlistValue* className = extension != nullptr ? extension->member("NSExtensionPrincipalClass") : nullptr;
    if (point == nullptr || point->string() == nullptr || className == nullptr || className->string() == nullptr) {
        return fault(program, "no NSExtension point and principal class in " + bundle.bundleURL().path());
    }
    // The driver is looked up before the principal is created, so an unserved point never runs the
    // class's constructor.
    auto driver = drivers().find(*point->string());
    if (!driver) return fault(program, "no host for extension point " + *point->string());
    std::shared_ptr<Object> principal = createInstance(*className->string());
    if (!principal) return fault(program, "no class named " + *className->string());

    ExtensionLaunch launch{std::move(program), {}, bundle, std::move(principal)};
    // With no arguments at all, begin() + 1 would be past the end, hence the test.
    if (!arguments.empty()) launch.arguments.assign(arguments.begin() + 1, arguments.end());
    return (*driver)(launch);
}

}  // namespace platform

int NSExtensionMain(int argc, char* argv[]) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
    return platform::extensionMain(platform::Bundle::main(), std::move(arguments));
}
