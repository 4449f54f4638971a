// A machine that cannot give zstd a decompression context: this program's own
// ZSTD_createDCtx takes the place of the shared library's and always fails.
#include <gtest/gtest.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "px/codec.h"
#include "sys/fault.h"

extern "C" ZSTD_DCtx* ZSTD_createDCtx(void) { return nullptr; }

namespace tessolk::px {
namespace {

TEST(UnpackWithoutContext, IsAFaultOfTheProgramNotADamagedPicture) {
  const std::vector<std::uint8_t> rgba(4 * 3 * 4, 200);
  const PackResult packed = pack(rgba, 4, 3);
  const sys::FaultTrap trap;
  try {
    const auto unpacked = unpack(Encoding::Zstd, packed.channels, 4, 3, packed.bytes);
    FAIL() << "unpack returned " << (unpacked ? std::string("pixels") : unpacked.error());
  } catch (const sys::TrappedFault& fault) {
    EXPECT_NE(std::string(fault.what()).find("zstd decompress: no context"), std::string::npos) << fault.what();
  }
}

}  // namespace
}  // namespace tessolk::px
