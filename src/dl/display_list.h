#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dl/error.h"
#include "dl/records.h"
#include "oc/oc_info.h"
#include "px/packed.h"
#include "px/pixels.h"

namespace tessolk::dl {

inline constexpr std::uint32_t MAX_IMAGE_SIDE = 65536;
inline constexpr std::uint64_t MAX_IMAGE_PIXELS = 0x10000000;
inline constexpr std::uint64_t MAX_TOTAL_PIXELS = 0x1C000000;

// One image of the page; width and height agree with those its pixels hold.
struct Image {
  px::Pixels pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One document page prepared for drawing: one vector per file section, each
// holding that section's records unchanged and in file order.
struct DisplayList {
  std::vector<std::uint8_t> verbs;
  std::vector<float> pts;  // x and y interleaved: twice the number of points
  std::vector<PathRec> paths;
  std::vector<OpRec> ops;
  std::vector<XformRec> xforms;
  std::vector<float> dash_data;
  std::vector<DashRangeRec> dash_ranges;
  std::vector<ClipRec> clips;
  std::vector<std::uint32_t> clip_data;
  std::vector<ClipStackRec> clip_stacks;
  std::vector<Image> images;
  std::vector<std::uint32_t> cell_start;  // grid_size^2 + 1 starts into cell_ops
  std::vector<std::uint32_t> cell_ops;
  oc::OcInfo oc_info;
  std::vector<GradRec> grads;
  std::vector<GradStopRec> grad_stops;
  std::vector<CedeRec> cedes;
  std::array<float, 2> page_size{};  // width, height
  std::uint32_t grid_size = 0;       // grid cells per side

  /// Reads and checks a display-list file, ending with validate(). Fails with the
  /// first broken container, image or validation rule, or Io / Truncated.
  [[nodiscard]] static DlResult<DisplayList> load(const std::string& path);
  /// As load(path), from bytes in memory.
  [[nodiscard]] static DlResult<DisplayList> load(std::span<const std::byte> bytes);

  /// Every semantic rule, in a fixed order; fails with the first broken one
  /// (Limit, Value or Index). Only reads.
  [[nodiscard]] DlResult<void> validate() const;

  /// The spatial grid lists exactly the ops whose boxes touch each cell. Relies
  /// on the rules validate() checks before it; fails with Index.
  [[nodiscard]] DlResult<void> check_grid() const;

  /// Decodes every stored image once; fails with Checksum "image_px" or Value
  /// "picture data" for the first image that does not decode.
  [[nodiscard]] DlResult<void> check_pictures() const;

  /// The display list in the container format; fails with validate()'s error.
  [[nodiscard]] DlResult<std::vector<std::byte>> to_bytes() const;

  /// One stored image per image, in order: stored ones shared, decoded ones packed.
  [[nodiscard]] std::vector<std::shared_ptr<const px::Packed>> packed_images() const;
};

}  // namespace tessolk::dl
