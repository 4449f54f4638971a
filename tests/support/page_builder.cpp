/*
 * Assembles display lists for tests by appending records to flat arrays and handing back the index
 * of each, which later calls take as a reference. Paths, images, gradients and clips are therefore
 * made before the draws that use them. Group calls have to nest, because a stack of open boxes
 * supplies the box for masks and group ends. Building derives the lookup grid from the finished
 * ops and then hands over the list. Two ready pages use this: a small one with many record kinds
 * and odd values, and one grown to roughly a requested size.
 */
#include "page_builder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "px/codec.h"
#include "px/packed.h"
#include "px/pixels.h"
#include "px/px.h"
#include "sys/crc32.h"

namespace tessolk::test {
namespace {

using dl::NO_INDEX;
using dl::OpKind;
using dl::OpRec;

// Takes the size after an append, so it is at least 1; a size of 0 would wrap to the largest
// index.
std::uint32_t index_of(std::size_t size) { return static_cast<std::uint32_t>(size - 1); }

// Defaults for a draw that refers to no path, dash, transform or clip. Callers fill in what their
// kind needs; image_or_grad starts at 0 here, and group records replace it with NO_INDEX.
OpRec draw_record(OpKind kind, const Box& box) {
  return {.kind = static_cast<std::uint8_t>(kind),
          .style = 0,
          .param_a = 0,
          .param_b = 0,
          .path = NO_INDEX,
          .data = 0,
          .value = 1.0f,
          .dash = NO_INDEX,
          .xform = NO_INDEX,
          .clip = NO_INDEX,
          .image_or_grad = 0,
          .box = box};
}

// The index i steps in bytes, four per pixel. With seed 7 the second pixel has i = 4 and becomes
// 11, 22, 2, 255.
std::vector<std::uint8_t> pixels_for(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
  std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<std::uint8_t>(seed + i);
    rgba[i + 1] = static_cast<std::uint8_t>(seed * 3 + i / 4);
    rgba[i + 2] = static_cast<std::uint8_t>(i / 2);
    rgba[i + 3] = 255;
  }
  return rgba;
}

// Cell ranges with both ends included, so a box within one cell has x0 == x1 and y0 == y1.
struct Rect {
  std::uint32_t x0, x1, y0, y1;
};

// A box is left, top or bottom edge, right, other edge: elements 0 and 2 are measured against the
// page width, 1 and 3 against its height.
Rect rect_of(const Box& box, const std::array<float, 2>& page, std::uint32_t n) {
  return {cell_of(box[0], page[0], n), cell_of(box[2], page[0], n), cell_of(box[1], page[1], n),
          cell_of(box[3], page[1], n)};
}

}  // namespace

std::string outcome(const dl::DlResult<void>& result) { return result ? "ok" : result.error().debug_text(); }

std::uint32_t cell_of(float v, float side, std::uint32_t n) {
  float q = v / side;
  q = q * static_cast<float>(n);
  const float cell = std::floor(q);
  // Both limits are tested while the value is still a float, because converting a negative or too
  // large float to an unsigned integer is undefined. Anything off the page lands in the nearest
  // border cell.
  if (cell < 0.0f) return 0;
  if (cell >= static_cast<float>(n - 1)) return n - 1;
  return static_cast<std::uint32_t>(cell);
}

