#pragma once

// Byte edits of a written display-list file that keep every other check passing:
// after changing a field, the CRCs that cover it are fixed up again.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "dl/container.h"

namespace tessolk::test {

class KvrnEdit {
 public:
  explicit KvrnEdit(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}

  std::vector<std::byte>& bytes() { return bytes_; }
  std::span<const std::byte> view() const { return bytes_; }

  template <class T>
  T get(std::size_t offset) const {
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return value;
  }
  template <class T>
  void put(std::size_t offset, T value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
  }

  dl::FileHeader header() const { return get<dl::FileHeader>(0); }
  void set_header(const dl::FileHeader& header) { put(0, header); }
  dl::SectionRec entry(dl::SectionId id) const { return header().sections[dl::section_index(id)]; }
  void set_entry(dl::SectionId id, const dl::SectionRec& rec);

  // The section's bytes as its entry states them.
  std::span<std::byte> section(dl::SectionId id);

  // Recomputes the header CRC.
  void fix_header_crc();
  // Recomputes a section's CRC from its bytes, then the header CRC.
  void fix_section_crc(dl::SectionId id);
  // Flips one bit of a section's first byte without fixing its CRC.
  void damage_section(dl::SectionId id);

 private:
  std::vector<std::byte> bytes_;
};

}  // namespace tessolk::test
