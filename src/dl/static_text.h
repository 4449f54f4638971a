#pragma once

#include <cstddef>
#include <string_view>

namespace tessolk::dl {

// A text of static lifetime: only a string literal converts to it, so an error
// that holds one never allocates and can never dangle.
class StaticText {
 public:
  template <std::size_t N>
  consteval StaticText(const char (&literal)[N]) noexcept : text_(literal, N - 1) {}

  constexpr std::string_view view() const noexcept { return text_; }
  constexpr operator std::string_view() const noexcept { return text_; }

  friend constexpr bool operator==(const StaticText& a, std::string_view b) noexcept {
    return a.text_ == b;
  }

 private:
  std::string_view text_;
};

}  // namespace tessolk::dl
