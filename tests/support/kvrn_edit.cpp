/*
 * Patches a written file in place, finding sections through the header's table. A section's
 * checksum is stored in that table, so it is renewed before the header's.
 */
#include "kvrn_edit.h"

#include "sys/crc32.h"

namespace tessolk::test {

void KvrnEdit::set_entry(dl::SectionId id, const dl::SectionRec& rec) {
  put(offsetof(dl::FileHeader, sections) + sizeof(dl::SectionRec) * dl::section_index(id), rec);
}

std::span<std::byte> KvrnEdit::section(dl::SectionId id) {
  const dl::SectionRec rec = entry(id);
  return std::span(bytes_).subspan(rec.offset, rec.count * rec.width);
}

void KvrnEdit::fix_header_crc() { put(dl::HEADER_CRC_AT, dl::header_crc(bytes_)); }

void KvrnEdit::fix_section_crc(dl::SectionId id) {
  dl::SectionRec rec = entry(id);
  rec.crc = sys::Crc32::of(section(id));
  set_entry(id, rec);
  fix_header_crc();
}

// Writes to element 0, so the section must not be empty.
void KvrnEdit::damage_section(dl::SectionId id) { section(id)[0] ^= std::byte{1}; }

}  // namespace tessolk::test
