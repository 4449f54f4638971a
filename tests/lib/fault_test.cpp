/*
 * Checks through EXPECT_EXIT, which runs the call in a child process, that a fault exits with 101
 * and writes its message and source position to standard error.
 */
#include "sys/fault.h"

#include <gtest/gtest.h>

namespace tessolk::sys {
namespace {

TEST(FaultDeathTest, WritesWhatAndWhereThenExits101) {
  // The pattern includes the position of this fault call, so moving the call changes the expected
  // text.
  EXPECT_EXIT(fault("section gap out of range"), testing::ExitedWithCode(101),
              "fault: section gap out of range at .*fault_test\\.cpp:9");
}

TEST(FaultDeathTest, InvariantFaultsOnlyWhenBroken) {
  invariant(true, "never shown");
  EXPECT_EXIT(invariant(false, "broken"), testing::ExitedWithCode(101), "fault: broken at .*fault_test\\.cpp");
}

}  // namespace
}  // namespace tessolk::sys
