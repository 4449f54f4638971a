#pragma once

#include "VelnaroAction.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/url.h"

// The rules that decide which actions fit a selection, and the action link that hands the
// chosen one to the containing application. Pure: nothing here reads the file system.
namespace VelnaroMenu {

// What the rules know of one selected item.
struct ItemDescription {
    std::string ext;  // path extension in its own letter case, without the dot; may be empty
    bool isFolder = false;  // a folder that is not a package
};

// Lower-case extensions without the dot, built on first use and never changed.
const std::unordered_set<std::string>& pdf();
const std::unordered_set<std::string>& openable();
const std::unordered_set<std::string>& office();

// The largest selection offered any action, and the most paths one link carries.
inline constexpr std::int64_t maxFiles = 2000;

bool takes(VelnaroAction action, std::string_view ext, bool isFolder);

// The actions every item accepts, in menu order; empty for no items or more than maxFiles.
std::vector<VelnaroAction> actions(std::span<const ItemDescription> items);

// Percent-encoding for a query value: letters, digits and "-._~/" stay, every other byte
// becomes "%" and two upper-case hex digits.
std::string encode(std::string_view text);

// velnaro://finder?a=WORD&k=KEY&f=PATH... with at most maxFiles paths; none when the URL
// parser refuses the text.
std::optional<platform::Url> link(VelnaroAction action, std::string_view key,
                        std::span<const std::string> paths);

}  // namespace VelnaroMenu