// Replaces the list's grid arrays with ones derived from its ops, so it has to run after the last
// op is added. On a 2 x 2 grid with one op over cells 0 and 1, the counts {0, 1, 1, 0, 0} become
// the starts {0, 1, 2, 2, 2}, and cell_ops holds op 0 twice.
void fill_grid(dl::DisplayList& list) {
  const std::uint32_t n = list.grid_size;
  if (n == 0) {  // no cells to list anything in
    list.cell_start.assign(1, 0);
    list.cell_ops.clear();
    return;
  }
  const std::size_t cells = std::size_t{n} * n;
  std::vector<Rect> rects;
  rects.reserve(list.ops.size());
  for (const OpRec& op : list.ops) rects.push_back(rect_of(op.box, list.page_size, n));

  // Cell c lists, in op order, every op whose rectangle holds c: count each
  // cell's ops, then place them.
  list.cell_start.assign(cells + 1, 0);
  // Counts go one slot above their cell, so that the running sum below turns them into starts with
  // slot 0 staying 0.
  for (const Rect& r : rects)
    for (std::uint32_t y = r.y0; y <= r.y1; ++y)
      for (std::uint32_t x = r.x0; x <= r.x1; ++x) ++list.cell_start[std::size_t{y} * n + x + 1];
  for (std::size_t c = 0; c < cells; ++c) list.cell_start[c + 1] += list.cell_start[c];
  list.cell_ops.assign(list.cell_start[cells], 0);
  // A write position per cell, kept apart from cell_start so that the starts survive the filling.
  // The last entry is left out because it is the end of the whole array, not a cell.
  std::vector<std::uint32_t> next(list.cell_start.begin(), list.cell_start.end() - 1);
  for (std::uint32_t op = 0; op < rects.size(); ++op) {
    const Rect& r = rects[op];
    for (std::uint32_t y = r.y0; y <= r.y1; ++y)
      for (std::uint32_t x = r.x0; x <= r.x1; ++x) list.cell_ops[next[std::size_t{y} * n + x]++] = op;
  }
}

PageBuilder::PageBuilder(float width, float height, std::uint32_t grid_size) {
  list_.page_size = {width, height};
  list_.grid_size = grid_size;
}

// Coordinates are x, y pairs, while first_point counts points, hence the halving. The number of
// coordinates is not compared with what the verbs consume, which lets tests store spare points.
std::uint32_t PageBuilder::path(std::span<const std::uint8_t> verbs, std::span<const float> coords) {
  list_.paths.push_back({.first_verb = static_cast<std::uint32_t>(list_.verbs.size()),
                         .verb_count = static_cast<std::uint32_t>(verbs.size()),
                         .first_point = static_cast<std::uint32_t>(list_.pts.size() / 2),
                         .reserved = 0});
  list_.verbs.insert(list_.verbs.end(), verbs.begin(), verbs.end());
  list_.pts.insert(list_.pts.end(), coords.begin(), coords.end());
  return index_of(list_.paths.size());
}

// Makes up the points the verbs need, k counting them across the whole path. On a 200 x 100 page
// point 4 lies at x = 80 and y = 20, since 4 * 3 leaves 2 after division by 10. Each verb must be
// a valid index into VERB_POINTS.
std::uint32_t PageBuilder::path(std::initializer_list<std::uint8_t> verbs) {
  std::vector<float> coords;
  std::uint32_t k = 0;
  for (std::uint8_t verb : verbs)
    for (std::uint8_t p = 0; p < dl::VERB_POINTS[verb]; ++p, ++k) {
      coords.push_back(list_.page_size[0] * static_cast<float>(k % 10) / 10.0f);
      coords.push_back(list_.page_size[1] * static_cast<float>((k * 3) % 10) / 10.0f);
    }
  return path(std::span(verbs.begin(), verbs.size()), coords);
}

std::uint32_t PageBuilder::xform(const std::array<float, 6>& m) {
  list_.xforms.push_back({m});
  return index_of(list_.xforms.size());
}

// The phase is stored in front of the lengths and included in the count: phase -3 with lengths 1,
// 0, 2 gives a count of 4.
std::uint32_t PageBuilder::dash(float phase, std::initializer_list<float> lengths) {
  list_.dash_ranges.push_back({.start = static_cast<std::uint32_t>(list_.dash_data.size()),
                               .count = static_cast<std::uint32_t>(lengths.size() + 1)});
  list_.dash_data.push_back(phase);
  list_.dash_data.insert(list_.dash_data.end(), lengths);
  return index_of(list_.dash_ranges.size());
}

