// The op records and their group nesting: each row breaks one test of one
// record of a valid page.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "dl/display_list.h"
#include "page_builder.h"

namespace tessolk::test {
namespace {

using dl::DisplayList;
using dl::NO_INDEX;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// One case: `change` edits a fresh rich_page in place, and `expected` is compared with the text of
// the first error that validation returns.
struct Row {
  const char* name;
  std::function<void(DisplayList&)> change;
  std::string expected;  // "ok" or the error's debug form
};

// GoogleTest builds the test's name from this, so names hold only letters, digits and underscores
// and must not repeat within a suite.
std::string row_name(const testing::TestParamInfo<Row>& info) { return info.param.name; }

// rich_page's ops: 0 and 1 path draws (0 with transform, dash and clip, style
// 61), 2 group begin {0,0,150,90} with 3 its mask, 4 a three-level picture,
// 5 nested group begin {20,20,100,80}, 6 raster pattern, 7 gradient draw on
// the nested group's edges, 8 its mask, 9 its end, 10 gradient draw, 11 the
// outer end, 12 a plain picture outside the page, 13 a draw of an empty path.
class ValidateOp : public testing::TestWithParam<Row> {};

// The untouched page must pass first; otherwise an error after the change could come from the page
// itself and not from the row.
TEST_P(ValidateOp, ReportsTheBrokenTest) {
  DisplayList page = rich_page();
  ASSERT_EQ(outcome(page.validate()), "ok");
  GetParam().change(page);
  fill_grid(page);  // boxes may move; keep the grid out of the way
  EXPECT_EQ(outcome(page.validate()), GetParam().expected);
}

// Style 61 is binary 111101, the low six bits without bit 1. It passes, while 2 and 63 (bit 1 set)
// and 64 (bit 6) fail. For draws other than pictures the two params stop at 2.
INSTANTIATE_TEST_SUITE_P(KindAndStyle, ValidateOp, testing::Values(
    Row{"kind_8", [](DisplayList& d) { d.ops[1].kind = 8; }, R"(Value("draw kind or style"))"},
    Row{"style_bit_1", [](DisplayList& d) { d.ops[1].style = 2; }, R"(Value("draw kind or style"))"},
    Row{"style_63", [](DisplayList& d) { d.ops[0].style = 63; }, R"(Value("draw kind or style"))"},
    Row{"style_64", [](DisplayList& d) { d.ops[2].style = 64; }, R"(Value("draw kind or style"))"},
    Row{"params_of_path_draw", [](DisplayList& d) { d.ops[0].param_a = 3; }, R"(Value("draw kind or style"))"},
    Row{"params_of_gradient", [](DisplayList& d) { d.ops[7].param_b = 3; }, R"(Value("draw kind or style"))"},
    Row{"params_at_most_2",
        [](DisplayList& d) {
          // The largest params on a raster pattern, and on a group begin the largest style, 61.
          d.ops[6].param_a = 2;
          d.ops[6].param_b = 2;
          d.ops[2].style = 61;
        },
        "ok"}),
    row_name);

// Inside a group the containment test comes first, and a NaN edge fails it too, so the same NaN is
// reported as a draw outside its group for op 6 but as a bad draw box for op 12. Index rows use
// the first value past the table: path 4 of four, image 2 of two.
INSTANTIATE_TEST_SUITE_P(Draws, ValidateOp, testing::Values(
    Row{"outside_group", [](DisplayList& d) { d.ops[6].box[2] = 100.5f; }, R"(Index("draw outside its group"))"},
    Row{"nan_inside_group", [](DisplayList& d) { d.ops[6].box[0] = NaN; }, R"(Index("draw outside its group"))"},
    Row{"nan_outside_groups", [](DisplayList& d) { d.ops[12].box[0] = NaN; }, R"(Value("draw box"))"},
    Row{"containment_before_params",
        [](DisplayList& d) {
          // The bottom edge passes the outer group's 90 and param_a is out of range as well; the
          // containment error is the one reported.
          d.ops[10].box[3] = 91.0f;
          d.ops[10].param_a = 7;
        },
        R"(Index("draw outside its group"))"},
    Row{"reversed_box", [](DisplayList& d) { d.ops[13].box[0] = 1e7f + 1e3f; }, R"(Value("draw box"))"},
    Row{"path_none", [](DisplayList& d) { d.ops[1].path = NO_INDEX; }, R"(Index("draw path"))"},
    Row{"path_past_end", [](DisplayList& d) { d.ops[6].path = 4; }, R"(Index("draw path"))"},
    Row{"raster_image", [](DisplayList& d) { d.ops[6].image_or_grad = 2; }, R"(Index("draw image"))"},
    Row{"gradient", [](DisplayList& d) { d.ops[10].image_or_grad = 2; }, R"(Index("draw gradient"))"},
    Row{"gradient_before_path",
        [](DisplayList& d) {
          // Both indices are bad, and the gradient is looked at before the path.
          d.ops[7].image_or_grad = 2;
          d.ops[7].path = NO_INDEX;
        },
        R"(Index("draw gradient"))"},
    Row{"transform", [](DisplayList& d) { d.ops[0].xform = 2; }, R"(Index("draw transform"))"},
    Row{"dash", [](DisplayList& d) { d.ops[1].dash = 2; }, R"(Index("draw dash"))"},
    Row{"clip", [](DisplayList& d) { d.ops[13].clip = 2; }, R"(Index("draw clip"))"},
    Row{"width_negative", [](DisplayList& d) { d.ops[1].value = -1.0f; }, R"(Value("stroke width"))"},
    Row{"width_nan", [](DisplayList& d) { d.ops[12].value = NaN; }, R"(Value("stroke width"))"},
    Row{"width_bounds",
        [](DisplayList& d) {
          // Values at the edge of what passes: the widest stroke, and -0.0, which is not less than
          // zero.
          d.ops[0].value = 1e7f;
          d.ops[1].value = -0.0f;
          d.ops[6].box = {20, 20, 100, 80};  // touches every edge of its group
          // A path draw is accepted with all bits set in data or in image_or_grad.
          d.ops[0].data = 0xFFFFFFFF;
          d.ops[1].image_or_grad = 0xFFFFFFFF;
        },
        "ok"}),
    row_name);

// param_b is the number of levels, at most 16, and param_a the level drawn, counted from 0. Op 4
// has three levels, so level 3 is one too many. From two levels up, value is a density that must
// be above zero, which rules out -0.0 and NaN.
INSTANTIATE_TEST_SUITE_P(Pictures, ValidateOp, testing::Values(
    Row{"level_of_one", [](DisplayList& d) { d.ops[12].param_b = 1; d.ops[12].param_a = 1; }, R"(Value("picture level"))"},
    Row{"levels_17", [](DisplayList& d) { d.ops[4].param_b = 17; }, R"(Value("picture level"))"},
    Row{"level_past_count", [](DisplayList& d) { d.ops[4].param_a = 3; }, R"(Value("picture level"))"},
    Row{"density_zero", [](DisplayList& d) { d.ops[4].value = 0.0f; }, R"(Value("picture density"))"},
    Row{"density_minus_zero", [](DisplayList& d) { d.ops[4].value = -0.0f; }, R"(Value("picture density"))"},
    Row{"density_nan", [](DisplayList& d) { d.ops[4].value = NaN; }, R"(Value("picture density"))"},
    Row{"image", [](DisplayList& d) { d.ops[12].image_or_grad = 2; }, R"(Index("draw image"))"},
    Row{"bounds",
        [](DisplayList& d) {
          // Sixteen levels with the last one, 15, drawn.
          d.ops[4].param_b = 16;
          d.ops[4].param_a = 15;
          d.ops[12].param_b = 1;
          d.ops[12].value = 0.0f;  // no density below two levels
          // A picture's path is not looked up, so an index far past the table passes.
          d.ops[12].path = 12345;
        },
        "ok"}),
    row_name);

// Begin, mask and end records must leave path, transform, dash and clip at NO_INDEX; index 0 is
// refused although that record exists. Their value is an alpha from 0 to 1. A mask or an end
// belongs to the innermost open group and must repeat its box exactly, which is how the rows that
// copy an outer group's record into the nested one fail.
INSTANTIATE_TEST_SUITE_P(GroupRecords, ValidateOp, testing::Values(
    Row{"marker_path", [](DisplayList& d) { d.ops[2].path = 0; }, R"(Value("group marker"))"},
    Row{"marker_transform", [](DisplayList& d) { d.ops[3].xform = 0; }, R"(Value("group marker"))"},
    Row{"marker_dash", [](DisplayList& d) { d.ops[9].dash = 0; }, R"(Value("group marker"))"},
    Row{"marker_clip", [](DisplayList& d) { d.ops[5].clip = 0; }, R"(Value("group marker"))"},
    Row{"marker_param_b", [](DisplayList& d) { d.ops[11].param_b = 1; }, R"(Value("group marker"))"},
    Row{"alpha_above_one", [](DisplayList& d) { d.ops[2].value = 1.5f; }, R"(Value("group alpha"))"},
    Row{"alpha_nan", [](DisplayList& d) { d.ops[8].value = NaN; }, R"(Value("group alpha"))"},
    Row{"alpha_bounds",
        [](DisplayList& d) {
          // Both ends of the alpha range, with -0.0 counting as zero, spread over two begins and
          // an end.
          d.ops[2].value = 0.0f;
          d.ops[5].value = -0.0f;
          d.ops[9].value = 1.0f;
        },
        "ok"},
    Row{"box_before_containment", [](DisplayList& d) { d.ops[5].box[1] = NaN; }, R"(Value("draw box"))"},
    Row{"group_flags", [](DisplayList& d) { d.ops[5].param_a = 4; }, R"(Value("group flags"))"},
    Row{"group_outside_group", [](DisplayList& d) { d.ops[5].box[0] = -0.5f; }, R"(Index("group outside its group"))"},
    Row{"group_equal_to_parent",
        [](DisplayList& d) {
          // Begin, mask and end of the nested group move together, since boxes that differ would
          // be an error of their own. A group as large as its parent still counts as inside it.
          for (int k : {5, 8, 9}) d.ops[k].box = {0, 0, 150, 90};
        },
        "ok"},
    Row{"mask_kind", [](DisplayList& d) { d.ops[3].param_a = 2; }, R"(Value("mask kind"))"},
    Row{"mask_style", [](DisplayList& d) { d.ops[8].style = 4; }, R"(Value("mask kind"))"},
    Row{"mask_style_one", [](DisplayList& d) { d.ops[8].style = 1; }, "ok"},
    Row{"mask_box", [](DisplayList& d) { d.ops[3].box[3] = 89.0f; }, R"(Index("mask outside a group"))"},
    Row{"mask_twice", [](DisplayList& d) { d.ops[4] = d.ops[3]; }, R"(Index("mask outside a group"))"},
    Row{"mask_of_outer_while_nested_open", [](DisplayList& d) { d.ops[6] = d.ops[3]; },
        R"(Index("mask outside a group"))"},
    Row{"mask_without_group", [](DisplayList& d) { d.ops[12] = d.ops[3]; }, R"(Index("mask outside a group"))"},
    Row{"end_param_a", [](DisplayList& d) { d.ops[11].param_a = 1; }, R"(Value("group end"))"},
    Row{"end_style", [](DisplayList& d) { d.ops[9].style = 4; }, R"(Value("group end"))"},
    Row{"end_box", [](DisplayList& d) { d.ops[11].box[2] = 149.0f; }, R"(Index("group end"))"},
    Row{"end_of_outer_while_nested_open", [](DisplayList& d) { d.ops[7] = d.ops[11]; }, R"(Index("group end"))"},
    Row{"end_without_group", [](DisplayList& d) { d.ops[13] = d.ops[11]; }, R"(Index("group end"))"},
    Row{"not_closed",
        [](DisplayList& d) {
          // Ops 0 to 10 stay. The nested group ended at op 9, so the outer one is left open.
          d.ops.resize(11);  // drops the outer end and the draws after it
          d.oc_info.oc_runs.pop_back();
        },
        R"(Index("group not closed"))"}),
    row_name);

// Nested groups, each within the one before, and their ends.
DisplayList nested_groups(int depth) {
  // Group k covers {k, k, 100 - k, 100 - k}. Even the seventeenth, {16, 16, 84, 84}, is a proper
  // box inside its parent, so depth is the one thing that can be wrong.
  PageBuilder b;
  const std::uint32_t path = b.path();
  for (int k = 0; k < depth; ++k) {
    const auto inset = static_cast<float>(k);
    b.begin_group({inset, inset, 100 - inset, 100 - inset});
    // Groups 0, 3, 6 and so on get a mask, so masked and unmasked groups mix within one nest.
    if (k % 3 == 0) b.mask();
    b.path_draw({inset, inset, 100 - inset, 100 - inset}, path);
  }
  while (b.open_groups() > 0) b.end_group();
  return b.build();
}

TEST(ValidateGroups, SixteenNestedGroupsPass) { EXPECT_EQ(outcome(nested_groups(16).validate()), "ok"); }

// One level past the limit of 16, reported as a limit and not as a bad index.
TEST(ValidateGroups, SeventeenthNestedGroupFails) {
  EXPECT_EQ(outcome(nested_groups(17).validate()), R"(Limit("group depth"))");
}

// Forty groups in a row are more than the 16 that may be open at once, so each end has to give its
// level back. Each group also takes a mask of its own, which fails if the mark of the last one's
// mask is kept.
TEST(ValidateGroups, SiblingGroupsReuseTheDepth) {
  PageBuilder b;
  for (int k = 0; k < 40; ++k) {
    b.begin_group({0, 0, 10, 10});
    b.mask();
    b.end_group();
  }
  EXPECT_EQ(outcome(b.build().validate()), "ok");
}

// With no op records there is no group left open at the end.
TEST(ValidateGroups, NoOpsPass) {
  PageBuilder b(10, 10, 1);
  EXPECT_EQ(outcome(b.build().validate()), "ok");
}

}  // namespace
}  // namespace tessolk::test
