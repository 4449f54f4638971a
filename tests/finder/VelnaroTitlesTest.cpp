/*
 * Checks how the menu's name and the action titles are chosen from built-in English and Spanish
 * words and an optional JSON file. The preferred languages pick a built-in table first, then
 * usable words from the file replace entries in it one by one. A file that cannot be used as a
 * whole leaves the built-in words in place, as does a single unusable word for its own entry. The
 * helpers build file contents and expected tables, so each row states only what differs from the
 * defaults.
 */
#include "VelnaroTitles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using Languages = std::vector<std::string>;
using TitleMap = VelnaroTitles::TitleMap;

const Languages english{"en-US"};
const Languages spanish{"es-ES"};

VelnaroTitles fromText(std::string_view text, const Languages& languages = english)
{
    // The span only views the characters of text, which outlive the call to from.
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return VelnaroTitles::from(bytes, languages);
}

std::string repeated(std::string_view unit, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

// A file whose "menu" is WORD, written as a JSON string (WORD must need no escaping).
std::string menuFile(std::string_view word) { return "{\"menu\":\"" + std::string(word) + "\"}"; }

TitleMap englishWith(TitleMap changes)
{
    TitleMap titles = VelnaroTitles::english();
    // Assigning through the index replaces the English word for that action and keeps the others;
    // with no changes the result is the plain English table.
    for (auto& [action, title] : changes) titles[action] = title;
    return titles;
}

}  // namespace

TEST(VelnaroTitles, BuiltInWordsAreExact)
{
    const TitleMap english{
        {VelnaroAction::open, "Open"},
        {VelnaroAction::print, "Print"},
        {VelnaroAction::toPDF, "Convert to PDF"},
        {VelnaroAction::toOffice, "Convert to Office"},
        {VelnaroAction::actions, "Run an action\xE2\x80\xA6"},
    };
    const TitleMap spanish{
        {VelnaroAction::open, "Abrir"},
        {VelnaroAction::print, "Imprimir"},
        {VelnaroAction::toPDF, "Convertir a PDF"},
        {VelnaroAction::toOffice, "Convertir a Office"},
        {VelnaroAction::actions, "Ejecutar una acci\xC3\xB3n\xE2\x80\xA6"},
    };
    EXPECT_EQ(VelnaroTitles::english(), english);
    EXPECT_EQ(VelnaroTitles::spanish(), spanish);
    // These are byte counts: 13 ASCII letters and spaces plus 3 bytes for the single ellipsis
    // character make 16. In Spanish the accented o takes 2 bytes, which gives 23.
    EXPECT_EQ(VelnaroTitles::english().at(VelnaroAction::actions).size(), 16u);
    EXPECT_EQ(VelnaroTitles::spanish().at(VelnaroAction::actions).size(), 23u);
    EXPECT_EQ(VelnaroTitles{}.menu, "Velnaro");
}

TEST(VelnaroTitles, OnlyTheFirstPreferredLanguageChoosesTheTable)
{
    struct Row {
        Languages languages;
        bool spanish;
    };
    // The language part decides and its case does not matter, so "ES-MX" is Spanish, while "ca-ES"
    // is not despite its region. Spanish in second place is not considered, and an empty list or
    // an empty first entry gives English.
    const Row rows[] = {
        {{"es"}, true},       {{"es-ES"}, true},       {{"es-419"}, true}, {{"ES-MX"}, true},
        {{"en-US"}, false},   {{"ca-ES"}, false},      {{"pt-BR"}, false}, {{}, false},
        {{"en", "es"}, false}, {{"es-MX", "en"}, true}, {{""}, false},
    };
    for (const Row& row : rows) {
        // front() on an empty list is undefined, so that row needs its own name.
        std::string name = row.languages.empty() ? "(none)" : row.languages.front();
        VelnaroTitles builtIn = VelnaroTitles::builtIn(row.languages);
        EXPECT_EQ(builtIn.menu, "Velnaro") << name;
        EXPECT_EQ(builtIn.titles, row.spanish ? VelnaroTitles::spanish() : VelnaroTitles::english()) << name;
        // With no file at all, from must give the same words as builtIn.
        VelnaroTitles withoutFile = VelnaroTitles::from(std::nullopt, row.languages);
        EXPECT_EQ(withoutFile.menu, "Velnaro") << name;
        EXPECT_EQ(withoutFile.titles, builtIn.titles) << name;
    }
}

