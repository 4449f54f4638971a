/*
 * Builds display lists of about a requested size for the checker's benchmarks. Each page function
 * turns its byte target into a number of draws, sizes the grid from that, and stores the shared
 * transform, dash, clips, image and gradients first, because the draws added later refer to them
 * by number. The draws fill a near-square layout of rows, and the groups around them and the layer
 * runs over them follow from the same count. One generator with a fixed start runs through each
 * page, so the order of the calls decides its contents.
 */
#include "bench_pages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "image_pages.h"
#include "page_builder.h"
#include "px/pixels.h"
#include "px/px.h"

namespace tessolk::bench {
namespace {

using test::Box;
using test::PageBuilder;

constexpr float SIDE = 1000.0f;
constexpr std::uint64_t MAX_GRID = 1024;
constexpr std::uint32_t LAYERS = 64;
constexpr std::uint64_t MAX_GRADIENTS = 256;
constexpr std::uint64_t MAX_CEDES = 65536;
constexpr std::uint64_t OPS_PER_RUN = 4096;
constexpr std::uint64_t OPS_PER_GROUP = 50000;
// One draw: 11 points, 8 verbs, a path, an op and about two grid cells.
constexpr std::uint64_t BYTES_PER_DRAW = 11 * 8 + 8 + 16 + 48 + 8;

struct Random {
  std::uint32_t state = 1;
  std::uint32_t next() {
    // Wraps modulo 2^32 by unsigned arithmetic. The low bits of such a generator repeat after
    // short cycles, so eight are dropped and 24 returned.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // A float holds 24 bits exactly, so the result stays below 1: the largest is 16777215 /
  // 16777216.
  float unit() { return static_cast<float>(next()) / 16777216.0f; }
};

struct Shared {
  std::uint32_t xform;
  std::uint32_t dash;
  std::uint32_t clips;
  std::uint32_t image;
  std::uint32_t gradients;
};

Shared shared_records(PageBuilder& b, std::uint32_t gradients) {
  Shared s{};
  s.gradients = gradients;
  s.xform = b.xform({0.5f, 0, 0, 0.5f, 10, 10});
  s.dash = b.dash(0.5f, {2.0f, 1.0f, 0.5f, 1.0f});
  s.clips = b.clip_stack({b.clip(b.path({0, 1, 1, 3})), b.clip(b.path({0, 2, 2, 3}), 1)});
  s.image = b.stored_image(16, 16);
  // add_draws picks gradients by the numbers 0 to gradients - 1, so these must be the first
  // gradients the builder gets.
  for (std::uint32_t g = 0; g < gradients; ++g) {
    const float t = static_cast<float>(g) / static_cast<float>(gradients);
    if (g % 2 == 0) {
      b.linear_gradient({0, t * SIDE, SIDE, SIDE - t * SIDE}, {0.0f, 0.25f, 0.5f, 1.0f});
    } else {
      b.radial_gradient({SIDE / 2, SIDE / 2, 0, SIDE / 2, SIDE / 2, t * SIDE}, {0.0f, 0.3f, 0.3f, 0.9f, 1.0f});
    }
  }
  return s;
}

// Layers with conditions of every node kind; returns the nodes that runs refer to.
std::vector<std::uint32_t> layer_nodes(PageBuilder& b) {
  std::vector<std::uint32_t> nodes;
  for (std::uint32_t l = 0; l < LAYERS; ++l) {
    const std::uint32_t on = b.node_on(b.layer(static_cast<std::uint8_t>(l % 4)));
    nodes.push_back(on);
    if (l % 4 == 1) nodes.push_back(b.node_not(on));
    // The third node from the end is the node_not of two layers before: at l = 7 ten nodes exist,
    // and index 7 is the one made for layer 5. In all, the 64 layers give 64 + 16 + 8 = 88 nodes.
    if (l % 8 == 7) nodes.push_back(b.node_list(4 + (l / 8) % 2, {on, nodes[nodes.size() - 3]}));
  }
  return nodes;
}

// The page's layout of `draws` draws in rows, as text runs.
struct Rows {
  std::uint64_t per_row;
  float step;
};

Rows rows_for(std::uint64_t draws) {
  // Rounding up makes per_row squared at least draws, so the rows fit on the page: 1000 draws give
  // 32 per row and a step of 31.25. draws must be at least 1, or the step divides by zero.
  const auto per_row = static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(draws))));
  return {per_row, SIDE / static_cast<float>(per_row)};
}

// A grid whose cells are about two draws wide.
std::uint32_t grid_for(std::uint64_t draws) {
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(rows_for(draws).per_row / 2, 1, MAX_GRID));
}

