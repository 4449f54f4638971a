#pragma once

#include "VelnaroAction.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

// The words of the Finder menu: the entry's title and each action's title, from the
// menu-words file where it holds a valid word, else from the built-in table of the
// user's language.
struct VelnaroTitles {
    using TitleMap = std::map<VelnaroAction, std::string>;

    std::string menu = "Velnaro";
    TitleMap titles;

    // The two built-in tables, each with all five actions.
    static const TitleMap& english();
    static const TitleMap& spanish();

    // Spanish when the first preferred language begins with "es" in any letter case,
    // else English; the menu title is "Velnaro" either way.
    static VelnaroTitles builtIn(std::span<const std::string> languages);

    // The built-in words with every valid word of the menu-words file BYTES in its place.
    // Never fails: a missing, oversized or malformed file keeps the built-in words.
    static VelnaroTitles from(std::optional<std::span<const std::uint8_t>> bytes,
                              std::span<const std::string> languages);

    // The action's title here, or its English title when this record has none.
    const std::string& title(VelnaroAction action) const;

    // Larger menu-words files are ignored whole.
    static constexpr std::size_t maxFileSize = 16384;
    // The longest word, in user-perceived characters.
    static constexpr std::size_t maxWordLength = 80;
};
