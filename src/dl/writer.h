#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "dl/container.h"
#include "dl/display_list.h"
#include "dl/error.h"
#include "dl/pack.h"

namespace tessolk::dl {

/// Where the serialised bytes go, in file order: a byte vector or a hasher.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::span<const std::byte> bytes) = 0;
};

/// Everything settled before the first byte is written: the stored images, their
/// rebuilt records, the layout and the finished header.
struct WritePlan {
  std::vector<PackedHandle> images;
  std::vector<ImageRec> image_recs;
  std::uint64_t image_px_len;  // all images' stored bytes
  Layout layout;
  std::array<std::byte, HEADER_LEN> header;

  /// The file's length, FileHeader::file_len.
  std::uint64_t file_len() const noexcept { return layout.end; }
};

/// Validates the list, packs its decoded images, checks every image's bytes against its
/// CRC-32 and the file against MAX_FILE_LEN, and builds the header. Fails with
/// validate()'s error, Checksum "image_px" or Limit "file", in that order.
[[nodiscard]] DlResult<WritePlan> plan_write(const DisplayList& list);

/// Writes the planned file: header, then each section after its zero gap.
void write_file(const DisplayList& list, const WritePlan& plan, ByteSink& sink);

}  // namespace tessolk::dl
