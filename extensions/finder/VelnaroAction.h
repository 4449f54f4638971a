#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

// One of the containing application's five actions. The raw value is the tag of the
// action's menu item; the word is what the action link and the menu-words file use.
class VelnaroAction {
public:
    enum Case : std::int64_t { open = 1, print = 2, toPDF = 3, toOffice = 4, actions = 5 };

    constexpr VelnaroAction(Case c) : case_(c) {}

    // The action with that raw value; none for 0, negatives and 6 and above.
    static constexpr std::optional<VelnaroAction> init(std::int64_t rawValue)
    {
        if (rawValue < open || rawValue > actions) return std::nullopt;
        return VelnaroAction(static_cast<Case>(rawValue));
    }

    // Menu order: every list of actions, and so the submenu, follows it.
    static const std::array<VelnaroAction, 5> allCases;

    constexpr std::int64_t rawValue() const { return case_; }
    std::string_view word() const;

    constexpr friend bool operator==(VelnaroAction, VelnaroAction) = default;
    constexpr friend auto operator<=>(VelnaroAction, VelnaroAction) = default;

private:
    Case case_;
};

inline constexpr std::array<VelnaroAction, 5> VelnaroAction::allCases{
    VelnaroAction::open, VelnaroAction::print, VelnaroAction::toPDF, VelnaroAction::toOffice,
    VelnaroAction::actions};
