// Writes one benchmark page with the library's writer:
//   write_bench_page geometry|images BYTES FILE
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string_view>

#include "bench_pages.h"

int main(int argc, char** argv) {
  std::uint64_t target = 0;
  // A wrong number of arguments leaves kind empty, which matches neither name and so leads to the
  // usage text.
  const std::string_view kind = argc == 4 ? argv[1] : "";
  const std::string_view size = argc == 4 ? argv[2] : "";
  if ((kind != "geometry" && kind != "images") ||
      std::from_chars(size.data(), size.data() + size.size(), target).ec != std::errc{}) {
    std::cerr << "usage: write_bench_page geometry|images BYTES FILE\n";
    return 64;
  }
  const auto list = kind == "geometry" ? tessolk::bench::geometry_page(target) : tessolk::bench::image_page(target);
  // Encoded in full before the file is opened, so a page that fails to write leaves an existing
  // file as it was.
  const auto bytes = list.to_bytes();
  if (!bytes) {
    std::cerr << "page does not write: " << bytes.error().debug_text() << "\n";
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  // Closing flushes the buffer, so the test below also sees an error that comes only then, such as
  // a full disk.
  out.close();
  if (!out) {
    std::cerr << "cannot write " << argv[3] << "\n";
    return 1;
  }
  std::uint64_t largest = 0;
  // Four bytes per pixel, whatever the channel count.
  for (const auto& image : list.images) largest = std::max<std::uint64_t>(largest, std::uint64_t{image.width} * image.height * 4);
  std::cout << "{\"bytes\":" << bytes->size() << ",\"images\":" << list.images.size()
            << ",\"largest_decoded_image\":" << largest << "}\n";
  return 0;
}
