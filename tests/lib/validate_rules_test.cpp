// Steps 1 to 15 of validation: each row breaks one rule of a valid page.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "dl/display_list.h"
#include "page_builder.h"
#include "px/packed.h"
#include "px/pixels.h"

namespace tessolk::test {
namespace {

using dl::DisplayList;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
// The next float after 1e7 is 10000001, because floats of that size are 1 apart.
const float ABOVE_MAX_COORD = std::nextafter(1e7f, INF);

// `change` breaks the page in place; `expected` is the one error that validation should then
// return.
struct Row {
  const char* name;
  std::function<void(DisplayList&)> change;
  std::string expected;  // "ok" or the error's debug form
};

// Used by GoogleTest as the end of the test's name, hence names like minus_inf with no dash or
// space.
std::string row_name(const testing::TestParamInfo<Row>& info) { return info.param.name; }

// An image whose stored pixels only claim a size; validation never decodes.
dl::Image sized_image(std::uint32_t width, std::uint32_t height, std::uint32_t stored_width,
                      std::uint32_t stored_height) {
  // The packed source holds no bytes, so an image of 2^28 pixels costs no memory. The record's own
  // size is passed separately from the stored one, which lets a row make the two disagree.
  px::Packed stored(px::PackedSource{}, stored_width, stored_height, 0, px::Encoding::Raw, 4);
  return {.pixels = px::Pixels::from(std::move(stored)), .width = width, .height = height};
}

// Rows that move the page or the grid recompute the grid so that only the
// row's rule is at stake. rich_page's records: paths 0 to 3 (path 3 has no verbs), dash ranges 0 and 1,
// gradients 0 (kind 0) and 1 (kind 1), image 0 decoded and 1 stored, ceded
// zones 0 and 1.
class ValidateRule : public testing::TestWithParam<Row> {};

// Unlike the op tests, this does not rebuild the grid after the change, so a row that alters the
// page size or grid and expects "ok" has to call fill_grid itself.
TEST_P(ValidateRule, ReportsTheBrokenRule) {
  DisplayList page = rich_page();
  ASSERT_EQ(outcome(page.validate()), "ok");
  GetParam().change(page);
  EXPECT_EQ(outcome(page.validate()), GetParam().expected);
}

// Page sides must be above zero and at most 1e6. Both zeros fail, as -0.0 is equal to 0. The grid
// runs from 1 to 1024; rows that expect an error leave the cells as they are, because size and
// grid are tested before them.
INSTANTIATE_TEST_SUITE_P(PageAndGrid, ValidateRule, testing::Values(
    Row{"width_max",
        [](DisplayList& d) {
          // The limit itself passes; the next float, 1000000.0625, is refused in width_above_max.
          d.page_size[0] = 1e6f;
          fill_grid(d);
        },
        "ok"},
    Row{"height_subnormal",
        [](DisplayList& d) {
          // The smallest positive float is still above zero, so subnormal sides are allowed.
          d.page_size[1] = std::numeric_limits<float>::denorm_min();
          fill_grid(d);
        },
        "ok"},
    Row{"width_zero", [](DisplayList& d) { d.page_size[0] = 0.0f; }, R"(Value("page size"))"},
    Row{"width_minus_zero", [](DisplayList& d) { d.page_size[0] = -0.0f; }, R"(Value("page size"))"},
    Row{"width_negative", [](DisplayList& d) { d.page_size[0] = -1.0f; }, R"(Value("page size"))"},
    Row{"width_above_max", [](DisplayList& d) { d.page_size[0] = std::nextafter(1e6f, INF); }, R"(Value("page size"))"},
    Row{"height_nan", [](DisplayList& d) { d.page_size[1] = NaN; }, R"(Value("page size"))"},
    Row{"height_inf", [](DisplayList& d) { d.page_size[1] = INF; }, R"(Value("page size"))"},
    Row{"grid_max",
        [](DisplayList& d) {
          // The largest grid needs 1024 * 1024 + 1 = 0x100001 entries in cell_start, which is also
          // the most that vector may hold.
          d.grid_size = 1024;
          fill_grid(d);
        },
        "ok"},
    Row{"grid_zero", [](DisplayList& d) { d.grid_size = 0; }, R"(Value("grid"))"},
    Row{"grid_above_max", [](DisplayList& d) { d.grid_size = 1025; }, R"(Value("grid"))"}),
    row_name);

// Vectors whose limits cost little memory to pass.
INSTANTIATE_TEST_SUITE_P(Counts, ValidateRule, testing::Values(
    Row{"dash_data", [](DisplayList& d) { d.dash_data.resize(0x400001); }, R"(Limit("dash_data"))"},
    Row{"dash_ranges", [](DisplayList& d) { d.dash_ranges.resize(0x100001); }, R"(Limit("dash_ranges"))"},
    Row{"first_in_order_wins",
        [](DisplayList& d) {
          // Both vectors are one past their limits. The report names dash_ranges although cedes
          // was enlarged first, so the order is the validator's own.
          d.cedes.resize(0x10001);
          d.dash_ranges.resize(0x100001);
        },
        R"(Limit("dash_ranges"))"},
    Row{"cell_start", [](DisplayList& d) { d.cell_start.resize(0x100002); }, R"(Limit("cell_start"))"},
    Row{"images_as_images", [](DisplayList& d) { d.images.resize(0x10001); }, R"(Limit("images"))"},
    Row{"grads", [](DisplayList& d) { d.grads.resize(0x100001); }, R"(Limit("grads"))"},
    Row{"cedes", [](DisplayList& d) { d.cedes.resize(0x10001); }, R"(Limit("cedes"))"}),
    row_name);

// A side may be 1 to 65536 and one image at most 65536 * 4096 = 268435456 pixels; one row more,
// 4097, is too many. After the limits, a stored image must match its record's size and a decoded
// one must have the length that size asks for.
INSTANTIATE_TEST_SUITE_P(Images, ValidateRule, testing::Values(
    Row{"largest_image", [](DisplayList& d) { d.images.push_back(sized_image(65536, 4096, 65536, 4096)); }, "ok"},
    Row{"width_zero", [](DisplayList& d) { d.images[1].width = 0; }, R"(Limit("image side"))"},
    Row{"height_above_max", [](DisplayList& d) { d.images[1].height = 65537; }, R"(Limit("image side"))"},
    Row{"pixels",
        [](DisplayList& d) { d.images.push_back(sized_image(65536, 4097, 65536, 4097)); },
        R"(Limit("image pixels"))"},
    Row{"pixels_in_total",
        [](DisplayList& d) {
          // Together these have 268435456 + 201326592 = 469762048 pixels on top of rich_page's
          // own. Each passes the limit for one image, so only the sum is at fault.
          d.images.push_back(sized_image(65536, 4096, 65536, 4096));
          d.images.push_back(sized_image(65536, 3072, 1, 1));  // crosses the total: reported before its size
        },
        R"(Limit("image pixels in total"))"},
    Row{"stored_size_differs", [](DisplayList& d) { d.images.push_back(sized_image(4, 4, 4, 5)); },
        R"(Index("image record"))"},
    Row{"decoded_length_differs", [](DisplayList& d) { d.images[0].height = 3; }, R"(Index("image data length"))"},
    Row{"empty_handle", [](DisplayList& d) { d.images[0].pixels = {}; }, R"(Index("image data length"))"}),
    row_name);

// Coordinates lie flat in pts, two to a point, and must be finite and within 1e7 either way.
INSTANTIATE_TEST_SUITE_P(Points, ValidateRule, testing::Values(
    Row{"coord_bounds",
        [](DisplayList& d) {
          // The limits themselves pass, and so does a negative zero.
          d.pts[0] = 1e7f;
          d.pts[1] = -1e7f;
          d.pts[2] = -0.0f;
        },
        "ok"},
    Row{"odd_count_before_values",
        [](DisplayList& d) {
          // The count becomes odd and the first value is NaN; the count is tested before any value
          // is looked at.
          d.pts[0] = NaN;
          d.pts.push_back(0.0f);
        },
        R"(Index("odd number of point coordinates"))"},
    Row{"nan", [](DisplayList& d) { d.pts[5] = NaN; }, R"(Value("point coordinate"))"},
    Row{"minus_inf", [](DisplayList& d) { d.pts.back() = -INF; }, R"(Value("point coordinate"))"},
    Row{"above_max", [](DisplayList& d) { d.pts[0] = ABOVE_MAX_COORD; }, R"(Value("point coordinate"))"},
    Row{"below_min", [](DisplayList& d) { d.pts[3] = -ABOVE_MAX_COORD; }, R"(Value("point coordinate"))"}),
    row_name);

// Paths must cover the verb vector in order without a gap, so each first_verb is where the path
// before it ended. Their first points may not go down, and the points up to the next path's first
// one must be enough for the verbs. Verb codes are 0 to 3.
INSTANTIATE_TEST_SUITE_P(Paths, ValidateRule, testing::Values(
    Row{"verb_code", [](DisplayList& d) { d.verbs[1] = 4; }, R"(Value("path verb"))"},
    Row{"padding", [](DisplayList& d) { d.paths[2].reserved = 1; }, R"(Value("path padding"))"},
    Row{"verb_gap", [](DisplayList& d) { d.paths[1].first_verb += 1; }, R"(Index("path verbs not back to back"))"},
    Row{"verbs_past_end", [](DisplayList& d) { d.paths[3].verb_count = 1; }, R"(Index("path verbs"))"},
    Row{"next_path_starts_lower", [](DisplayList& d) { d.paths[2].first_point = 2; }, R"(Index("path points"))"},
    Row{"last_path_past_points", [](DisplayList& d) { d.paths[3].first_point = 12; }, R"(Index("path points"))"},
    Row{"reads_past_points", [](DisplayList& d) { d.verbs[3] = 2; }, R"(Index("path reads past its points"))"},
    Row{"empty_path_before_spare_points",
        [](DisplayList& d) {
          // Path 4 starts at verb 8, where the verbs end, and has none of its own, so nothing
          // reads the point added behind it. Leftover points are allowed; leftover verbs are not.
          d.paths.push_back({.first_verb = 8, .verb_count = 0, .first_point = 11, .reserved = 0});
          d.pts.insert(d.pts.end(), {1.0f, 2.0f});
        },
        "ok"},
    Row{"verbs_outside_paths", [](DisplayList& d) { d.verbs.push_back(3); }, R"(Index("verbs outside any path"))"},
    Row{"verbs_with_no_paths",
        [](DisplayList& d) {
          // With no paths left, the verbs have no owner. The clip tables go too, since clips refer
          // to paths.
          d.paths.clear();
          d.clips.clear();
          d.clip_data.clear();
          d.clip_stacks.clear();
        },
        R"(Index("verbs outside any path"))"}),
    row_name);

// All six entries follow the rule for coordinates, the first ones as much as the offsets at the
// end.
INSTANTIATE_TEST_SUITE_P(Transforms, ValidateRule, testing::Values(
    Row{"nan", [](DisplayList& d) { d.xforms[1].m[5] = NaN; }, R"(Value("transform"))"},
    Row{"above_max", [](DisplayList& d) { d.xforms[0].m[0] = ABOVE_MAX_COORD; }, R"(Value("transform"))"}),
    row_name);

// A range is a phase followed by its lengths, so count runs from 2 to 65: one phase and 1 to 64
// lengths. The phase may be negative, a length may not, and the lengths must add up to at least
// 0.01. In start_wraps, a 32-bit sum would come out small, as 0xFFFFFFFF + 3 = 2 does, and pass
// for a range inside the data.
INSTANTIATE_TEST_SUITE_P(Dashes, ValidateRule, testing::Values(
    Row{"longest",
        [](DisplayList& d) {
          // The start is read before the resize, so the new range covers exactly the 65 values
          // added.
          d.dash_ranges.push_back({.start = static_cast<std::uint32_t>(d.dash_data.size()), .count = 65});
          d.dash_data.resize(d.dash_data.size() + 65, 1.0f);
        },
        "ok"},
    Row{"bounds",
        [](DisplayList& d) {
          // The phase at its lower limit, a length of negative zero, and a sum that is exactly the
          // smallest allowed.
          d.dash_data[0] = -1e7f;
          d.dash_data[1] = -0.0f;
          d.dash_data[2] = 0.01f;
        },
        "ok"},
    Row{"count_one", [](DisplayList& d) { d.dash_ranges[0].count = 1; }, R"(Limit("dash pattern length"))"},
    Row{"count_66", [](DisplayList& d) { d.dash_ranges[1].count = 66; }, R"(Limit("dash pattern length"))"},
    Row{"past_data", [](DisplayList& d) { d.dash_ranges[1].start = 4; }, R"(Index("dash range"))"},
    Row{"start_wraps", [](DisplayList& d) { d.dash_ranges[0].start = 0xFFFFFFFF; }, R"(Index("dash range"))"},
    Row{"phase_inf", [](DisplayList& d) { d.dash_data[3] = INF; }, R"(Value("dash phase"))"},
    Row{"phase_above_max", [](DisplayList& d) { d.dash_data[0] = ABOVE_MAX_COORD; }, R"(Value("dash phase"))"},
    Row{"length_negative", [](DisplayList& d) { d.dash_data[5] = -1.0f; }, R"(Value("dash length"))"},
    Row{"length_nan", [](DisplayList& d) { d.dash_data[1] = NaN; }, R"(Value("dash length"))"},
    Row{"length_above_max", [](DisplayList& d) { d.dash_data[6] = ABOVE_MAX_COORD; }, R"(Value("dash length"))"},
    Row{"all_zero",
        [](DisplayList& d) {
          // Zero lengths pass one by one, but a pattern made of nothing else has no length to
          // advance by.
          d.dash_data[1] = 0.0f;
          d.dash_data[2] = -0.0f;
        },
        R"(Value("dash pattern too short"))"},
    Row{"just_short",
        [](DisplayList& d) {
          // One float below 0.01, to show where the limit on the sum lies.
          d.dash_data[1] = std::nextafter(0.01f, 0.0f);
          d.dash_data[2] = 0.0f;
        },
        R"(Value("dash pattern too short"))"}),
    row_name);

// A stack is a run of 1 to 64 entries in clip_data, each an index into clips, and each clip names
// a path. The bad indices are the first ones past the end: path 4 of four and clip 2 of two.
INSTANTIATE_TEST_SUITE_P(Clips, ValidateRule, testing::Values(
    Row{"deepest",
        [](DisplayList& d) {
          // Sixty-four entries that all name clip 1: the depth counts entries, and repeats are
          // allowed.
          d.clip_stacks.push_back({.start = static_cast<std::uint32_t>(d.clip_data.size()), .depth = 64});
          d.clip_data.resize(d.clip_data.size() + 64, 1);
        },
        "ok"},
    Row{"path", [](DisplayList& d) { d.clips[1].path = 4; }, R"(Index("clip path"))"},
    Row{"rule", [](DisplayList& d) { d.clips[0].rule = 2; }, R"(Value("clip rule"))"},
    Row{"stack_entry", [](DisplayList& d) { d.clip_data[2] = 2; }, R"(Index("clip stack entry"))"},
    Row{"depth_zero", [](DisplayList& d) { d.clip_stacks[0].depth = 0; }, R"(Limit("clip depth"))"},
    Row{"depth_65", [](DisplayList& d) { d.clip_stacks[1].depth = 65; }, R"(Limit("clip depth"))"},
    Row{"stack_past_data", [](DisplayList& d) { d.clip_stacks[1].start = 2; }, R"(Index("clip stack"))"}),
    row_name);

// Kind 0 must have zero in coordinates 4 and 5, while kind 1 keeps radii in 2 and 5 that may not
// be negative. A gradient has 1 to 1024 stops, whose offsets stay within 0 to 1 and do not
// decrease. The stops of gradient 1 begin at index 3, so first_stop_negative breaks the lower
// bound and not the order.
INSTANTIATE_TEST_SUITE_P(Gradients, ValidateRule, testing::Values(
    Row{"bounds",
        [](DisplayList& d) {
          // Negative zero passes as a radius, as the zero kind 0 requires and as an offset. Flags
          // of 3 set both allowed bits.
          d.grads[1].coords[2] = -0.0f;
          d.grads[0].coords[4] = -0.0f;
          d.grads[1].flags = 3;
          d.grad_stops[0].offset = -0.0f;
        },
        "ok"},
    Row{"kind", [](DisplayList& d) { d.grads[0].kind = 2; }, R"(Value("gradient"))"},
    Row{"flags", [](DisplayList& d) { d.grads[1].flags = 4; }, R"(Value("gradient"))"},
    Row{"reserved0", [](DisplayList& d) { d.grads[0].reserved0 = 1; }, R"(Value("gradient"))"},
    Row{"reserved1", [](DisplayList& d) { d.grads[1].reserved1 = 1; }, R"(Value("gradient"))"},
    Row{"coordinate", [](DisplayList& d) { d.grads[1].coords[3] = NaN; }, R"(Value("gradient coordinate"))"},
    Row{"radius", [](DisplayList& d) { d.grads[1].coords[2] = -1.0f; }, R"(Value("gradient radius"))"},
    Row{"second_radius", [](DisplayList& d) { d.grads[1].coords[5] = -1.0f; }, R"(Value("gradient radius"))"},
    Row{"kind0_coord4", [](DisplayList& d) { d.grads[0].coords[4] = 5.0f; }, R"(Value("gradient"))"},
    Row{"kind0_coord5", [](DisplayList& d) { d.grads[0].coords[5] = -1.0f; }, R"(Value("gradient"))"},
    Row{"stops_zero", [](DisplayList& d) { d.grads[0].stop_count = 0; }, R"(Limit("gradient stops"))"},
    Row{"stops_1025", [](DisplayList& d) { d.grads[1].stop_count = 1025; }, R"(Limit("gradient stops"))"},
    Row{"stops_past_end", [](DisplayList& d) { d.grads[1].first_stop = 4; }, R"(Index("gradient stops"))"},
    Row{"stop_decreases", [](DisplayList& d) { d.grad_stops[2].offset = 0.4f; }, R"(Value("gradient stop"))"},
    Row{"first_stop_negative", [](DisplayList& d) { d.grad_stops[3].offset = -0.25f; }, R"(Value("gradient stop"))"},
    Row{"stop_above_one", [](DisplayList& d) { d.grad_stops[5].offset = 1.5f; }, R"(Value("gradient stop"))"},
    Row{"stop_nan", [](DisplayList& d) { d.grad_stops[2].offset = NaN; }, R"(Value("gradient stop"))"}),
    row_name);

// Reasons run from 0 to 16 and both reserved fields must be 0. A zone is left, top, right, bottom:
// x_reversed pulls the right edge in front of the left, and y_reversed pushes the top below the
// bottom.
INSTANTIATE_TEST_SUITE_P(Cedes, ValidateRule, testing::Values(
    Row{"last_reason", [](DisplayList& d) { d.cedes[0].reason = 16; }, "ok"},
    Row{"reason", [](DisplayList& d) { d.cedes[0].reason = 17; }, R"(Value("ceded zone"))"},
    Row{"reserved0", [](DisplayList& d) { d.cedes[1].reserved0 = 1; }, R"(Value("ceded zone"))"},
    Row{"reserved1", [](DisplayList& d) { d.cedes[1].reserved1 = 1; }, R"(Value("ceded zone"))"},
    Row{"coordinate", [](DisplayList& d) { d.cedes[0].zone[1] = NaN; }, R"(Value("ceded zone"))"},
    Row{"x_reversed", [](DisplayList& d) { d.cedes[0].zone[2] = 9.0f; }, R"(Value("ceded zone"))"},
    Row{"y_reversed", [](DisplayList& d) { d.cedes[1].zone[1] = 101.0f; }, R"(Value("ceded zone"))"}),
    row_name);

}  // namespace
}  // namespace tessolk::test

