/*
 * Serialises a display list in two phases, so that failures come before any output. plan_write
 * validates the list, gathers the stored images, computes layout and checksums and finishes the
 * header; write_file then only copies bytes to the sink. Both take the section bytes from
 * section_bytes, in file order, and treat image_px apart because its bytes are spread over the
 * images.
 */
#include "dl/writer.h"

#include <cstring>

#include "sys/crc32.h"

namespace tessolk::dl {
namespace {

constexpr std::size_t kImagePx = section_index(SectionId::ImagePx);

// The result borrows the vector's storage, so it dangles once the vector grows or goes away.
template <class Rec>
std::span<const std::byte> bytes_of(const std::vector<Rec>& records) {
  return std::as_bytes(std::span(records));
}

// The bytes of every section but image_px, whose bytes are the images' own.
std::array<std::span<const std::byte>, SECTION_COUNT> section_bytes(const DisplayList& list,
                                                                   const std::vector<ImageRec>& image_recs) {
  // The order must match SECTIONS and the section ids, since callers pair entry j with SECTIONS[j]
  // and id j + 1. The empty entry holds the place of image_px.
  return {bytes_of(list.verbs),
          bytes_of(list.pts),
          bytes_of(list.paths),
          bytes_of(list.ops),
          bytes_of(list.xforms),
          bytes_of(list.dash_data),
          bytes_of(list.dash_ranges),
          bytes_of(list.clips),
          bytes_of(list.clip_data),
          bytes_of(list.clip_stacks),
          bytes_of(list.cell_start),
          bytes_of(list.cell_ops),
          bytes_of(image_recs),
          {},
          bytes_of(list.oc_info.oc_groups),
          bytes_of(list.oc_info.oc_nodes),
          bytes_of(list.oc_info.oc_args),
          bytes_of(list.oc_info.oc_runs),
          bytes_of(list.grads),
          bytes_of(list.grad_stops),
          bytes_of(list.cedes)};
}

std::span<const std::byte> stored_bytes(const px::Packed& packed) { return std::as_bytes(packed.bytes()); }

}  // namespace

DlResult<WritePlan> plan_write(const DisplayList& list) {
  if (auto valid = list.validate(); !valid) return std::unexpected(std::move(valid.error()));
  WritePlan plan{list.packed_images(), {}, 0, {}, {}};

  // Every image's bytes are checked before the size limit.
  sys::Crc32 image_px_crc;
  plan.image_recs.reserve(plan.images.size());
  for (const PackedHandle& packed : plan.images) {
    const std::span<const std::byte> bytes = stored_bytes(*packed);
    // Compares the stored bytes with the CRC they carry, so bytes that have changed since then are
    // not written out under a matching record.
    if (sys::Crc32::of(bytes) != packed->crc()) return std::unexpected(DlError::checksum("image_px"));
    image_px_crc.update(bytes);
    // image_px_len is still the total of the images before this one, which makes it this image's
    // offset: images of 100 and 50 bytes get offsets 0 and 100.
    plan.image_recs.push_back(ImageRec{packed->width(), packed->height(), static_cast<std::uint8_t>(packed->encoding()),
                                       packed->channels(), 0, packed->crc(), plan.image_px_len, bytes.size()});
    plan.image_px_len += bytes.size();
  }

  // Taken only now because the spans view image_recs, which must be complete and must not grow
  // afterwards.
  const auto sections = section_bytes(list, plan.image_recs);
  std::array<std::uint64_t, SECTION_COUNT> counts{};
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) counts[j] = sections[j].size() / SECTIONS[j].width;
  // The empty placeholder counted as 0, so the real byte total replaces it before the layout is
  // computed.
  counts[kImagePx] = plan.image_px_len;
  const std::optional<Layout> lay = layout(counts);
  if (!lay || lay->end > MAX_FILE_LEN) return std::unexpected(DlError::limit("file"));
  plan.layout = *lay;

  FileHeader header{};
  header.magic = MAGIC;
  header.version = VERSION;
  header.header_len = HEADER_LEN;
  header.flags = list.oc_info.unresolved ? FLAG_UNRESOLVED : 0;
  header.section_count = SECTION_COUNT;
  header.file_len = plan.layout.end;
  header.page_width = list.page_size[0];
  header.page_height = list.page_size[1];
  header.grid_size = list.grid_size;
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) {
    // The image_px checksum was accumulated image by image above, which equals one CRC over the
    // joined bytes.
    const std::uint32_t crc = j == kImagePx ? image_px_crc.value() : sys::Crc32::of(sections[j]);
    header.sections[j] = SectionRec{static_cast<std::uint32_t>(j + 1), SECTIONS[j].width, counts[j],
                                    plan.layout.offsets[j], crc, 0};
  }
  std::memcpy(plan.header.data(), &header, HEADER_LEN);
  // Computed from the copied header once its other fields are set, then stored into it at
  // HEADER_CRC_AT.
  const std::uint32_t crc = header_crc(plan.header);
  std::memcpy(plan.header.data() + HEADER_CRC_AT, &crc, sizeof crc);
  return plan;
}

// The list must be unchanged since plan_write, because the plan's offsets, counts and checksums
// were derived from it.
void write_file(const DisplayList& list, const WritePlan& plan, ByteSink& sink) {
  static constexpr std::array<std::byte, 8> kZeros{};
  const auto sections = section_bytes(list, plan.image_recs);
  sink.write(plan.header);
  std::uint64_t position = HEADER_LEN;
  for (std::size_t j = 0; j < SECTION_COUNT; ++j) {
    const std::uint64_t offset = plan.layout.offsets[j];
    // Fills the gap up to the section's offset. It relies on the layout keeping offsets in
    // ascending order with gaps of at most the eight bytes in kZeros.
    sink.write(std::span(kZeros).first(static_cast<std::size_t>(offset - position)));
    if (j == kImagePx) {
      for (const PackedHandle& packed : plan.images) sink.write(stored_bytes(*packed));
    } else {
      sink.write(sections[j]);
    }
    position = offset + (j == kImagePx ? plan.image_px_len : sections[j].size());
  }
}

}  // namespace tessolk::dl
