/*
 * Calls each page builder once, in a fixed order, and pairs its display list with a name. Only the
 * last three calls receive large_bytes; the first five take no size, so the argument does not
 * reach them.
 */
#include "generated_pages.h"

#include "bench_pages.h"
#include "image_pages.h"
#include "page_builder.h"
#include "sample_pages.h"

namespace tessolk::test {

std::vector<GeneratedPage> generated_pages(std::uint64_t large_bytes) {
  std::vector<GeneratedPage> pages;
  pages.push_back({"minimal_sample", minimal_sample()});
  pages.push_back({"rich_sample", rich_sample()});
  pages.push_back({"empty_page", empty_page()});
  pages.push_back({"page_with_images", page_with_images()});
  pages.push_back({"rich_page", rich_page()});
  pages.push_back({"large_page", large_page(large_bytes)});
  pages.push_back({"geometry_page", bench::geometry_page(large_bytes)});
  pages.push_back({"image_page", bench::image_page(large_bytes)});
  return pages;
}

}  // namespace tessolk::test
