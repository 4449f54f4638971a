#pragma once

#include <array>
#include <cstddef>
#include <limits>

namespace tessolk::dl::validation {

using Box = std::array<float, 4>;  // x0, y0, x1, y1

// Every comparison with a NaN fails, so a NaN on either side is never contained.
inline bool contains(const Box& outer, const Box& inner) noexcept {
  const bool left = inner[0] >= outer[0], top = inner[1] >= outer[1];
  const bool right = inner[2] <= outer[2], bottom = inner[3] <= outer[3];
  return left & top & right & bottom;
}

// As floats: 0.0 equals -0.0.
inline bool same_box(const Box& a, const Box& b) noexcept {
  const bool x0 = a[0] == b[0], y0 = a[1] == b[1], x1 = a[2] == b[2], y1 = a[3] == b[3];
  return x0 & y0 & x1 & y1;
}

// The open transparency groups, innermost last. The depth limit keeps it in place.
class GroupStack {
 public:
  static constexpr std::size_t MAX_DEPTH = 16;

  struct Group {
    Box box;
    bool masked;
  };

  bool empty() const noexcept { return size_ == 0; }
  bool full() const noexcept { return size_ == MAX_DEPTH; }
  Group& innermost() noexcept { return groups_[size_ - 1]; }
  const Group& innermost() const noexcept { return groups_[size_ - 1]; }

  // The box a draw must lie within: the innermost group's, or one that holds
  // every finite box when no group is open.
  const Box& bound() const noexcept { return empty() ? UNBOUNDED : groups_[size_ - 1].box; }

  void push(const Box& box) noexcept { groups_[size_++] = {box, false}; }
  void pop() noexcept { --size_; }

 private:
  static constexpr float INF = std::numeric_limits<float>::infinity();
  static constexpr Box UNBOUNDED = {-INF, -INF, INF, INF};

  std::array<Group, MAX_DEPTH> groups_{};
  std::size_t size_ = 0;
};

}  // namespace tessolk::dl::validation