TEST(VelnaroTitles, FileRules)
{
    struct Row {
        const char* name;
        std::string file;
        std::string menu;
        TitleMap titles;
    };
    const std::string full =
        R"({"menu":"Mi app","titles":{"open":"A","print":"B","to_pdf":"C","to_office":"D","actions":"E"}})";
    // Spaces, tabs and other space separators are trimmed from both ends, but a line break
    // anywhere makes the word unusable, even at the end where trimming might have removed it. The
    // limit of 80 counts characters as a reader sees them, after trimming: 80 letters with
    // combining accents are 160 code points and pass, and 83 typed characters pass once 3 are
    // trimmed. Doubled backslashes put JSON escapes into the file, since JSON strings may not hold
    // raw control characters. Wrong types and misspelt title names affect only their own entry.
    const Row rows[] = {
        {"every word", full, "Mi app",
         {{VelnaroAction::open, "A"}, {VelnaroAction::print, "B"}, {VelnaroAction::toPDF, "C"},
          {VelnaroAction::toOffice, "D"}, {VelnaroAction::actions, "E"}}},
        {"empty file", "", "Velnaro", englishWith({})},
        {"not JSON", "menu = Mi app", "Velnaro", englishWith({})},
        {"truncated JSON", R"({"menu":"Mi app")", "Velnaro", englishWith({})},
        {"top-level array", R"([{"menu":"Mi app"}])", "Velnaro", englishWith({})},
        {"top-level string", R"("Mi app")", "Velnaro", englishWith({})},
        {"invalid UTF-8", "{\"menu\":\"M\xFF\"}", "Velnaro", englishWith({})},
        {"other members ignored", R"({"version":3,"menu":"X","extra":{"open":"Y"}})", "X", englishWith({})},
        {"menu of spaces", menuFile("   "), "Velnaro", englishWith({})},
        {"menu of tabs and no-break spaces", menuFile("\\t\u00A0\\t\u00A0"), "Velnaro", englishWith({})},
        {"menu trimmed of spaces, tabs and no-break spaces", menuFile(" \\t\u00A0Mi app\u00A0\\t "), "Mi app",
         englishWith({})},
        {"every space separator trimmed",
         menuFile("\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A"
                  "X Y\u202F\u205F\u3000"),
         "X Y", englishWith({})},
        {"zero-width space is not trimmed", menuFile("\u200BX"), "\u200BX", englishWith({})},
        {"menu ending in a line feed", menuFile("Mi app\\n"), "Velnaro", englishWith({})},
        {"menu with an escaped line break", menuFile("Mi\\napp"), "Velnaro", englishWith({})},
        {"menu with a carriage return", menuFile("\\rMi app"), "Velnaro", englishWith({})},
        {"menu with a form feed", menuFile("Mi\\fapp"), "Velnaro", englishWith({})},
        {"menu with a vertical tab", menuFile("Mi\\u000Bapp"), "Velnaro", englishWith({})},
        {"menu with a next line", menuFile("Mi\u0085app"), "Velnaro", englishWith({})},
        {"menu with a line separator", menuFile("Mi\u2028app"), "Velnaro", englishWith({})},
        {"menu with a paragraph separator", menuFile("Mi\u2029app"), "Velnaro", englishWith({})},
        {"menu as a number", R"({"menu":7,"titles":{"open":"A"}})", "Velnaro",
         englishWith({{VelnaroAction::open, "A"}})},
        {"80 characters", menuFile(repeated("a", 80)), repeated("a", 80), englishWith({})},
        {"81 characters", menuFile(repeated("a", 81)), "Velnaro", englishWith({})},
        {"80 decomposed accented letters", menuFile(repeated("e\u0301", 80)), repeated("e\u0301", 80),
         englishWith({})},
        {"81 decomposed accented letters", menuFile(repeated("e\u0301", 81)), "Velnaro", englishWith({})},
        {"80 emoji sequences", menuFile(repeated("\U0001F469\u200D\U0001F4BB", 80)),
         repeated("\U0001F469\u200D\U0001F4BB", 80), englishWith({})},
        {"80 characters after trimming", menuFile("  " + repeated("b", 80) + "\\t"), repeated("b", 80),
         englishWith({})},
        {"only some titles", R"({"titles":{"open":"Abre","print":"Imprime"}})", "Velnaro",
         englishWith({{VelnaroAction::open, "Abre"}, {VelnaroAction::print, "Imprime"}})},
        {"title names matched exactly", R"({"titles":{"Open":"A","to-pdf":"B","TO_OFFICE":"C"}})", "Velnaro",
         englishWith({})},
        {"titles as an array", R"({"menu":"Mi app","titles":["A","B"]})", "Mi app", englishWith({})},
        {"titles of other types",
         R"({"titles":{"open":1,"print":null,"to_pdf":true,"to_office":["x"],"actions":{"t":"x"}}})", "Velnaro",
         englishWith({})},
        {"one bad title leaves the others",
         R"({"titles":{"open":" ","print":"P\n","to_pdf":"  PDF  ","actions":"Go"}})", "Velnaro",
         englishWith({{VelnaroAction::toPDF, "PDF"}, {VelnaroAction::actions, "Go"}})},
        {"titles trimmed", "{\"titles\":{\"open\":\"\\t Abrir\\u00A0\"}}", "Velnaro",
         englishWith({{VelnaroAction::open, "Abrir"}})},
    };
    for (const Row& row : rows) {
        // No languages are passed, so the rows use English as the fallback.
        VelnaroTitles titles = fromText(row.file);
        EXPECT_EQ(titles.menu, row.menu) << row.name;
        EXPECT_EQ(titles.titles, row.titles) << row.name;
    }
}