std::uint32_t PageBuilder::clip(std::uint32_t path, std::uint32_t rule) {
  list_.clips.push_back({.path = path, .rule = rule});
  return index_of(list_.clips.size());
}

// Stores the clip indices in the order given and keeps repeats, so depth is the number of
// arguments, not of distinct clips.
std::uint32_t PageBuilder::clip_stack(std::initializer_list<std::uint32_t> clips) {
  list_.clip_stacks.push_back({.start = static_cast<std::uint32_t>(list_.clip_data.size()),
                               .depth = static_cast<std::uint32_t>(clips.size())});
  list_.clip_data.insert(list_.clip_data.end(), clips);
  return index_of(list_.clip_stacks.size());
}

std::uint32_t PageBuilder::gradient(std::uint8_t kind, const std::array<float, 6>& coords,
                                    std::initializer_list<float> offsets) {
  list_.grads.push_back({.kind = kind,
                         .flags = 0,
                         .reserved0 = 0,
                         .first_stop = static_cast<std::uint32_t>(list_.grad_stops.size()),
                         .stop_count = static_cast<std::uint32_t>(offsets.size()),
                         .reserved1 = 0,
                         .coords = coords});
  // Stop data counts up from this word, so the stops of one gradient can be told apart: three
  // stops end in 0, 1 and 2.
  std::uint32_t word = 0xFF000000;
  for (float offset : offsets) list_.grad_stops.push_back({.offset = offset, .data = word++});
  return index_of(list_.grads.size());
}

// Both gradient kinds share a record of six coordinates; a line fills four and the rest are zero.
std::uint32_t PageBuilder::linear_gradient(const Box& line, std::initializer_list<float> stop_offsets) {
  return gradient(0, {line[0], line[1], line[2], line[3], 0.0f, 0.0f}, stop_offsets);
}

std::uint32_t PageBuilder::radial_gradient(const std::array<float, 6>& circles,
                                           std::initializer_list<float> stop_offsets) {
  return gradient(1, circles, stop_offsets);
}

std::uint32_t PageBuilder::decoded_image(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
  auto decoded = std::make_shared<const px::Px>(pixels_for(width, height, seed));
  list_.images.push_back({.pixels = {px::Pixels::Px{std::move(decoded)}}, .width = width, .height = height});
  return index_of(list_.images.size());
}

std::uint32_t PageBuilder::stored_image(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
  px::PackResult packed = px::pack(pixels_for(width, height, seed), width, height);
  // Taken over the packed bytes, not the pixels, and before they are moved into the source below.
  const std::uint32_t crc = sys::Crc32::of(std::as_bytes(std::span(packed.bytes)));
  px::Packed stored(px::PackedSource{px::PackedSource::Memory{std::move(packed.bytes)}}, width, height, crc,
                    px::Encoding::Zstd, packed.channels);
  list_.images.push_back({.pixels = px::Pixels::from(std::move(stored)), .width = width, .height = height});
  return index_of(list_.images.size());
}

std::uint32_t PageBuilder::cede(const Box& zone, dl::CedeReason reason) {
  list_.cedes.push_back({.zone = zone, .reason = static_cast<std::uint16_t>(reason), .reserved0 = 0, .reserved1 = 0});
  return index_of(list_.cedes.size());
}

std::uint32_t PageBuilder::add_op(const OpRec& op) {
  list_.ops.push_back(op);
  return index_of(list_.ops.size());
}

std::uint32_t PageBuilder::path_draw(const Box& box, std::uint32_t path, OpKind kind) {
  OpRec op = draw_record(kind, box);
  op.path = path;
  return add_op(op);
}

// Three levels store param_b = 3 and param_a = 2. The test for more than one level keeps param_a
// at 0 for 0 levels, where the subtraction would wrap to 255.
std::uint32_t PageBuilder::picture(const Box& box, std::uint32_t image, std::uint8_t levels) {
  OpRec op = draw_record(OpKind::Picture, box);
  op.param_b = levels;
  op.param_a = levels > 1 ? static_cast<std::uint8_t>(levels - 1) : 0;
  op.image_or_grad = image;
  return add_op(op);
}

