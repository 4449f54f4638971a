#include "VelnaroMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Item = VelnaroMenu::ItemDescription;
using Actions = std::vector<VelnaroAction>;

// The order matters, since results are compared as vectors. toPDF is absent because a PDF is not
// converted to itself.
const Actions pdfActions{VelnaroAction::open, VelnaroAction::print, VelnaroAction::toOffice,
                         VelnaroAction::actions};

Item file(std::string ext) { return {.ext = std::move(ext), .isFolder = false}; }
Item folder(std::string ext) { return {.ext = std::move(ext), .isFolder = true}; }

std::string linkText(VelnaroAction action, std::string_view key, const std::vector<std::string>& paths)
{
    auto url = VelnaroMenu::link(action, key, paths);
    return url ? url->absoluteString() : "<none>";
}

}  // namespace

TEST(VelnaroMenu, TakesLooksUpTheLowerCasedExtensionInTheActionsSet)
{
    struct Row {
        VelnaroAction action;
        std::string ext;
        bool isFolder;
        bool takes;
    };
    // Case is ignored, but the extension is otherwise matched whole: a leading space or a stray
    // trailing byte makes it unknown. Folders take only the actions entry, whatever their
    // extension.
    const Row rows[] = {
        {VelnaroAction::open, "pdf", false, true},
        {VelnaroAction::open, "excalidraw", false, true},
        {VelnaroAction::open, "VelnaroBoard", false, true},
        {VelnaroAction::open, "velnaroset", false, true},
        {VelnaroAction::open, "docx", false, false},
        {VelnaroAction::print, "Pdf", false, true},
        {VelnaroAction::print, "velnaroboard", false, false},
        {VelnaroAction::toPDF, "DOCX", false, true},
        {VelnaroAction::toPDF, "csv", false, true},
        {VelnaroAction::toPDF, "txt", false, true},
        {VelnaroAction::toPDF, "pdf", false, false},
        {VelnaroAction::toOffice, "PDF", false, true},
        {VelnaroAction::toOffice, "xlsx", false, false},
        {VelnaroAction::actions, "pdf", false, true},
        {VelnaroAction::actions, "png", false, false},
        // A folder's extension is never looked up.
        {VelnaroAction::actions, "", true, true},
        {VelnaroAction::actions, "png", true, true},
        {VelnaroAction::open, "pdf", true, false},
        {VelnaroAction::print, "pdf", true, false},
        {VelnaroAction::toPDF, "docx", true, false},
        {VelnaroAction::toOffice, "pdf", true, false},
        {VelnaroAction::open, "", false, false},
        // Full-width letters lower-case to full-width letters, never to ASCII.
        {VelnaroAction::print, "\uFF30\uFF24\uFF26", false, false},
        {VelnaroAction::print, "pdf\xFF", false, false},
        {VelnaroAction::print, " pdf", false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(VelnaroMenu::takes(row.action, row.ext, row.isFolder), row.takes)
            << row.action.word() << " '" << row.ext << "' folder=" << row.isFolder;
    }
}

TEST(VelnaroMenu, ActionsAreThoseEveryItemTakesInMenuOrder)
{
    struct Row {
        const char* name;
        std::vector<Item> items;
        Actions expected;
    };
    // The result is an intersection. A folder takes only actions and a PDF takes that too, so
    // together they keep it; a PDF and a docx share nothing and give an empty menu. An empty
    // selection also gives nothing, although no item in it refuses an action. At 2001 items the
    // whole menu disappears rather than covering the first 2000.
    const Row rows[] = {
        {"one PDF", {file("pdf")}, pdfActions},
        {"upper-case PDF", {file("PDF")}, pdfActions},
        {"mixed-case PDF", {file("Pdf")}, pdfActions},
        {"office document", {file("DOCX")}, {VelnaroAction::toPDF}},
        {"board", {file("velnaroboard")}, {VelnaroAction::open}},
        {"set", {file("velnaroset")}, {VelnaroAction::open}},
        {"drawing", {file("excalidraw")}, {VelnaroAction::open}},
        {"folder", {folder("")}, {VelnaroAction::actions}},
        {"folder named like a PDF", {folder("pdf")}, {VelnaroAction::actions}},
        // A package is described as a file: its extension decides.
        {"package named like a PDF", {file("pdf")}, pdfActions},
        {"application bundle", {file("app")}, {}},
        {"no extension", {file("")}, {}},
        {"picture", {file("png")}, {}},
        {"unknown extension", {file("velnarotools")}, {}},
        {"folders and PDFs", {folder(""), file("pdf"), folder("x"), file("PDF")}, {VelnaroAction::actions}},
        {"PDF and office document", {file("pdf"), file("docx")}, {}},
        {"PDF and picture", {file("pdf"), file("png")}, {}},
        {"two office documents", {file("xls"), file("ODP")}, {VelnaroAction::toPDF}},
        {"empty selection", {}, {}},
        {"2000 PDFs", std::vector<Item>(2000, file("pdf")), pdfActions},
        {"2001 PDFs", std::vector<Item>(2001, file("pdf")), {}},
    };
    for (const Row& row : rows) EXPECT_EQ(VelnaroMenu::actions(row.items), row.expected) << row.name;
}

TEST(VelnaroMenu, EncodeKeepsUnreservedCharactersAndTheSlash)
{
    // These are the unreserved characters of RFC 3986 plus the slash, which stays readable in
    // paths.
    const std::string allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/";
    EXPECT_EQ(VelnaroMenu::encode(allowed), allowed);
    EXPECT_EQ(VelnaroMenu::encode(""), "");
}

TEST(VelnaroMenu, EncodeWritesEveryOtherByteAsUpperCaseHex)
{
    struct Row {
        std::string text;
        std::string encoded;
    };
    // Escaping works on UTF-8 bytes, so one character can give several escapes: U+20AC becomes
    // %E2%82%AC. Nothing is normalised, so a composed and a decomposed accented e give different
    // text. A space is %20 and never "+", and "%" is itself escaped, so encoding twice changes the
    // text again. The control character row passes its length of 5 because the text contains a
    // null byte.
    const Row rows[] = {
        {" ", "%20"},
        {"%", "%25"},
        {"+", "%2B"},
        {"&", "%26"},
        {"=", "%3D"},
        {"?", "%3F"},
        {"#", "%23"},
        {":", "%3A"},
        {"@!$'()*,;", "%40%21%24%27%28%29%2A%2C%3B"},
        {"\"<>[]\\^`{|}", "%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D"},
        {std::string("\t\n\r\0\x7F", 5), "%09%0A%0D%00%7F"},
        {"\u00E9", "%C3%A9"},
        {"e\u0301", "e%CC%81"},
        {"\u20AC", "%E2%82%AC"},
        {"\U0001F600", "%F0%9F%98%80"},
        {"/tmp/Q3 report.pdf", "/tmp/Q3%20report.pdf"},
        {"a+b c", "a%2Bb%20c"},
    };
    for (const Row& row : rows) EXPECT_EQ(VelnaroMenu::encode(row.text), row.encoded) << row.text;
}

TEST(VelnaroMenu, LinkMatchesTheWorkedExamples)
{
    // An empty route key still writes "k=", so the parameter is present in either case.
    EXPECT_EQ(linkText(VelnaroAction::print, "", {"/tmp/Q3 report.pdf"}),
              "velnaro://finder?a=print&k=&f=/tmp/Q3%20report.pdf");
    // Each path gets its own f parameter, in the order given, and the action appears as its word,
    // to_office.
    EXPECT_EQ(linkText(VelnaroAction::toOffice, "", {"/tmp/a.pdf", "/tmp/b.pdf"}),
              "velnaro://finder?a=to_office&k=&f=/tmp/a.pdf&f=/tmp/b.pdf");
}

TEST(VelnaroMenu, LinkWithoutPathsEndsWithTheRouteKey)
{
    EXPECT_EQ(linkText(VelnaroAction::open, "route-7", {}), "velnaro://finder?a=open&k=route-7");
    EXPECT_EQ(linkText(VelnaroAction::actions, "", {}), "velnaro://finder?a=actions&k=");
}

TEST(VelnaroMenu, LinkEncodesARouteKeyThatCouldEndItsOwnValue)
{
    // Unescaped, the "&" would end the key's value and "f=" would add a path nobody selected. As
    // %26 and %3D they remain part of k; the slashes stay as they are.
    EXPECT_EQ(linkText(VelnaroAction::toPDF, "a&f=/etc/passwd", {"/x.docx"}),
              "velnaro://finder?a=to_pdf&k=a%26f%3D/etc/passwd&f=/x.docx");
    // A bare "#" would start the URL's fragment and cut off everything after it, including the
    // paths.
    EXPECT_EQ(linkText(VelnaroAction::open, "k=1&a=print #x", {"/a&b=c.pdf"}),
              "velnaro://finder?a=open&k=k%3D1%26a%3Dprint%20%23x&f=/a%26b%3Dc.pdf");
}

TEST(VelnaroMenu, LinkCarriesAtMostTheFirst2000PathsInOrder)
{
    std::vector<std::string> paths;
    // The paths are numbered 0 to 2000, so the last, /d/2000.pdf, is the one that must be missing
    // from the link.
    for (int i = 0; i < 2001; ++i) paths.push_back("/d/" + std::to_string(i) + ".pdf");
    std::string expected = "velnaro://finder?a=print&k=key";
    for (int i = 0; i < 2000; ++i) expected += "&f=/d/" + std::to_string(i) + ".pdf";
    EXPECT_EQ(linkText(VelnaroAction::print, "key", paths), expected);
}

TEST(VelnaroMenu, LinkOfNonAsciiPathsIsAValidUrl)
{
    // The key and the path are both escaped byte by byte, so the small n with tilde becomes %C3%B1
    // in each.
    EXPECT_EQ(linkText(VelnaroAction::open, "\u00F1", {"/Informes/a\u00F1o 2024.pdf"}),
              "velnaro://finder?a=open&k=%C3%B1&f=/Informes/a%C3%B1o%202024.pdf");
}