std::uint32_t gradients_for(std::uint64_t draws) {
  // At least 1, because add_draws takes a remainder by this count; the cap is reached at 16384
  // draws.
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(draws / 64, 1, MAX_GRADIENTS));
}

// Draws in rows over the page, in groups over the rows they cover, with a layer run over
// each stretch of ops. `draws` is the number of path, gradient and pattern draws.
void add_draws(PageBuilder& b, const Shared& s, std::uint64_t draws, Random& random) {
  const std::vector<std::uint32_t> nodes = layer_nodes(b);
  static constexpr std::array<std::uint8_t, 8> VERBS = {0, 1, 1, 2, 1, 1, 2, 3};
  const auto [per_row, step] = rows_for(draws);
  // The same float steps as the draws' boxes, so that each draw lies inside its group.
  const auto row_top = [&](std::uint64_t row) { return step * static_cast<float>(row); };
  const auto row_bottom = [&](std::uint64_t row) { return std::min(row_top(row) + step, SIDE); };
  std::array<float, 22> coords{};
  const std::uint64_t first_op = b.list().ops.size();
  for (std::uint64_t k = 0; k < draws; ++k) {
    if (k % OPS_PER_GROUP == 0) {
      if (k != 0) b.end_group();
      // With 120000 draws there are 347 per row, so the second group holds draws 50000 to 99999
      // and spans rows 144 to 288; it shares row 144 with the group before.
      const std::uint64_t last = std::min(draws, k + OPS_PER_GROUP) - 1;
      b.begin_group({0, row_top(k / per_row), SIDE, row_bottom(last / per_row)}, 0.5f + 0.5f * random.unit(),
                    static_cast<std::uint8_t>(k % 4));
      if (k % (2 * OPS_PER_GROUP) == 0) b.mask(static_cast<std::uint8_t>(k / OPS_PER_GROUP % 2));
    }
    const float x = step * static_cast<float>(k % per_row);
    const float y = row_top(k / per_row);
    for (std::size_t c = 0; c < coords.size(); ++c) coords[c] = (c % 2 == 0 ? x : y) + step * random.unit();
    const std::uint32_t path = b.path(VERBS, coords);
    const Box box = {x, y, std::min(x + step, SIDE), row_bottom(k / per_row)};
    std::uint32_t op = 0;
    // Of every 16 draws two use a gradient, one the pattern and 13 a plain path. Draws 5 and 13 of
    // a sixteen share a gradient, and the next sixteen moves on to the next one.
    switch (k % 16) {
      case 5:
      case 13:
        op = b.gradient_draw(box, path, static_cast<std::uint32_t>(k / 16 % s.gradients));
        break;
      case 11:
        op = b.raster_pattern(box, path, s.image);
        break;
      default:
        op = b.path_draw(box, path, k % 2 == 0 ? dl::OpKind::PathDraw0 : dl::OpKind::PathDraw1);
    }
    b.op(op).value = 0.25f + random.unit();
    // 3, 7, 5 and the 16 of the switch share no factor, so every mix of kind and records turns up
    // within 1680 draws.
    if (k % 3 == 0) b.op(op).xform = s.xform;
    if (k % 7 == 0) b.op(op).dash = s.dash;
    if (k % 5 == 0) b.op(op).clip = s.clips;
  }
  if (draws != 0) b.end_group();
  const std::uint64_t last_op = b.list().ops.size();
  for (std::uint64_t at = first_op, r = 0; at < last_op; at += OPS_PER_RUN, ++r) {
    // The last run is cut to what is left: 10000 ops give runs of 4096, 4096 and 1808.
    const auto count = static_cast<std::uint32_t>(std::min(OPS_PER_RUN, last_op - at));
    b.layer_run(static_cast<std::uint32_t>(at), count, nodes[r % nodes.size()]);
  }
}

void add_cedes(PageBuilder& b, std::uint64_t count, Random& random) {
  for (std::uint64_t c = 0; c < count; ++c) {
    const float x = SIDE * random.unit();
    const float y = SIDE * random.unit();
    b.cede({x, y, std::min(SIDE, x + 20 * random.unit()), std::min(SIDE, y + 20 * random.unit())},
           static_cast<dl::CedeReason>(c % 17));
  }
}

