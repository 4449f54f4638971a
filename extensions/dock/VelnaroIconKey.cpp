#include "VelnaroIconKey.hpp"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t maxKeyScalars = 40;

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool velnaroValidKey(std::string_view key) {
  // Every scalar the rule allows is ASCII, so a key that can pass has one byte per
  // scalar; any byte of a longer UTF-8 sequence fails the letter test anyway.
  if (key.empty()) return false;
  if (!isLowerLetter(key.front())) return false;
  if (key.size() > maxKeyScalars) return false;
  return std::ranges::all_of(key, [](char c) { return isLowerLetter(c) || c == '-'; });
}
