/*
 * Looks up a URL's lower-cased path extension in a small table and falls back to a general label.
 */
#include "VelnaroFileKind.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace VelnaroFile {
namespace {

// Extensions here must be lower case, or the lookup in kind() would never match them.
// "Plan.VelnaroBoard" is looked up as "velnaroboard" and gives "Whiteboard".
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kinds{{
    {"velnaroboard", "Whiteboard"},
    {"velnarotools", "Tool set"},
    {"velnaroaction", "Action"},
    {"velnarostamp", "Stamp"},
}};

// ASCII is enough: no other character lower-cases to a letter of the listed extensions.
std::string lowercased(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

}  // namespace

std::string kind(const platform::Url& url) {
    const std::string extension = lowercased(url.pathExtension());
    const auto found = std::ranges::find(kinds, std::string_view(extension), &decltype(kinds)::value_type::first);
    return std::string(found == kinds.end() ? std::string_view("Velnaro file") : found->second);
}

}  // namespace VelnaroFile