// Photo-like RGBA8: smooth light over the picture, larger shapes, and five bits of sensor
// noise; `channels` 1 makes it grey and opaque, 3 opaque.
std::vector<std::uint8_t> photo_pixels(std::uint32_t width, std::uint32_t height, std::uint8_t channels,
                                       Random& random) {
  std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
  const float fx = 6.2831853f / static_cast<float>(width);
  const float fy = 6.2831853f / static_cast<float>(height);
  std::uint8_t* p = rgba.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    const float sy = std::sin(static_cast<float>(y) * fy * 1.5f);
    for (std::uint32_t x = 0; x < width; ++x, p += 4) {
      const float light = 96.0f + 64.0f * std::sin(static_cast<float>(x) * fx) * sy;
      const std::uint32_t noise = random.next();
      // Lies from 32 to 208: light is 32 to 160 and the squares add up to 48. With noise of at
      // most 31 no channel passes 255, and 200 - base / 2 stays above 0, which matters because
      // base is unsigned.
      const auto base = static_cast<int>(light) + ((x / 64 + y / 64) % 5) * 12;
      const auto r = static_cast<std::uint8_t>(base + (noise & 31));
      p[0] = r;
      p[1] = channels == 1 ? r : static_cast<std::uint8_t>(base / 2 + 40 + ((noise >> 5) & 31));
      p[2] = channels == 1 ? r : static_cast<std::uint8_t>(200 - base / 2 + ((noise >> 10) & 31));
      // Runs from 128 to at most 254, so a four-channel picture has no fully opaque pixel.
      p[3] = channels == 4 ? static_cast<std::uint8_t>(128 + (x * 127) / width) : 255;
    }
  }
  return rgba;
}

struct ImageSpec {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t channels;
};

// Sizes of a 1 GiB page; smaller pages scale the sides down.
constexpr std::array<ImageSpec, 6> IMAGE_SPECS{{
    {6000, 4000, 3},
    {4096, 4096, 4},
    {2048, 1536, 1},
    {8192, 4096, 3},
    {1920, 1080, 4},
    {3000, 3000, 1},
}};

std::uint32_t scaled(std::uint32_t side, double scale) {
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(side * scale));
}

}  // namespace

dl::DisplayList geometry_page(std::uint64_t target_bytes) {
  // The added 1 keeps draws above 0, as rows_for needs. At 168 bytes per draw, 1 MiB gives 6242
  // draws.
  const std::uint64_t draws = target_bytes / BYTES_PER_DRAW + 1;
  PageBuilder b(SIDE, SIDE, grid_for(draws));
  Random random;
  const Shared s = shared_records(b, gradients_for(draws));
  add_draws(b, s, draws, random);
  add_cedes(b, std::min(MAX_CEDES, target_bytes / (64 * BYTES_PER_DRAW) + 1), random);
  return std::move(b).build();
}

dl::DisplayList image_page(std::uint64_t target_bytes) {
  const std::uint64_t draws = target_bytes / 2 / BYTES_PER_DRAW + 1;
  PageBuilder b(SIDE, SIDE, grid_for(draws));
  Random random;
  const Shared s = shared_records(b, gradients_for(draws));
  // Applied to both sides, so the root makes the area follow the target: 256 MiB gives 0.5, and
  // 6000 x 4000 becomes 3000 x 2000.
  const double scale = std::min(1.0, std::sqrt(static_cast<double>(target_bytes) / (1u << 30)));

  // Zstd at level 1 stores such pixels in about 0.6 of their bytes: images of target_bytes
  // decoded, at one byte per channel, make up about half the page.
  std::uint64_t image_bytes = 0;
  // Each image adds at least one byte, as scaled never returns 0, so the loop ends; the last image
  // may overshoot the target.
  for (std::size_t i = 0; image_bytes < target_bytes; ++i) {
    const ImageSpec& spec = IMAGE_SPECS[i % IMAGE_SPECS.size()];
    const std::uint32_t w = scaled(spec.width, scale);
    const std::uint32_t h = scaled(spec.height, scale);
    auto decoded = std::make_shared<const px::Px>(photo_pixels(w, h, spec.channels, random));
    b.list().images.push_back({.pixels = {px::Pixels::Px{std::move(decoded)}}, .width = w, .height = h});
    image_bytes += std::uint64_t{w} * h * spec.channels;
  }
  for (std::uint8_t r = 0; r < 3; ++r) b.list().images.push_back(test::raw_image(scaled(512, scale), scaled(384, scale), r));

  const auto images = static_cast<std::uint32_t>(b.list().images.size());
  for (std::uint32_t i = 0; i < images; ++i) {
    const float x = SIDE * static_cast<float>(i) / static_cast<float>(images);
    b.picture({x, x, std::min(SIDE, x + 100), std::min(SIDE, x + 100)}, i);
  }
  add_draws(b, s, draws, random);
  add_cedes(b, std::min(MAX_CEDES, target_bytes / (128 * BYTES_PER_DRAW) + 1), random);
  return std::move(b).build();
}

}  // namespace tessolk::bench
