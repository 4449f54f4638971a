#pragma once
// Bounds checked on a property list's bytes before libplist parses them. Its
// parsers recurse once per nesting level, and its binary parser copies a shared
// object at every reference to it, so hostile input could exhaust the stack or
// grow exponentially without these checks; it also asserts on a dictionary key
// that holds a NUL character.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

inline constexpr std::size_t maxPropertyListDepth = 512;
// Nodes after every reference of a binary list has been expanded.
inline constexpr std::uint64_t maxPropertyListNodes = std::uint64_t{1} << 18;

// False when the nesting is deeper than maxPropertyListDepth (a shared object
// counts at every depth it is reached), a binary list expands to more than
// maxPropertyListNodes nodes, refers to itself, has a key that is not a string
// or holds NUL, or its object table cannot be followed.
bool withinPropertyListBounds(std::span<const std::uint8_t> bytes);

}  // namespace platform
