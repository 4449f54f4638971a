/*
 * Keeps one dictionary of preferences for each application in memory, filled from property list
 * files in the config folder. A lookup reads the file only when the domain is not cached yet,
 * while a synchronize reads it again and replaces the cached values. The cache is shared by all
 * threads under one mutex, and files are read without holding it.
 */
#include "dock/preferences.h"

#include "foundation/file_manager.h"

#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Preference files are small; anything larger is treated as unreadable.
constexpr std::size_t maxPreferencesBytes = 8 * 1024 * 1024;

// The transparent comparison lets find take a string_view without building a string first.
struct Domains {
    std::mutex mutex;
    std::map<std::string, PlistDictionary, std::less<>> values;
};

Domains& domains() {
    static Domains shared;
    return shared;
}

// A domain names one file in the config folder, never a path.
bool isFileName(std::string_view domain) {
    // A slash could lead out of the folder, and a zero byte would cut the path short in system
    // calls.
    return !domain.empty() && domain != "." && domain != ".." && domain.find('/') == std::string_view::npos &&
           domain.find('\0') == std::string_view::npos;
}

// Values are empty whenever ok is false; ok with empty values means that nothing has been saved.
struct Loaded {
    PlistDictionary values;
    bool ok;
};

Loaded load(std::string_view domain) {
    if (!isFileName(domain)) return {{}, false};
    const auto folder = FileManager::configDirectory();
    if (!folder) return {{}, true};
    const std::string path = folder->appendingPathComponent(std::string(domain) + ".plist").path();
    const auto attributes = FileManager::attributesOfItem(path);
    // A file that does not exist is an empty domain, not a failure. Other errors fall through to
    // the read, which decides.
    if (!attributes && attributes.error() == std::errc::no_such_file_or_directory) return {{}, true};
    const auto bytes = FileManager::contentsAtPath(path, maxPreferencesBytes);
    if (!bytes) return {{}, false};
    const auto root = readPropertyList(*bytes);
    if (!root || !root->dictionary()) return {{}, false};
    return {*root->dictionary(), true};
}

}  // namespace

// The cached values are replaced even when loading fails, so a false result also means that the
// domain is now empty in memory.
bool CFPreferencesAppSynchronize(std::string_view applicationID) {
    Loaded loaded = load(applicationID);
    Domains& shared = domains();
    const std::scoped_lock lock(shared.mutex);
    shared.values.insert_or_assign(std::string(applicationID), std::move(loaded.values));
    return loaded.ok;
}

// The first lookup caches whatever load gives. After a failed read that is an empty dictionary,
// and the file is not tried again until a synchronize.
std::optional<PlistValue> CFPreferencesCopyAppValue(std::string_view key, std::string_view applicationID) {
    Domains& shared = domains();
    std::unique_lock lock(shared.mutex);
    auto domain = shared.values.find(applicationID);
    if (domain == shared.values.end()) {
        // Read without the lock; a synchronize meanwhile keeps its newer values.
        lock.unlock();
        Loaded loaded = load(applicationID);
        lock.lock();
        domain = shared.values.try_emplace(std::string(applicationID), std::move(loaded.values)).first;
    }
    const auto value = domain->second.find(key);
    if (value == domain->second.end()) return std::nullopt;
    // Returned by value, so the caller's copy does not depend on the lock or on a later
    // synchronize.
    return value->second;
}

}  // namespace platform
