#pragma once
// Application preferences: each domain is the property list CONFIG/DOMAIN.plist
// (CONFIG from FileManager::configDirectory), XML or binary, whose top level is a
// dictionary. Values are kept from one synchronize to the next.

#include "foundation/property_list.h"

#include <optional>
#include <string_view>

namespace platform {

// Reads the domain's file anew. A missing, unreadable or malformed file leaves the
// domain empty; false then, except for a missing file, which is an empty domain.
bool CFPreferencesAppSynchronize(std::string_view applicationID);

// The value of KEY in the domain as last synchronized (a domain never synchronized
// is read now); none when absent.
std::optional<PlistValue> CFPreferencesCopyAppValue(std::string_view key, std::string_view applicationID);

}  // namespace platform