std::uint32_t PageBuilder::raster_pattern(const Box& box, std::uint32_t path, std::uint32_t image) {
  OpRec op = draw_record(OpKind::RasterPattern, box);
  op.path = path;
  op.image_or_grad = image;
  return add_op(op);
}

std::uint32_t PageBuilder::gradient_draw(const Box& box, std::uint32_t path, std::uint32_t gradient) {
  OpRec op = draw_record(OpKind::Gradient, box);
  op.path = path;
  op.image_or_grad = gradient;
  return add_op(op);
}

std::uint32_t PageBuilder::add_group_record(OpKind kind, const Box& box, float alpha, std::uint8_t param_a) {
  OpRec op = draw_record(kind, box);
  op.value = alpha;
  op.param_a = param_a;
  op.image_or_grad = NO_INDEX;
  return add_op(op);
}

// Remembers the box so that the mask and end records of this group repeat it without the caller
// passing it again.
std::uint32_t PageBuilder::begin_group(const Box& box, float alpha, std::uint8_t flags) {
  group_boxes_.push_back(box);
  return add_group_record(OpKind::GroupBegin, box, alpha, flags);
}

// Reads the innermost open box and leaves it on the stack, since the group goes on after its mask.
std::uint32_t PageBuilder::mask(std::uint8_t mask_kind) {
  if (group_boxes_.empty()) throw std::logic_error("mask with no open group");
  return add_group_record(OpKind::Mask, group_boxes_.back(), 1.0f, mask_kind);
}

// The box is copied before the pop, which destroys the stacked one.
std::uint32_t PageBuilder::end_group() {
  if (group_boxes_.empty()) throw std::logic_error("group end with no open group");
  const Box box = group_boxes_.back();
  group_boxes_.pop_back();
  return add_group_record(OpKind::GroupEnd, box, 1.0f, 0);
}

std::uint32_t PageBuilder::layer(std::uint8_t flags) {
  list_.oc_info.oc_groups.push_back(flags);
  return index_of(list_.oc_info.oc_groups.size());
}

std::uint32_t PageBuilder::node(std::uint32_t kind, std::uint32_t index, std::uint32_t count) {
  list_.oc_info.oc_nodes.push_back({.kind = kind, .index = index, .count = count, .reserved = 0});
  return index_of(list_.oc_info.oc_nodes.size());
}

// Children are node indices placed side by side in oc_args; the node keeps the position of the
// first and their number. An empty list gives a count of 0.
std::uint32_t PageBuilder::node_list(std::uint32_t kind, std::initializer_list<std::uint32_t> children) {
  auto& args = list_.oc_info.oc_args;
  const auto first = static_cast<std::uint32_t>(args.size());
  args.insert(args.end(), children);
  return node(kind, first, static_cast<std::uint32_t>(children.size()));
}

// Ops are counted as records, so group begins, masks and group ends inside the run count too.
std::uint32_t PageBuilder::layer_run(std::uint32_t first_op, std::uint32_t op_count, std::uint32_t node) {
  list_.oc_info.oc_runs.push_back({.first_op = first_op, .op_count = op_count, .node = node, .reserved = 0});
  return index_of(list_.oc_info.oc_runs.size());
}

// Works on a copy, so the builder keeps its list and can be extended and built again.
dl::DisplayList PageBuilder::build() const& { return PageBuilder(*this).build(); }

// Gives the builder's own list away, so the builder should not be used afterwards. An open group
// is refused because its end record would be absent from the ops.
dl::DisplayList PageBuilder::build() && {
  if (!group_boxes_.empty()) throw std::logic_error("build with a group still open");
  fill_grid(list_);
  return std::move(list_);
}

