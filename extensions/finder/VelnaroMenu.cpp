/*
 * Matches extensions against three fixed sets to find the actions a whole selection accepts, and
 * writes a chosen action into a link. actions() asks takes() about the items for each action, and
 * takes() looks the lower-cased extension up in the set that setFor() picks. link() does not run
 * those checks again, so its caller has to make sure that the action fits the paths.
 */
#include "VelnaroMenu.h"

#include "UnicodeText.h"

#include <algorithm>

namespace VelnaroMenu {
namespace {

bool allowedInValue(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

// print, toOffice and actions share the PDF set, so "docx" fits toPDF alone and "pdf" fits every
// action but toPDF.
const std::unordered_set<std::string>& setFor(VelnaroAction action)
{
    switch (action.rawValue()) {
    case VelnaroAction::open: return openable();
    case VelnaroAction::toPDF: return office();
    default: return pdf();
    }
}

}  // namespace

const std::unordered_set<std::string>& pdf()
{
    static const std::unordered_set<std::string> set{"pdf"};
    return set;
}

const std::unordered_set<std::string>& openable()
{
    static const std::unordered_set<std::string> set{"pdf", "excalidraw", "velnaroboard",
                                                     "velnaroset"};
    return set;
}

const std::unordered_set<std::string>& office()
{
    static const std::unordered_set<std::string> set{"docx", "doc", "docm", "rtf", "odt",
                                                     "xlsx", "xls", "xlsm", "ods", "csv",
                                                     "pptx", "ppt", "odp", "txt"};
    return set;
}

bool takes(VelnaroAction action, std::string_view ext, bool isFolder)
{
    // Folders are settled before the extension is looked at: one named "a.pdf" still takes only
    // actions.
    if (isFolder) return action == VelnaroAction::actions;
    // An extension that is not valid UTF-8 cannot be lower-cased and matches nothing.
    auto lower = UnicodeText::lowerCased(ext);
    return lower && setFor(action).contains(*lower);
}

std::vector<VelnaroAction> actions(std::span<const ItemDescription> items)
{
    std::vector<VelnaroAction> fitting;
    // all_of is true for an empty range, so without the empty check no selection at all would be
    // offered every action.
    if (items.empty() || items.size() > static_cast<std::size_t>(maxFiles)) return fitting;
    for (VelnaroAction action : VelnaroAction::allCases) {
        bool everyItem = std::ranges::all_of(items, [action](const ItemDescription& item) {
            return takes(action, item.ext, item.isFolder);
        });
        if (everyItem) fitting.push_back(action);
    }
    return fitting;
}

std::string encode(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (allowedInValue(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // The high four bits give the first digit and the low four the second: a space, 0x20,
            // becomes "%20". The unsigned copy matters, since a negative char would index outside
            // hex.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

std::optional<platform::Url> link(VelnaroAction action, std::string_view key,
                        std::span<const std::string> paths)
{
    std::string text = "velnaro://finder?a=";
    text += action.word();
    text += "&k=";
    text += encode(key);
    // first() requires a count within the span. Paths past the limit are dropped silently: 2,001
    // paths give 2,000 "f" values.
    auto count = std::min(paths.size(), static_cast<std::size_t>(maxFiles));
    for (const std::string& path : paths.first(count)) {
        text += "&f=";
        // Encoding also escapes "&" and "=", so a file name holding them cannot start another
        // parameter.
        text += encode(path);
    }
    return platform::Url::fromString(text);
}

}  // namespace VelnaroMenu
