#pragma once
// The extension main loop. The extension's bundle names its kind and principal
// class in Contents/Info.plist:
//
//   <key>NSExtension</key>
//   <dict>
//     <key>NSExtensionPointIdentifier</key><string>com.apple.FinderSync</string>
//     <key>NSExtensionPrincipalClass</key><string>FinderSync</string>
//   </dict>
//
// NSExtensionMain creates the principal class by name through the class runtime
// and hands it, with the command line, to the host driver registered for the
// extension point; the driver's result is the exit status. Drivers check their
// own arguments (usage line and status 64). A bundle without these entries, an
// unknown class or a point without a driver gives one line on standard error and
// status 70.

#include "foundation/bundle.h"
#include "foundation/class_registry.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ExtensionLaunch {
    std::string programName;             // argv[0]
    std::vector<std::string> arguments;  // argv[1...]
    Bundle bundle;                       // the extension's own bundle
    std::shared_ptr<Object> principal;   // the new principal-class instance
};

using ExtensionDriver = std::function<int(const ExtensionLaunch& launch)>;

// Registers DRIVER for the extension point POINT_IDENTIFIER; false when one is
// registered already.
bool registerExtensionDriver(std::string_view pointIdentifier, ExtensionDriver driver);
void unregisterExtensionDriver(std::string_view pointIdentifier);

// Registers a driver for as long as it lives; define one at namespace scope in the
// module that implements the driver.
class ExtensionDriverRegistration {
public:
    ExtensionDriverRegistration(std::string_view pointIdentifier, ExtensionDriver driver);
    ~ExtensionDriverRegistration();
    ExtensionDriverRegistration(const ExtensionDriverRegistration&) = delete;
    ExtensionDriverRegistration& operator=(const ExtensionDriverRegistration&) = delete;

private:
    std::string pointIdentifier_;
    bool registered_;
};

// Runs the extension in BUNDLE with ARGUMENTS (argv[0] first).
int extensionMain(const Bundle& bundle, std::vector<std::string> arguments);

}  // namespace platform

// The process entry's hand-over: the main bundle with the process's arguments.
int NSExtensionMain(int argc, char* argv[]);
