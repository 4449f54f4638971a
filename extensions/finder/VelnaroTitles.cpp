/*
 * Builds the menu's words in layers: a built-in table chosen by language, then single words
 * replaced from a JSON file. from() starts with builtIn() and overwrites an entry only when
 * wordFrom() accepts the file's string, so a bad word costs that word alone. title() adds a last
 * fallback, the English table, which has to keep an entry for every action because at() throws on
 * a missing one.
 */
#include "VelnaroTitles.h"

#include "UnicodeText.h"
#include "foundation/json.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>


namespace {

// Line breaks are not trimmed: a word that ends in one keeps it here and is refused later by
// wordFrom.
bool isTrimmed(UChar32 c)
{
    return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR;
}

bool isNewline(UChar32 c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// A word passes when, trimmed of tabs and space separators at both ends, it is not empty,
// holds no line break anywhere and is at most maxWordLength characters long; the trimmed
// text is the word.
std::optional<std::string> wordFrom(const std::string& value)
{
    auto text = UnicodeText::utf16(value);
    if (!text) return std::nullopt;
    auto length = static_cast<int32_t>(text->size());  // fits: the file is at most 16 KiB
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        // U16_NEXT moves its index past the character it reads, so it works on a copy and start
        // advances only once that character is known to be trimmed. Reading whole code points
        // keeps surrogate pairs together.
        U16_NEXT(text->data(), next, length, c);
        if (!isTrimmed(c)) break;
        start = next;
    }
    int32_t end = length;
    // For text of blanks alone the first loop has already brought start to length, so this one
    // does not run and the equality check below refuses the word.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U16_PREV(text->data(), start, previous, c);
        if (!isTrimmed(c)) break;
        end = previous;
    }
    if (start == end) return std::nullopt;
    std::u16string_view trimmed(text->data() + start, static_cast<std::size_t>(end - start));
    for (int32_t i = 0; i < static_cast<int32_t>(trimmed.size());) {
        UChar32 c;
        U16_NEXT(trimmed.data(), i, static_cast<int32_t>(trimmed.size()), c);
        if (isNewline(c)) return std::nullopt;
    }
    auto count = UnicodeText::graphemeCount(trimmed);
    // 80 characters pass and 81 do not. The count is taken after trimming and in grapheme
    // clusters, so outer blanks and combining accents do not use it up.
    if (!count || *count > VelnaroTitles::maxWordLength) return std::nullopt;
    return UnicodeText::utf8(trimmed);
}

}  // namespace

const VelnaroTitles::TitleMap& VelnaroTitles::english()
{
    static const TitleMap table{
        {VelnaroAction::open, "Open"},
        {VelnaroAction::print, "Print"},
        {VelnaroAction::toPDF, "Convert to PDF"},
        {VelnaroAction::toOffice, "Convert to Office"},
        {VelnaroAction::actions, "Run an action\u2026"},
    };
    return table;
}

const VelnaroTitles::TitleMap& VelnaroTitles::spanish()
{
    static const TitleMap table{
        {VelnaroAction::open, "Abrir"},
        {VelnaroAction::print, "Imprimir"},
        {VelnaroAction::toPDF, "Convertir a PDF"},
        {VelnaroAction::toOffice, "Convertir a Office"},
        {VelnaroAction::actions, "Ejecutar una acci\u00F3n\u2026"},
    };
    return table;
}

VelnaroTitles VelnaroTitles::builtIn(std::span<const std::string> languages)
{
    std::string first = languages.empty() ? std::string() : languages.front();
    auto lower = UnicodeText::lowerCased(first);
    // Only the first language counts: "es-MX" before "en" gives Spanish, "en" before "es" gives
    // English, and an empty list gives English.
    bool spanishFirst = lower && lower->starts_with("es");
    // The table is copied, so from() can replace entries without changing the shared one.
    return VelnaroTitles{.titles = spanishFirst ? spanish() : english()};
}

VelnaroTitles VelnaroTitles::from(std::optional<std::span<const std::uint8_t>> bytes,
                                  std::span<const std::string> languages)
{
    VelnaroTitles words = builtIn(languages);
    if (!bytes || bytes->size() > maxFileSize) return words;
    auto parsed = platform::parseJson(*bytes);
    if (!parsed || !parsed->isObject()) return words;

    if (const platform::JsonValue* menu = parsed->member("menu"); menu && menu->string()) {
        if (auto word = wordFrom(*menu->string())) words.menu = std::move(*word);
    }
    if (const platform::JsonValue* titles = parsed->member("titles"); titles && titles->isObject()) {
        // Looking up the known action words, instead of walking the file's members, leaves unknown
        // keys ignored.
        for (VelnaroAction action : VelnaroAction::allCases) {
            const platform::JsonValue* title = titles->member(action.word());
            if (!title || !title->string()) continue;
            if (auto word = wordFrom(*title->string())) words.titles[action] = std::move(*word);
        }
    }
    return words;
}

const std::string& VelnaroTitles::title(VelnaroAction action) const
{
    if (auto found = titles.find(action); found != titles.end()) return found->second;
    return english().at(action);
}
