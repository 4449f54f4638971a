// The menu-words file is written by another program: whatever it holds, the words for a
// menu come out, each non-empty and without a line break.
#include "VelnaroTitles.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    // The first bytes double as a preferred language, which may be any text at all.
    std::string language(reinterpret_cast<const char*>(data), size < 8 ? size : 8);
    const std::vector<std::string> languages{language, "es-ES"};

    VelnaroTitles titles = VelnaroTitles::from(bytes, languages);
    if (titles.menu.empty() || titles.menu.find('\n') != std::string::npos) __builtin_trap();
    for (VelnaroAction action : VelnaroAction::allCases) {
        const std::string& title = titles.title(action);
        if (title.empty() || title.find('\n') != std::string::npos) __builtin_trap();
    }
    return 0;
}
