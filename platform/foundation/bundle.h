#pragma once
// Bundles: a folder NAME.EXT/Contents/{Info.plist, MacOS/NAME, Resources/}.
// A bundle's URL is its folder.

#include "foundation/property_list.h"
#include "foundation/url.h"

#include <memory>
#include <optional>
#include <string_view>

namespace platform {

class Bundle {
public:
    // The bundle at URL; its Info.plist is read now (a missing or unreadable one
    // gives an empty information dictionary).
    static Bundle atUrl(const Url& url);
    // The running executable's bundle: /proc/self/exe without Contents/MacOS/NAME,
    // with its Info.plist as it was read on the process's first call.
    static Bundle main();
    // The bundle of the loaded module (executable or shared library) that holds
    // ADDRESS, found through dladdr; none when no module holds it.
    static std::optional<Bundle> containing(const void* address);

    const Url& bundleURL() const { return url_; }
    // Info.plist's top-level dictionary (empty when there is none).
    const PlistDictionary& infoDictionary() const;
    const PlistValue* objectForInfoDictionaryKey(std::string_view key) const;
    // Contents/Resources/NAME.EXT when that file exists.
    std::optional<Url> urlForResource(std::string_view name, std::string_view extension) const;

private:
    Bundle(Url url, std::shared_ptr<const PlistValue> info) : url_(std::move(url)), info_(std::move(info)) {}
    Url url_;
    std::shared_ptr<const PlistValue> info_;  // a dictionary, or null
};

}  // namespace platform
