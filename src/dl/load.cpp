/*
 * Builds a display list from a file or from bytes in memory through one shared path. A source is
 * wrapped in a Reader, the header is settled first, and its section table then steers a single
 * forward pass that fills the list section by section. The first failure ends the load and is
 * passed up unchanged, so a partly filled list does not reach the caller. Validation runs last, on
 * the complete list, after the source and reader are gone.
 */
#include <utility>

#include "dl/container.h"
#include "dl/display_list.h"
#include "dl/file_source.h"
#include "dl/load_header.h"
#include "dl/load_images.h"
#include "dl/memory_source.h"
#include "dl/reader.h"

namespace tessolk::dl {
namespace {

// Reads section `id` as stated by its header entry into `records`.
template <class Rec>
DlResult<void> read_into(std::vector<Rec>& records, Reader& stream, const FileHeader& header, SectionId id) {
  // The offset, count and checksum come from the file's own table, which load_header has already
  // held against the layout; the name only labels errors.
  const SectionRec& entry = header.sections[section_index(id)];
  auto read = read_section<Rec>(stream, entry.offset, entry.count, entry.crc, section_def(id).name);
  if (!read) return std::unexpected(std::move(read.error()));
  // The vector is replaced only on success, so a failed section leaves the one in `records` as it
  // was.
  records = std::move(*read);
  return {};
}

// Sections 1 to 13 in file order; image_recs goes to `image_recs`, the rest into the list.
DlResult<void> read_sections_before_images(DisplayList& list, std::vector<ImageRec>& image_recs, Reader& stream,
                                           const FileHeader& header) {
  using enum SectionId;
  DlResult<void> ok;
  // The stream moves forward only, so these calls must keep the order of the sections in the file.
  // Swapping two of them would ask for an offset already passed.
  if (ok = read_into(list.verbs, stream, header, Verbs); !ok) return ok;
  if (ok = read_into(list.pts, stream, header, Pts); !ok) return ok;
  if (ok = read_into(list.paths, stream, header, Paths); !ok) return ok;
  if (ok = read_into(list.ops, stream, header, Ops); !ok) return ok;
  if (ok = read_into(list.xforms, stream, header, Xforms); !ok) return ok;
  if (ok = read_into(list.dash_data, stream, header, DashData); !ok) return ok;
  if (ok = read_into(list.dash_ranges, stream, header, DashRanges); !ok) return ok;
  if (ok = read_into(list.clips, stream, header, Clips); !ok) return ok;
  if (ok = read_into(list.clip_data, stream, header, ClipData); !ok) return ok;
  if (ok = read_into(list.clip_stacks, stream, header, ClipStacks); !ok) return ok;
  if (ok = read_into(list.cell_start, stream, header, CellStart); !ok) return ok;
  if (ok = read_into(list.cell_ops, stream, header, CellOps); !ok) return ok;
  // The image records describe the bytes of the next section, so they are kept apart from the list
  // and handed to read_image_sections.
  return read_into(image_recs, stream, header, ImageRecs);
}

// Sections 15 to 21 in file order; the end of cedes is the end of the file.
DlResult<void> read_sections_after_images(DisplayList& list, Reader& stream, const FileHeader& header) {
  using enum SectionId;
  DlResult<void> ok;
  if (ok = read_into(list.oc_info.oc_groups, stream, header, OcGroups); !ok) return ok;
  if (ok = read_into(list.oc_info.oc_nodes, stream, header, OcNodes); !ok) return ok;
  if (ok = read_into(list.oc_info.oc_args, stream, header, OcArgs); !ok) return ok;
  if (ok = read_into(list.oc_info.oc_runs, stream, header, OcRuns); !ok) return ok;
  if (ok = read_into(list.grads, stream, header, Grads); !ok) return ok;
  if (ok = read_into(list.grad_stops, stream, header, GradStops); !ok) return ok;
  return read_into(list.cedes, stream, header, Cedes);
}

// The image records, then the image bytes.
DlResult<void> read_image_sections(DisplayList& list, std::span<const ImageRec> image_recs, Reader& stream,
                                   const FileHeader& header) {
  const SectionRec& image_px = header.sections[section_index(SectionId::ImagePx)];
  // The records are checked against the stated byte count first, because read_images allocates one
  // buffer per record from the length it gives.
  if (auto records = check_image_records(image_recs, image_px.count); !records) return records;
  // The image bytes do not go through read_into, so the stream has to be brought to the section's
  // offset here.
  if (auto gap = skip_gap(stream, image_px.offset); !gap) return gap;
  auto images = read_images(stream, image_recs, image_px.crc);
  if (!images) return std::unexpected(std::move(images.error()));
  list.images = std::move(*images);
  return {};
}

// Everything up to validation: the header, then the 21 sections in one forward pass.
DlResult<DisplayList> read_display_list(ByteSource& source) {
  // The length is taken once, when the source is opened; it alone bounds what is read.
  const std::uint64_t length = source.length();
  Reader stream(source);
  auto header = load_header(stream, length);
  if (!header) return std::unexpected(std::move(header.error()));

  DisplayList list;
  list.page_size = {header->page_width, header->page_height};
  // load_header has already accepted this size and matched the cell_start count to it; whether the
  // grid entries fit the ops is left to validate().
  list.grid_size = header->grid_size;
  {
    // This scope frees the raw image records before the later sections are read; only the images
    // built from them stay.
    std::vector<ImageRec> image_recs;
    if (auto ok = read_sections_before_images(list, image_recs, stream, *header); !ok) {
      return std::unexpected(std::move(ok.error()));
    }
    if (auto ok = read_image_sections(list, image_recs, stream, *header); !ok) {
      return std::unexpected(std::move(ok.error()));
    }
  }
  if (auto ok = read_sections_after_images(list, stream, *header); !ok) return std::unexpected(std::move(ok.error()));
  list.oc_info.unresolved = header->flags == FLAG_UNRESOLVED;
  return list;
}

// The last step, once the file is closed and the reader's buffer released.
DlResult<DisplayList> validated(DlResult<DisplayList> list) {
  // A read error goes through untouched, and validate() sees only a list that was read to the end.
  if (!list) return list;
  if (auto valid = list->validate(); !valid) return std::unexpected(std::move(valid.error()));
  return list;
}

}  // namespace

DlResult<DisplayList> DisplayList::load(const std::string& path) {
  // The lambda sets the lifetimes: the source and the Reader inside read_display_list are
  // destroyed when it returns, before validated() starts. Validating inside it would keep the file
  // open and the buffer allocated meanwhile.
  auto read = [&]() -> DlResult<DisplayList> {
    auto file = FileSource::open(path);
    if (!file) return std::unexpected(io_err(file.error()));
    return read_display_list(*file);
  };
  return validated(read());
}

DlResult<DisplayList> DisplayList::load(std::span<const std::byte> bytes) {
  // The bytes need to stay alive only during this call, as the source that refers to them ends
  // with the lambda.
  auto read = [&] {
    MemorySource source(bytes);
    return read_display_list(source);
  };
  return validated(read());
}

}  // namespace tessolk::dl
