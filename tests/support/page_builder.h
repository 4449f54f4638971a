#pragma once

// Builds valid display lists in memory, for tests, benchmarks and fuzz seeds.
//
// Records are added one at a time and each add returns the new record's index.
// Ops get a box in page units; groups nest through begin_group / mask /
// end_group, which reuse the open group's box as the rules require. build()
// hands out the display list with its spatial grid computed from the grid's
// plain definition: each cell lists, in increasing order, every op whose box
// covers it. That computation shares no code with DisplayList::check_grid.
//
// Records can be changed after they were added through list(), for example to
// break one rule; fill_grid() recomputes the grid of a changed list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "dl/display_list.h"
#include "dl/records.h"

namespace tessolk::test {

using Box = std::array<float, 4>;  // x0, y0, x1, y1

class PageBuilder {
 public:
  explicit PageBuilder(float width = 100.0f, float height = 100.0f, std::uint32_t grid_size = 4);

  // A path of the given verbs over `coords` (x, y pairs): the verbs' points come
  // first, any further pairs stay unused with the path.
  std::uint32_t path(std::span<const std::uint8_t> verbs, std::span<const float> coords);
  // A path of the given verbs over generated points inside the page.
  std::uint32_t path(std::initializer_list<std::uint8_t> verbs = {0, 1, 2, 3});

  std::uint32_t xform(const std::array<float, 6>& m = {1, 0, 0, 1, 0, 0});
  std::uint32_t dash(float phase, std::initializer_list<float> lengths);
  std::uint32_t clip(std::uint32_t path, std::uint32_t rule = 0);
  std::uint32_t clip_stack(std::initializer_list<std::uint32_t> clips);
  // Kind 0: from (x0, y0) to (x1, y1); kind 1: two circles (x, y, radius).
  std::uint32_t linear_gradient(const Box& line, std::initializer_list<float> stop_offsets);
  std::uint32_t radial_gradient(const std::array<float, 6>& circles, std::initializer_list<float> stop_offsets);
  // Images with distinct pixels per seed: decoded (Pixels::Px) or stored in
  // zstd form (Pixels::Packed).
  std::uint32_t decoded_image(std::uint32_t width, std::uint32_t height, std::uint8_t seed = 0);
  std::uint32_t stored_image(std::uint32_t width, std::uint32_t height, std::uint8_t seed = 0);
  std::uint32_t cede(const Box& zone, dl::CedeReason reason);

  // Draws, with stroke width 1 and no transform, dash or clip; set those through
  // op(i). Inside a group the box must lie within the group's box.
  std::uint32_t path_draw(const Box& box, std::uint32_t path, dl::OpKind kind = dl::OpKind::PathDraw0);
  // levels 0 or 1: a plain picture; 2 to 16: levels with density 1.
  std::uint32_t picture(const Box& box, std::uint32_t image, std::uint8_t levels = 0);
  std::uint32_t raster_pattern(const Box& box, std::uint32_t path, std::uint32_t image);
  std::uint32_t gradient_draw(const Box& box, std::uint32_t path, std::uint32_t gradient);
  // Group records: a mask and an end take the innermost open group's box.
  std::uint32_t begin_group(const Box& box, float alpha = 1.0f, std::uint8_t flags = 0);
  std::uint32_t mask(std::uint8_t mask_kind = 0);
  std::uint32_t end_group();
  std::size_t open_groups() const { return group_boxes_.size(); }

  // Layers and their visibility conditions.
  std::uint32_t layer(std::uint8_t flags = 0);
  std::uint32_t node(std::uint32_t kind, std::uint32_t index = 0, std::uint32_t count = 0);
  std::uint32_t node_on(std::uint32_t layer) { return node(2, layer); }
  std::uint32_t node_not(std::uint32_t child) { return node(3, child); }
  // Kind 4 or 5 over the given earlier nodes.
  std::uint32_t node_list(std::uint32_t kind, std::initializer_list<std::uint32_t> children);
  std::uint32_t layer_run(std::uint32_t first_op, std::uint32_t op_count, std::uint32_t node);
  void set_unresolved(bool unresolved) { list_.oc_info.unresolved = unresolved; }

  dl::OpRec& op(std::uint32_t index) { return list_.ops[index]; }
  dl::DisplayList& list() { return list_; }

  // The display list with its grid; every group must be closed. The rvalue
  // form hands over the records instead of copying them.
  dl::DisplayList build() const&;
  dl::DisplayList build() &&;

 private:
  std::uint32_t gradient(std::uint8_t kind, const std::array<float, 6>& coords, std::initializer_list<float> offsets);
  std::uint32_t add_op(const dl::OpRec& op);
  std::uint32_t add_group_record(dl::OpKind kind, const Box& box, float alpha, std::uint8_t param_a);

  dl::DisplayList list_;
  std::vector<Box> group_boxes_;
};

// "ok", or the error's debug form such as Value("page size"): one string that
// names both the kind and the detail, for comparing in tables.
std::string outcome(const dl::DlResult<void>& result);

// The grid column or row of coordinate v on an axis of length `side`, n cells.
std::uint32_t cell_of(float v, float side, std::uint32_t n);

// Recomputes cell_start and cell_ops from the ops' boxes and the page size.
void fill_grid(dl::DisplayList& list);

// A valid page that uses every kind of record: draws of each kind with
// transforms, dashes and clips, nested groups with masks, layers with runs,
// gradients of both kinds, stored and decoded images, ceded zones.
dl::DisplayList rich_page();

// A valid page of about `min_bytes` of records, mostly points, paths and
// draws, spread over a 1024 x 1024 grid; for benchmarks.
dl::DisplayList large_page(std::uint64_t min_bytes);

}  // namespace tessolk::test
