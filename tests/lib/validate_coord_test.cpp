// The coordinate rule, one value at a time and over long runs of values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dl/coord.h"

namespace tessolk::dl {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

TEST(CoordRule, Bounds) {
  for (float v : {0.0f, -0.0f, 1e7f, -1e7f, std::numeric_limits<float>::denorm_min(), 12345.5f})
    EXPECT_TRUE(coord_ok(v)) << v;
  for (float v : {NaN, -NaN, INF, -INF, std::nextafter(1e7f, INF), std::nextafter(-1e7f, -INF),
                  std::numeric_limits<float>::max()})
    EXPECT_FALSE(coord_ok(v)) << v;
}

// A bad value at every position of a run a few blocks long, in the tail too.
TEST(CoordRule, FindsABadValueAnywhere) {
  std::vector<float> values(1500, -1e7f);
  EXPECT_TRUE(all_coords_ok(values));
  EXPECT_TRUE(all_coords_ok({}));
  for (std::size_t at = 0; at < values.size(); ++at) {
    values[at] = at % 2 == 0 ? NaN : std::nextafter(1e7f, INF);
    ASSERT_FALSE(all_coords_ok(values)) << at;
    values[at] = 1e7f;
  }
}

TEST(CoordRule, AnyBadTransform) {
  std::vector<XformRec> xforms(200, XformRec{{1, 0, 0, 1, -1e7f, 1e7f}});
  EXPECT_FALSE(any_bad_xform(xforms));
  EXPECT_FALSE(any_bad_xform({}));
  for (std::size_t at = 0; at < xforms.size(); ++at)
    for (std::size_t k = 0; k < 6; ++k) {
      const float kept = xforms[at].m[k];
      xforms[at].m[k] = -INF;
      ASSERT_TRUE(any_bad_xform(xforms)) << at << ", " << k;
      xforms[at].m[k] = kept;
    }
}

}  // namespace
}  // namespace tessolk::dl
