#include "foundation/preferred_languages.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// One locale name as a language identifier; empty when nothing is left.
std::string languageOf(std::string_view entry) {
    entry = entry.substr(0, entry.find_first_of(".@"));
    if (entry == "C" || entry == "POSIX") return "en";
    std::string language(entry);
    for (char& c : language) {
        if (c == '_') c = '-';
    }
    return language;
}

}  // namespace

std::vector<std::string> preferredLanguages() {
    static constexpr std::array<const char*, 4> variables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0') continue;
        std::vector<std::string> languages;
        std::string_view rest(value);
        // Only LANGUAGE is a list; a colon elsewhere is part of the one name.
        bool isList = std::string_view(variable) == "LANGUAGE";
        while (true) {
            auto colon = isList ? rest.find(':') : std::string_view::npos;
            std::string language = languageOf(rest.substr(0, colon));
            if (!language.empty()) languages.push_back(std::move(language));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        if (languages.empty()) languages.push_back("en");
        return languages;
    }
    return {"en"};
}

}  // namespace platform
