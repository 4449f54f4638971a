#pragma once
// A menu as one line of JSON, the form in which the host shows what the Finder would:
// {"title":T,"items":[...]} where an item with a submenu is {"title","image","submenu"}
// and any other item {"title","tag","action","keyEquivalent"}.

#include "findersync/ns_menu.h"

#include <string>

namespace platform {

std::string menuJson(const NSMenu& menu);

}  // namespace platform