TEST(VelnaroTitles, UnsetWordsComeFromTheUsersLanguage)
{
    // Only open is set in the file, so the other four titles must come from the Spanish table and
    // not the English one.
    VelnaroTitles titles = fromText(R"({"titles":{"open":"Abre ya"}})", spanish);
    TitleMap expected = VelnaroTitles::spanish();
    expected[VelnaroAction::open] = "Abre ya";
    EXPECT_EQ(titles.menu, "Velnaro");
    EXPECT_EQ(titles.titles, expected);
}

TEST(VelnaroTitles, FileOfAtMost16KiBIsUsed)
{
    const std::string words = R"({"menu":"Grande","titles":{"print":"Imprimir ya"}})";
    // JSON allows trailing spaces, so padding changes the file's size without changing its
    // meaning.
    std::string exact = words + std::string(VelnaroTitles::maxFileSize - words.size(), ' ');
    // This also pins maxFileSize itself to 16384; without it the test would follow any new value.
    ASSERT_EQ(exact.size(), 16384u);
    VelnaroTitles used = fromText(exact);
    EXPECT_EQ(used.menu, "Grande");
    EXPECT_EQ(used.title(VelnaroAction::print), "Imprimir ya");

    // One more space makes 16385 bytes, and the whole file is dropped even though it is still
    // valid JSON.
    VelnaroTitles ignored = fromText(exact + " ");
    EXPECT_EQ(ignored.menu, "Velnaro");
    EXPECT_EQ(ignored.titles, VelnaroTitles::english());
}

TEST(VelnaroTitles, TitleFallsBackToEnglish)
{
    // Leaving menu out of the initialiser keeps its default. The map has two Spanish words, yet a
    // missing title comes from English, because title has no record here of which language was
    // preferred.
    VelnaroTitles partial{.titles = {{VelnaroAction::open, "Abrir"}, {VelnaroAction::print, "Imprimir"}}};
    EXPECT_EQ(partial.menu, "Velnaro");
    EXPECT_EQ(partial.title(VelnaroAction::open), "Abrir");
    EXPECT_EQ(partial.title(VelnaroAction::toPDF), "Convert to PDF");
    EXPECT_EQ(partial.title(VelnaroAction::actions), "Run an action\u2026");
}