// Covers many record kinds on one small page, with edge values such as an empty path, huge
// coordinates, equal gradient offsets and a clip used twice in one stack.
dl::DisplayList rich_page() {
  PageBuilder b(200.0f, 100.0f, 8);
  const std::uint32_t p0 = b.path({0, 1, 1, 3});
  const std::uint32_t p1 = b.path({0, 2, 3});
  const std::array<float, 8> spare = {1, 1, 2, 2, 3, 3, -1e7f, 1e7f};  // one point consumed, three spare
  const std::uint32_t p2 = b.path(std::array<std::uint8_t, 1>{0}, spare);
  const std::uint32_t p3 = b.path({});
  const std::uint32_t x1 = b.xform({2, 0, 0, 2, -1e7f, 1e7f});
  b.xform();
  const std::uint32_t d0 = b.dash(0.0f, {5.0f, 5.0f});
  b.dash(-3.0f, {1.0f, 0.0f, 2.0f});
  const std::uint32_t c0 = b.clip(p0, 0);
  const std::uint32_t c1 = b.clip(p1, 1);
  b.clip_stack({c0});
  const std::uint32_t s1 = b.clip_stack({c0, c1, c0});
  const std::uint32_t g0 = b.linear_gradient({0, 0, 100, 0}, {0.0f, 0.5f, 1.0f});
  const std::uint32_t g1 = b.radial_gradient({10, 10, 0, 20, 20, 5}, {0.0f, 0.0f, 1.0f});
  const std::uint32_t i0 = b.decoded_image(3, 2, 7);
  const std::uint32_t i1 = b.stored_image(4, 4, 9);
  b.cede({10, 10, 10, 20}, dl::CedeReason::PatternStroke);
  b.cede({0, 0, 200, 100}, dl::CedeReason::ShadingUnread);

  const std::uint32_t first = b.path_draw({0, 0, 50, 50}, p0);
  b.op(first).xform = x1;
  b.op(first).dash = d0;
  b.op(first).clip = s1;
  b.op(first).style = 61;
  b.op(first).data = 0xDEADBEEF;
  b.path_draw({10, 10, 20, 20}, p1, dl::OpKind::PathDraw1);
  b.begin_group({0, 0, 150, 90}, 0.5f, 3);
  b.mask(1);
  b.picture({10, 10, 40, 40}, i0, 3);
  b.begin_group({20, 20, 100, 80});
  b.raster_pattern({25, 25, 50, 50}, p2, i1);
  b.gradient_draw({20, 20, 100, 80}, p0, g1);
  b.mask();
  b.end_group();
  b.gradient_draw({0, 0, 150, 90}, p1, g0);
  b.end_group();
  // This box lies wholly left of and above the origin, so it is clamped into cell 0. The next one
  // reaches far past the other corner and is clamped into the last cell, 63.
  b.picture({-5, -5, -1, -1}, i1);
  b.path_draw({199, 99, 1e7f, 1e7f}, p3);

  const std::uint32_t l0 = b.layer(1);
  const std::uint32_t l1 = b.layer(3);
  const std::uint32_t n0 = b.node(0);
  const std::uint32_t n1 = b.node_on(l1);
  const std::uint32_t n2 = b.node_not(n1);
  // Lists n2 twice, and n2 itself refers to n1, so repeated and nested children both occur.
  const std::uint32_t n3 = b.node_list(4, {n0, n2, n2});
  b.node_list(5, {n3, n1});
  const std::uint32_t n5 = b.node_on(l0);
  // The runs cover ops 0 to 1, 2 to 11, which is the whole outer group, and 13. Op 12, the picture
  // off the page, belongs to no run. Adding or removing a draw above shifts these numbers.
  b.layer_run(0, 2, n3);
  b.layer_run(2, 10, n1);
  b.layer_run(13, 1, n5);
  return b.build();
}

