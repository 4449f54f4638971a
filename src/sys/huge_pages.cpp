#include "sys/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace tessolk::sys {
namespace {

constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{2} << 20;
// Below this the rounding to whole huge pages would leave little to advise.
constexpr std::size_t MIN_ADVISED = 8 * HUGE_PAGE;

}  // namespace

void advise_huge_pages(void* untouched, std::size_t len) noexcept {
#ifdef MADV_HUGEPAGE
  if (len < MIN_ADVISED) return;
  const auto start = reinterpret_cast<std::uintptr_t>(untouched);
  const std::uintptr_t first = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  const std::uintptr_t end = (start + len) & ~(HUGE_PAGE - 1);
  // A refusal changes nothing but speed.
  (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)untouched;
  (void)len;
#endif
}

}  // namespace tessolk::sys
