#include "VelnaroChoice.hpp"

#include "VelnaroIconKey.hpp"

#include "dock/preferences.h"
#include "foundation/file_manager.h"
#include "foundation/json.h"

#include <cstdint>

namespace {

constexpr std::uint64_t maxChoiceFileBytes = 65536;

std::optional<std::string> validKey(const std::string& key) {
    if (!velnaroValidKey(key)) return std::nullopt;
    return key;
}

std::optional<std::string> choiceFileKey() {
    const auto support = platform::FileManager::applicationSupportDirectory();
    if (!support) return std::nullopt;
    const std::string path = support->appendingPathComponent("Velnaro/prefs.json").path();

    // The size checked is the item's own: a symbolic link's, not its target's.
    const auto attributes = platform::FileManager::attributesOfItem(path);
    if (!attributes || attributes->size > maxChoiceFileBytes) return std::nullopt;
    // The read is bounded as well, so a link to a large file, a device or a pipe
    // gives no key instead of an unbounded read.
    const auto bytes = platform::FileManager::contentsAtPath(path, maxChoiceFileBytes);
    if (!bytes) return std::nullopt;

    const auto json = platform::parseJson(*bytes);
    if (!json || !json->isObject()) return std::nullopt;
    const platform::JsonValue* icon = json->member("app_icon");
    if (!icon || !icon->string()) return std::nullopt;
    return validKey(*icon->string());
}

}  // namespace

std::optional<std::string> velnaroChoice() {
    platform::CFPreferencesAppSynchronize(velnaroDomain);
    const auto stored = platform::CFPreferencesCopyAppValue(velnaroKey, velnaroDomain);
    // A stored string decides on its own, even an invalid one.
    if (stored && stored->string()) return validKey(*stored->string());
    return choiceFileKey();
}