// Grows a page by repeating one draw until the estimated bytes reach min_bytes. The contents
// depend on that number alone, so equal calls give equal pages.
dl::DisplayList large_page(std::uint64_t min_bytes) {
  constexpr float SIDE = 1000.0f;
  constexpr std::uint32_t GRID = 1024;
  PageBuilder b(SIDE, SIDE, GRID);
  const std::uint32_t xform = b.xform({0.5f, 0, 0, 0.5f, 10, 10});
  const std::uint32_t dash = b.dash(0.0f, {2.0f, 1.0f});
  const std::uint32_t clip_path = b.path({0, 1, 1, 3});
  const std::uint32_t clips = b.clip_stack({b.clip(clip_path)});
  const std::uint32_t grad = b.linear_gradient({0, 0, SIDE, SIDE}, {0.0f, 1.0f});
  const std::uint32_t image = b.stored_image(16, 16);

  // One draw costs about 170 bytes: 11 points, 8 verbs, a path, an op and its
  // cells; draws run in rows over the page as text does.
  static constexpr std::array<std::uint8_t, 8> VERBS = {0, 1, 1, 2, 1, 1, 2, 3};
  // The sum is 168. For min_bytes = 1000000 the division gives 5952, and the added one makes 5953
  // draws, or 1000104 estimated bytes; it also ensures a draw when min_bytes is 0.
  constexpr std::uint64_t BYTES_PER_DRAW = 11 * 8 + 8 + 16 + 48 + 8;
  const std::uint64_t draws = min_bytes / BYTES_PER_DRAW + 1;
  // Rounding the root up gives at least as many places as draws, so each row starts on the page:
  // 5953 draws make 78 per row.
  const auto per_row = static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(draws))));
  const float step = SIDE / static_cast<float>(per_row);
  std::array<float, 22> coords{};
  std::uint32_t seed = 1;
  for (std::uint64_t k = 0; k < draws; ++k) {
    const float x = step * static_cast<float>(k % per_row);
    const float y = step * static_cast<float>(k / per_row);
    for (std::size_t c = 0; c < coords.size(); ++c) {
      // Unsigned arithmetic wraps at 32 bits, which gives a fixed pseudo-random sequence. The top
      // 24 bits fit a float exactly, and dividing by 2^24 yields a fraction from 0 to just below
      // 1, so points stay near their own step.
      seed = seed * 1664525u + 1013904223u;
      coords[c] = (c % 2 == 0 ? x : y) + step * static_cast<float>(seed >> 8) / 16777216.0f;
    }
    const std::uint32_t path = b.path(VERBS, coords);
    // Boxes half a step wide, so that most ops lie in one or two cells.
    const Box box = {x, y, x + step / 2, y + step / 2};
    // Now and then a masked group around the draw.
    const bool grouped = k % 64 == 0;
    // A group adds three records around its draw, so op indices run ahead of k and the index
    // returned by the draw call has to be used below.
    if (grouped) {
      b.begin_group(box, 0.5f);
      b.mask();
    }
    std::uint32_t op = 0;
    switch (k % 16) {
      case 5:
        op = b.gradient_draw(box, path, grad);
        break;
      case 11:
        op = b.raster_pattern(box, path, image);
        break;
      default:
        op = b.path_draw(box, path, k % 2 == 0 ? dl::OpKind::PathDraw0 : dl::OpKind::PathDraw1);
    }
    // The three periods share no factor, so the attributes occur alone and combined; k = 0 and
    // then every 105th draw have all three.
    if (k % 3 == 0) b.op(op).xform = xform;
    if (k % 7 == 0) b.op(op).dash = dash;
    if (k % 5 == 0) b.op(op).clip = clips;
    if (grouped) b.end_group();
  }
  const std::uint32_t node = b.node_on(b.layer());
  // There are at least as many ops as draws, so half the number of draws stays within the op list.
  b.layer_run(0, static_cast<std::uint32_t>(draws / 2), node);
  // The move selects the overload that hands over the list; the other would hold this large page
  // in memory twice.
  return std::move(b).build();
}

}  // namespace tessolk::test
