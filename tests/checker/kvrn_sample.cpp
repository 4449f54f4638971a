// Writes the sample display lists with the library's own writer:
//   kvrn_sample minimal FILE   the smallest valid page (744 bytes)
//   kvrn_sample page FILE      a page with ops of every kind, groups, layers and images
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "sample_pages.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kvrn_sample minimal|page FILE\n";
    return 64;
  }
  const std::string_view which = argv[1];
  if (which != "minimal" && which != "page") {
    std::cerr << "unknown sample: " << which << "\n";
    return 64;
  }
  auto bytes = (which == "minimal" ? tessolk::test::minimal_sample() : tessolk::test::rich_sample()).to_bytes();
  if (!bytes) {
    std::cerr << "sample does not serialise: " << bytes.error().debug_text() << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  out.close();
  if (!out) {
    std::cerr << "cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
