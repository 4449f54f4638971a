#pragma once
// The user's preferred languages, most preferred first, from the locale
// environment: the first of LANGUAGE (a colon list), LC_ALL, LC_MESSAGES, LANG
// that is set and not empty. Each entry loses ".codeset" and "@modifier", "_"
// becomes "-" (es_ES.UTF-8 gives es-ES); C, POSIX and C.UTF-8 give en. None at all
// gives en. Never empty.

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> preferredLanguages();

}  // namespace platform