namespace tessolk::test {
namespace {

// Paths of every length up to 40 verbs, of every code, ending anywhere in the
// verb vector: exactly enough points pass, one fewer fails.
TEST(ValidatePathPoints, EveryLengthAndPosition) {
  // Gives 41 lengths, 4 starting codes and 3 trailing sizes, 492 pages in all.
  for (std::uint32_t length = 0; length <= 40; ++length)
    for (std::uint8_t fill = 0; fill <= 3; ++fill) {
      std::vector<std::uint8_t> verbs;
      std::uint32_t points = 0;
      for (std::uint32_t k = 0; k < length; ++k) {
        // 7 leaves 3 when divided by 4, so the codes count down in a circle: from fill 0 they go
        // 0, 3, 2, 1, 0. The fill moves the start, so each code also comes last in some path.
        const auto verb = static_cast<std::uint8_t>((k * 7 + fill) % 4);
        verbs.push_back(verb);
        points += dl::VERB_POINTS[verb];
      }
      for (std::uint32_t trailing : {0u, 3u, 9u}) {  // verbs of a further path after this one
        PageBuilder b;
        b.path(verbs, std::vector<float>(2 * points, 1.0f));
        // Verb 3 takes no points, so this path can have any number of them and still be valid
        // without coordinates.
        b.path(std::vector<std::uint8_t>(trailing, 3), {});
        DisplayList page = b.build();
        ASSERT_EQ(outcome(page.validate()), "ok") << length << ", " << int{fill} << ", " << trailing;
        // A path that reads no points has none to lose, and first_point - 1 would wrap around from
        // 0.
        if (points == 0) continue;
        // Path 0 may read up to path 1's first point, so moving that back by one leaves it a point
        // short. The last coordinate pair goes too, which keeps path 1 starting right at the end
        // of the points.
        page.paths[1].first_point -= 1;
        page.pts.resize(page.pts.size() - 2);
        EXPECT_EQ(outcome(page.validate()), R"(Index("path reads past its points"))") << length << ", " << int{fill};
      }
    }
}

}  // namespace
}  // namespace tessolk::test
