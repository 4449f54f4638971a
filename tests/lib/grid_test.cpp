// The spatial grid: the cell mapping near boundaries and outside the page, and
// each rule of the grid check.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dl/display_list.h"
#include "dl/grid_cells.h"
#include "page_builder.h"

namespace tessolk::test {
namespace {

using dl::DisplayList;
using CellLists = std::vector<std::vector<std::uint32_t>>;

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float TINY = std::numeric_limits<float>::denorm_min();

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct Mapping {
  float v;
  float side;
  std::uint32_t n;
  std::uint32_t cell;
};

// Both the library's mapping and the builder's own must give each cell.
TEST(GridMapping, CellsNearBoundariesAndOutsideThePage) {
  const Mapping cases[] = {
      {50.0f, 100.0f, 2, 1},  // an edge exactly on a boundary reaches the far cell
      {49.9f, 100.0f, 2, 0},
      {-0.0f, 100.0f, 4, 0},
      {-5.0f, 100.0f, 4, 0},
      {-1e7f, 100.0f, 1024, 0},
      {100.0f, 100.0f, 4, 3},  // the page's far edge is in the last cell
      {1e7f, 100.0f, 4, 3},
      {1.0f, TINY, 1024, 1023},  // the quotient overflows to infinity
      {-1.0f, TINY, 1024, 0},
      {0.0f, TINY, 1024, 0},
      // Dividing first gives cell 0; multiplying first would give cell 1.
      {from_bits(0x42055555), 100.0f, 3, 0},
      // Binary32 gives cell 5; double precision would give 4.
      {from_bits(0x43da9249), 612.0f, 7, 5},
      {1.0f, 1.0f, 1, 0},
  };
  for (const Mapping& m : cases) {
    EXPECT_EQ(dl::grid_cell(m.v, m.side, m.n), m.cell) << m.v << " on " << m.side << " with " << m.n;
    EXPECT_EQ(cell_of(m.v, m.side, m.n), m.cell) << m.v << " on " << m.side << " with " << m.n;
  }
}

CellLists lists_of(const DisplayList& list) {
  CellLists cells(list.cell_start.size() - 1);
  for (std::size_t c = 0; c < cells.size(); ++c)
    cells[c].assign(list.cell_ops.begin() + list.cell_start[c], list.cell_ops.begin() + list.cell_start[c + 1]);
  return cells;
}

void set_lists(DisplayList& list, const CellLists& cells) {
  list.cell_start.assign(1, 0);
  list.cell_ops.clear();
  for (const auto& cell : cells) {
    list.cell_ops.insert(list.cell_ops.end(), cell.begin(), cell.end());
    list.cell_start.push_back(static_cast<std::uint32_t>(list.cell_ops.size()));
  }
}

DisplayList two_by_two(std::initializer_list<Box> boxes) {
  PageBuilder b(100.0f, 100.0f, 2);
  const std::uint32_t path = b.path();
  for (const Box& box : boxes) b.path_draw(box, path);
  return b.build();
}

TEST(Grid, EdgeOnABoundaryCoversTheFarCell) {
  const DisplayList page = two_by_two({{0, 0, 50, 10}, {0, 0, 49.9f, 10}});
  EXPECT_EQ(lists_of(page), (CellLists{{0, 1}, {0}, {}, {}}));
  EXPECT_EQ(outcome(page.validate()), "ok");
}

TEST(Grid, BoxesOutsideThePageLandInTheEdgeCells) {
  const DisplayList page = two_by_two({{-5, -5, -5, -5}, {1e7f, 20, 1e7f, 20}, {-9, 1e7f, -1, 1e7f}});
  EXPECT_EQ(lists_of(page), (CellLists{{0}, {1}, {2}, {}}));
  EXPECT_EQ(outcome(page.validate()), "ok");
}

TEST(Grid, BinaryThirtyTwoDecidesTheCell) {
  const float v = from_bits(0x43da9249);
  PageBuilder b(612.0f, 612.0f, 7);
  b.path_draw({v, 0, v, 0}, b.path());
  DisplayList page = b.build();
  EXPECT_EQ(lists_of(page)[5], (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(outcome(page.validate()), "ok");
  CellLists cells = lists_of(page);
  std::swap(cells[4], cells[5]);  // where double precision would list it
  set_lists(page, cells);
  EXPECT_EQ(outcome(page.validate()), R"(Index("grid cell count"))");
}

TEST(Grid, SingleCellListsEveryOpInOrder) {
  PageBuilder b(10.0f, 10.0f, 1);
  const std::uint32_t path = b.path();
  b.path_draw({-100, -100, -50, -50}, path);
  b.begin_group({0, 0, 10, 10});
  b.path_draw({1, 1, 2, 2}, path);
  b.end_group();
  const DisplayList page = b.build();
  EXPECT_EQ(page.cell_start, (std::vector<std::uint32_t>{0, 4}));
  EXPECT_EQ(page.cell_ops, (std::vector<std::uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(outcome(page.validate()), "ok");
}

TEST(Grid, NoOpsNeedEmptyLists) {
  const DisplayList page = PageBuilder(10.0f, 10.0f, 3).build();
  EXPECT_EQ(page.cell_start, std::vector<std::uint32_t>(10, 0));
  EXPECT_TRUE(page.cell_ops.empty());
  EXPECT_EQ(outcome(page.validate()), "ok");
}

struct Row {
  const char* name;
  std::function<void(DisplayList&, CellLists&)> change;  // on the page, or on its cell lists
  std::string expected;
};

std::string row_name(const testing::TestParamInfo<Row>& info) { return info.param.name; }

// rich_page: 200 x 100 on an 8 x 8 grid. Cell 0 lists ops 0 to 4 and 10, 11
// among others; op 12 lies wholly outside the page, in cell 0 only; op 13
// lies in cell 63 only.
class GridRule : public testing::TestWithParam<Row> {};

TEST_P(GridRule, ReportsTheBrokenRule) {
  DisplayList page = rich_page();
  CellLists cells = lists_of(page);
  ASSERT_EQ(cells[0], (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 10, 11, 12}));
  ASSERT_EQ(cells[63], (std::vector<std::uint32_t>{13}));
  GetParam().change(page, cells);
  EXPECT_EQ(outcome(page.validate()), GetParam().expected);
}

void erase_op(CellLists& cells, std::uint32_t op) {
  for (auto& cell : cells) std::erase(cell, op);
}

INSTANTIATE_TEST_SUITE_P(Starts, GridRule, testing::Values(
    Row{"one_start_short", [](DisplayList& d, CellLists&) { d.cell_start.pop_back(); }, R"(Index("grid size"))"},
    Row{"one_start_extra", [](DisplayList& d, CellLists&) { d.cell_start.push_back(d.cell_start.back()); },
        R"(Index("grid size"))"},
    Row{"first_not_zero", [](DisplayList& d, CellLists&) { d.cell_start[0] = 1; }, R"(Index("grid ends"))"},
    Row{"last_not_entry_count", [](DisplayList& d, CellLists&) { d.cell_ops.push_back(0); }, R"(Index("grid ends"))"},
    Row{"decreasing_before_ops",
        [](DisplayList& d, CellLists&) {
          d.cell_start[7] = d.cell_start[9] + 1;
          d.ops[0].box = {150, 90, 199, 99};  // the lists no longer match the ops either
        },
        R"(Index("grid order"))"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(Coverage, GridRule, testing::Values(
    Row{"group_begin_left_out",
        [](DisplayList& d, CellLists& cells) {
          erase_op(cells, 2);
          set_lists(d, cells);
        },
        R"(Index("grid misses draws"))"},
    Row{"group_end_left_out",
        [](DisplayList& d, CellLists& cells) {
          erase_op(cells, 11);
          set_lists(d, cells);
        },
        R"(Index("grid misses draws"))"},
    Row{"extra_entry",
        [](DisplayList& d, CellLists& cells) {
          cells[63].push_back(13);
          set_lists(d, cells);
        },
        R"(Index("grid lists extra draws"))"},
    Row{"op_in_wrong_cell",
        [](DisplayList& d, CellLists& cells) {
          erase_op(cells, 13);
          cells[40].push_back(13);  // counts agree in total; cell 40 is the first to differ
          set_lists(d, cells);
        },
        R"(Index("grid cell count"))"},
    Row{"outside_op_moved_to_cell_1",
        [](DisplayList& d, CellLists& cells) {
          erase_op(cells, 12);
          cells[1].push_back(12);
          set_lists(d, cells);
        },
        R"(Index("grid cell count"))"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(Entries, GridRule, testing::Values(
    Row{"listed_twice",
        [](DisplayList& d, CellLists& cells) {
          cells[0][5] = cells[0][4];
          set_lists(d, cells);
        },
        R"(Index("grid cell entry"))"},
    Row{"out_of_order",
        [](DisplayList& d, CellLists& cells) {
          std::swap(cells[0][1], cells[0][2]);
          set_lists(d, cells);
        },
        R"(Index("grid cell entry"))"},
    Row{"op_not_touching_cell",
        [](DisplayList& d, CellLists& cells) {
          cells[63][0] = 12;  // op 12 is counted in cell 0 only
          set_lists(d, cells);
        },
        R"(Index("grid cell entry"))"},
    Row{"op_number_is_op_count",
        [](DisplayList& d, CellLists& cells) {
          cells[63][0] = static_cast<std::uint32_t>(d.ops.size());
          set_lists(d, cells);
        },
        R"(Index("grid cell entry"))"}),
    row_name);

// check_grid on its own relies on nothing validate() checks first: a grid size
// out of range is reported before anything is sized by it.
TEST(Grid, DirectCheckRejectsGridSizesOutOfRange) {
  for (std::uint32_t n : {0u, 1025u, 0xFFFFFFFFu}) {
    DisplayList page = rich_page();
    page.grid_size = n;
    EXPECT_EQ(outcome(page.check_grid()), R"(Index("grid size"))") << n;
  }
  EXPECT_EQ(outcome(rich_page().check_grid()), "ok");
}

// check_grid relies on the box rules that validate() checks before it: called alone on
// boxes those rules refuse, it stays within its counters and fails these ones (a box
// inverted across only one cell boundary, listed in no cell, may pass).
TEST(Grid, DirectCheckOfBrokenBoxes) {
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  for (const Box& box : {Box{50, 90, 10, 5}, Box{NaN, NaN, NaN, NaN}, Box{-INF, 10, INF, 20}}) {
    DisplayList page = rich_page();
    page.ops[13].box = box;
    EXPECT_NE(outcome(page.check_grid()), "ok");
  }
}

// Random boxes, many of them on or next to cell boundaries: the builder's grid
// always passes, and moving any single entry to another op fails.
TEST(GridRandom, BuilderGridsPassAndAnyChangedEntryFails) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const std::uint32_t n = 1 + rng() % 13;
    const float width = std::uniform_real_distribution<float>(0.5f, 2000.0f)(rng);
    const float height = std::uniform_real_distribution<float>(0.5f, 2000.0f)(rng);
    PageBuilder b(width, height, n);
    const std::uint32_t path = b.path();
    auto coordinate = [&](float side) {
      const float boundary = side * static_cast<float>(rng() % (n + 2)) / static_cast<float>(n);
      switch (rng() % 4) {
        case 0:
          return boundary;
        case 1:
          return std::nextafter(boundary, -INF);
        case 2:
          return std::nextafter(boundary, INF);
        default:
          return std::uniform_real_distribution<float>(-side, 2 * side)(rng);
      }
    };
    for (int k = 0; k < 25; ++k) {
      float x0 = coordinate(width), x1 = coordinate(width), y0 = coordinate(height), y1 = coordinate(height);
      b.path_draw({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, path);
    }
    DisplayList page = b.build();
    ASSERT_EQ(outcome(page.validate()), "ok") << "round " << round;
    const std::size_t at = rng() % page.cell_ops.size();
    const std::uint32_t other = (page.cell_ops[at] + 1 + rng() % 24) % 25;
    page.cell_ops[at] = other;
    EXPECT_NE(outcome(page.check_grid()), "ok") << "round " << round;
  }
}

}  // namespace
}  // namespace tessolk::test
