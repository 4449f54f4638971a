// Writes the generated pages into the folder given, one file per page, as fuzz seeds; pages
// above SEED_MAX_BYTES (the large page's grid alone is 4 MiB) are left out.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "generated_pages.h"

constexpr std::size_t SEED_MAX_BYTES = 16 << 10;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_seed_pages DIR\n";
    return 64;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const auto& page : tessolk::test::generated_pages(2 << 10)) {
    const auto bytes = page.list.to_bytes();
    if (!bytes) {
      std::cerr << page.name << " does not write: " << bytes.error().debug_text() << "\n";
      return 1;
    }
    if (bytes->size() > SEED_MAX_BYTES) continue;
    std::ofstream out(dir / (page.name + ".kvrn"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out) {
      std::cerr << "cannot write " << page.name << "\n";
      return 1;
    }
    std::cout << page.name << ": " << bytes->size() << " bytes\n";
  }
  return 0;
}
