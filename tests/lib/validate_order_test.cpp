// Which fault a display list reports when it holds several: the earliest step's.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dl/display_list.h"
#include "page_builder.h"

namespace tessolk::test {
namespace {

using dl::DisplayList;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A change that breaks one step, and the error text that step gives for it.
struct Fault {
  std::function<void(DisplayList&)> apply;
  std::string reported;
};

// One fault per step of rich_page, in step order; any two can be applied together.
const std::vector<Fault>& faults_in_step_order() {
  // Built once and shared by both tests that walk it. The position in the list is the order of the
  // checks, so a new validation step needs its entry at the matching place.
  static const std::vector<Fault> faults = {
      {[](DisplayList& d) { d.page_size[0] = 0.0f; }, R"(Value("page size"))"},
      {[](DisplayList& d) { d.grid_size = 0; }, R"(Value("grid"))"},
      {[](DisplayList& d) { d.cedes.resize(0x10001); }, R"(Limit("cedes"))"},
      {[](DisplayList& d) { d.images[0].width = 0; }, R"(Limit("image side"))"},
      {[](DisplayList& d) { d.pts[3] = NaN; }, R"(Value("point coordinate"))"},
      {[](DisplayList& d) { d.verbs[0] = 9; }, R"(Value("path verb"))"},
      {[](DisplayList& d) { d.paths[1].reserved = 1; }, R"(Value("path padding"))"},
      {[](DisplayList& d) { d.verbs.push_back(0); }, R"(Index("verbs outside any path"))"},
      {[](DisplayList& d) { d.xforms[0].m[0] = NaN; }, R"(Value("transform"))"},
      {[](DisplayList& d) { d.dash_ranges[0].count = 1; }, R"(Limit("dash pattern length"))"},
      {[](DisplayList& d) { d.clips[0].rule = 5; }, R"(Value("clip rule"))"},
      {[](DisplayList& d) { d.clip_data[0] = 99; }, R"(Index("clip stack entry"))"},
      {[](DisplayList& d) { d.clip_stacks[0].depth = 0; }, R"(Limit("clip depth"))"},
      {[](DisplayList& d) { d.grads[0].kind = 9; }, R"(Value("gradient"))"},
      {[](DisplayList& d) { d.cedes[0].reason = 99; }, R"(Value("ceded zone"))"},
      {[](DisplayList& d) { d.ops[1].kind = 8; }, R"(Value("draw kind or style"))"},
      {[](DisplayList& d) {
         // Cut after op 10, which leaves the nested group closed.
         d.ops.resize(11);  // the outer group stays open
       },
       R"(Index("group not closed"))"},
      {[](DisplayList& d) { d.oc_info.oc_groups[0] = 4; }, R"(Value("layer flags"))"},
      {[](DisplayList& d) { d.cell_start.back() += 1; }, R"(Index("grid ends"))"},
  };
  return faults;
}

// Shows first that each change is reported as listed; the pairs below mean nothing without that.
TEST(ValidateOrder, EachFaultAlone) {
  for (const Fault& fault : faults_in_step_order()) {
    DisplayList page = rich_page();
    fault.apply(page);
    EXPECT_EQ(outcome(page.validate()), fault.reported);
  }
}

// Tries each pair once, 19 * 18 / 2 = 171 pages. Every pair starts from a new page, since the
// changes are not undone.
TEST(ValidateOrder, TheEarlierOfTwoFaultsWins) {
  const auto& faults = faults_in_step_order();
  for (std::size_t first = 0; first < faults.size(); ++first)
    for (std::size_t second = first + 1; second < faults.size(); ++second) {
      DisplayList page = rich_page();
      // The later step's fault goes in first, so the result cannot come from the order in which
      // the changes were made.
      faults[second].apply(page);
      faults[first].apply(page);
      EXPECT_EQ(outcome(page.validate()), faults[first].reported) << "faults " << first << " and " << second;
    }
}

TEST(ValidateOrder, WithinOneGradientTheTableOrderHolds) {
  DisplayList page = rich_page();
  // Flags and a coordinate are both bad: the kind, flags and reserved fields are tested before the
  // coordinates.
  page.grads[0].flags = 4;
  page.grads[0].coords[0] = NaN;
  EXPECT_EQ(outcome(page.validate()), R"(Value("gradient"))");
  page = rich_page();
  page.grads[0].coords[4] = NaN;  // kind 0's zero test comes after the coordinate rule
  EXPECT_EQ(outcome(page.validate()), R"(Value("gradient coordinate"))");
  page = rich_page();
  // A negative radius and an empty stop range together: the radius is reported, so the stop count
  // is tested after it.
  page.grads[1].coords[2] = -1.0f;
  page.grads[1].stop_count = 0;
  EXPECT_EQ(outcome(page.validate()), R"(Value("gradient radius"))");
}

// The other vectors may be empty, but cell_start may not: a grid of 1 has one cell and needs 1 * 1
// + 1 = 2 entries, both 0 when nothing is drawn.
TEST(ValidateOrder, EmptyPageDependsOnlyOnTheGrid) {
  DisplayList page;
  page.page_size = {1.0f, 1.0f};
  page.grid_size = 1;
  EXPECT_EQ(outcome(page.validate()), R"(Index("grid size"))");
  page.cell_start = {0, 0};
  EXPECT_EQ(outcome(page.validate()), "ok");
}

}  // namespace
}  // namespace tessolk::test
