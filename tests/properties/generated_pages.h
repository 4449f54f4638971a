#pragma once

// Every kind of page that the tests and benchmarks generate, the benchmarks' pages and the
// large page at about `large_bytes`.

#include <cstdint>
#include <string>
#include <vector>

#include "dl/display_list.h"

namespace tessolk::test {

struct GeneratedPage {
  std::string name;
  dl::DisplayList list;
};

std::vector<GeneratedPage> generated_pages(std::uint64_t large_bytes);

}  // namespace tessolk::test
