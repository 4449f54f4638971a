// The layer checks: flags, condition nodes and runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "oc/arg_range_max.h"
#include "oc/oc_info.h"
#include "page_builder.h"

namespace tessolk::test {
namespace {

using oc::OcInfo;

// The second run of `layers()` ends exactly at this count, so lengthening it by one operation is
// enough to go past the draws.
constexpr std::uint64_t OP_COUNT = 20;

// Two layers; node 0 of kind 0, 1 on layer 1, 2 the child of 1, 3 a list of
// 0, 2, 2, 4 a list of 3, 1; runs over ops 0 to 9 and 10 to 19.
OcInfo layers() {
  OcInfo info;
  info.oc_groups = {0, 3};
  // Fields are kind, index, count and reserved. For a list, index and count select a range of
  // `oc_args`: node 3 takes entries 0 to 2 and node 4 takes entries 3 and 4. Each child has a
  // lower number than the node that names it, the rule that several rows below break.
  info.oc_nodes = {{0, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}, {4, 0, 3, 0}, {5, 3, 2, 0}};
  info.oc_args = {0, 2, 2, 3, 1};
  info.oc_runs = {{0, 10, 3, 0}, {10, 10, 1, 0}};
  return info;
}

struct Row {
  const char* name;
  std::function<void(OcInfo&)> change;
  std::string expected;
};

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within its suite.
std::string row_name(const testing::TestParamInfo<Row>& info) { return info.param.name; }

class LayerRule : public testing::TestWithParam<Row> {};

TEST_P(LayerRule, ReportsTheBrokenRule) {
  OcInfo info = layers();
  // The unchanged layers must pass first, so that the second result can be put down to the row's
  // change alone.
  ASSERT_EQ(outcome(info.validate(OP_COUNT)), "ok");
  GetParam().change(info);
  EXPECT_EQ(outcome(info.validate(OP_COUNT)), GetParam().expected);
}

// 0x100000 groups are accepted and one more is not. `resize` fills the new entries with 0, a valid
// flag value, so the limit is tested without a flag error. The flag rows use values just above and
// far above the accepted 3.
INSTANTIATE_TEST_SUITE_P(LimitsAndFlags, LayerRule, testing::Values(
    Row{"groups_at_limit", [](OcInfo& i) { i.oc_groups.resize(0x100000); }, "ok"},
    Row{"groups_over_limit", [](OcInfo& i) { i.oc_groups.resize(0x100001); }, R"(Limit("oc_groups"))"},
    Row{"flags", [](OcInfo& i) { i.oc_groups[1] = 4; }, R"(Value("layer flags"))"},
    Row{"flags_high_bit", [](OcInfo& i) { i.oc_groups[0] = 0x80; }, R"(Value("layer flags"))"}),
    row_name);

// The padding check comes before the kind check, as the row with both faults shows. In
// `list_past_args` the range is 3 + 3 = 6, past the 5 operands. In `list_index_wraps` the sum
// 0xFFFFFFFF + 3 would be 2 in 32 bits and look valid, so the end has to be computed in a wider
// type. Repeated children are allowed; a node naming itself or a later one is not.
INSTANTIATE_TEST_SUITE_P(Nodes, LayerRule, testing::Values(
    Row{"padding", [](OcInfo& i) { i.oc_nodes[3].reserved = 1; }, R"(Value("layer condition padding"))"},
    Row{"padding_before_kind", [](OcInfo& i) { i.oc_nodes[0] = {9, 0, 0, 1}; },
        R"(Value("layer condition padding"))"},
    Row{"kind0_index", [](OcInfo& i) { i.oc_nodes[0].index = 1; }, R"(Value("layer condition"))"},
    Row{"kind1_count", [](OcInfo& i) { i.oc_nodes[0] = {1, 0, 1, 0}; }, R"(Value("layer condition"))"},
    Row{"kind2_layer", [](OcInfo& i) { i.oc_nodes[1].index = 2; }, R"(Index("layer condition group"))"},
    Row{"kind2_count", [](OcInfo& i) { i.oc_nodes[1].count = 1; }, R"(Index("layer condition group"))"},
    Row{"kind3_node_zero", [](OcInfo& i) { i.oc_nodes[0] = {3, 0, 0, 0}; }, R"(Index("layer condition child"))"},
    Row{"kind3_itself", [](OcInfo& i) { i.oc_nodes[2].index = 2; }, R"(Index("layer condition child"))"},
    Row{"kind3_count", [](OcInfo& i) { i.oc_nodes[2].count = 1; }, R"(Index("layer condition child"))"},
    Row{"list_count_zero", [](OcInfo& i) { i.oc_nodes[4].count = 0; }, R"(Value("layer condition"))"},
    Row{"list_past_args", [](OcInfo& i) { i.oc_nodes[4].count = 3; }, R"(Index("layer condition args"))"},
    Row{"list_index_wraps", [](OcInfo& i) { i.oc_nodes[3].index = 0xFFFFFFFF; }, R"(Index("layer condition args"))"},
    Row{"list_names_itself", [](OcInfo& i) { i.oc_args[2] = 3; }, R"(Index("layer condition child"))"},
    Row{"list_names_later", [](OcInfo& i) { i.oc_args[4] = 5; }, R"(Index("layer condition child"))"},
    Row{"list_repeats_a_child", [](OcInfo& i) { i.oc_args = {0, 0, 0, 2, 2}; }, "ok"},
    Row{"kind6", [](OcInfo& i) { i.oc_nodes[1].kind = 6; }, R"(Value("layer condition kind"))"},
    Row{"kind_max", [](OcInfo& i) { i.oc_nodes[4].kind = 0xFFFFFFFF; }, R"(Value("layer condition kind"))"}),
    row_name);

// Fields are first operation, operation count, node and reserved. A run may start where the one
// before it ends but not earlier, so starting at 5 inside 0 to 9 is out of order. The second run
// with 11 operations ends at 21, past 20. In `end_wraps` the end would be 1 in 32 bits and seem to
// fit.
INSTANTIATE_TEST_SUITE_P(Runs, LayerRule, testing::Values(
    Row{"touching_and_gaps",
        [](OcInfo& i) {
          // The runs cover 0 to 4, 5 to 7 and 12 to 19: the first two touch, operations 8 to 11
          // belong to no run, and the last ends exactly at the count.
          i.oc_runs = {{0, 5, 0, 0}, {5, 3, 4, 0}, {12, 8, 2, 0}};
        },
        "ok"},
    Row{"padding", [](OcInfo& i) { i.oc_runs[1].reserved = 1; }, R"(Value("layer run"))"},
    Row{"empty", [](OcInfo& i) { i.oc_runs[0].op_count = 0; }, R"(Value("layer run"))"},
    Row{"out_of_order", [](OcInfo& i) { i.oc_runs[1].first_op = 5; }, R"(Index("layer runs out of order"))"},
    Row{"past_the_draws", [](OcInfo& i) { i.oc_runs[1].op_count = 11; }, R"(Index("layer run past the draws"))"},
    Row{"end_wraps", [](OcInfo& i) { i.oc_runs[1] = {0xFFFFFFFF, 2, 0, 0}; }, R"(Index("layer run past the draws"))"},
    Row{"condition", [](OcInfo& i) { i.oc_runs[0].node = 5; }, R"(Index("layer run condition"))"},
    Row{"no_nodes",
        [](OcInfo& i) {
          // With no nodes left even index 0 is out of range, so a run cannot refer to a default
          // condition.
          i.oc_nodes.clear();
          i.oc_args.clear();
          i.oc_runs = {{3, 1, 0, 0}};
        },
        R"(Index("layer run condition"))"}),
    row_name);

TEST(Layers, NodesBeforeRuns) {
  OcInfo info = layers();
  // The run is broken as well as the node, so the expected text fixes which of the two is examined
  // first.
  info.oc_runs[0].op_count = 0;
  info.oc_nodes[4].kind = 7;
  EXPECT_EQ(outcome(info.validate(OP_COUNT)), R"(Value("layer condition kind"))");
}

TEST(Layers, UnresolvedIsNotExamined) {
  OcInfo info = layers();
  info.unresolved = true;
  EXPECT_EQ(outcome(info.validate(OP_COUNT)), "ok");
}

// Many list nodes over one shared range of operands: past one pass over the
// operands the check answers from its range-maximum table.
TEST(Layers, SharedOperandsAreCheckedInFull) {
  // 799 lists of about 300 operands each refer to some 240,000 entries, although only 301 are
  // stored. That is far beyond the single pass after which the table takes over.
  constexpr std::uint32_t NODES = 800;
  constexpr std::uint32_t SHARED = 300;
  auto make = [](std::uint32_t planted) {
    OcInfo info;
    info.oc_nodes.push_back({0, 0, 0, 0});
    info.oc_args.assign(SHARED, 0);
    info.oc_args.push_back(planted);  // only node 700's range reaches this one
    for (std::uint32_t i = 1; i < NODES; ++i)
      info.oc_nodes.push_back({4 + i % 2, 0, i == 700 ? SHARED + 1 : SHARED, 0});
    return info;
  };
  // Node 700 may name 699 but not itself, so the two calls differ by one in a single operand. The
  // ranges of the other lists stop just before it and stay valid in both.
  EXPECT_EQ(outcome(make(699).validate(0)), "ok");
  EXPECT_EQ(outcome(make(700).validate(0)), R"(Index("layer condition child"))");
}

TEST(ArgRangeMax, MatchesAScanOfEveryRange) {
  // The fixed seed makes a failing range come up again on the next run.
  std::mt19937 rng(11);
  for (std::size_t size : {1u, 2u, 63u, 64u, 65u, 129u, 1000u}) {
    std::vector<std::uint32_t> values(size);
    for (auto& v : values) v = rng() % 5000;
    const oc::ArgRangeMax table(values);
    for (int k = 0; k < 2000; ++k) {
      const std::uint64_t begin = rng() % size;
      // Gives begin < end <= size, so a range is never empty and can reach the last value. With
      // begin at size - 1 the remainder is 0 and end is size. An empty range would leave
      // `max_element` with nothing to point at.
      const std::uint64_t end = begin + 1 + rng() % (size - begin);
      EXPECT_EQ(table.max(begin, end), *std::max_element(values.begin() + begin, values.begin() + end))
          << size << ": " << begin << " to " << end;
    }
  }
}

}  // namespace
}  // namespace tessolk::test
