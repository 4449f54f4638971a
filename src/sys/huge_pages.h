#pragma once

#include <cstddef>
#include <vector>

namespace tessolk::sys {

// Advises the kernel to back the whole 2 MiB pages inside a large buffer that has not been
// touched yet with huge pages: a buffer filled once then takes one page fault per 2 MiB
// instead of 512, and on fresh memory the faults cost more than the filling. Only advice:
// small buffers and systems without the advice are left as they are.
void advise_huge_pages(void* untouched, std::size_t len) noexcept;

// A vector of `count` value-initialised elements, its storage advised before the first touch.
template <class T>
[[nodiscard]] std::vector<T> filled_vector(std::size_t count) {
  std::vector<T> v;
  v.reserve(count);
  advise_huge_pages(v.data(), count * sizeof(T));
  v.resize(count);
  return v;
}

}  // namespace tessolk::sys
