// Every single-bit flip and every truncation of the sample file gives the checker's failure
// line with status 2: never a success, never a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "checker_runs.h"

namespace tessolk::test {
namespace {

std::vector<char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds the sample's bytes and a file name that includes the process id, both initialized before
// SetUp runs. Each test passes altered bytes to check, which overwrites that one file and runs the
// checker on it.
class SampleDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    // read_file gives an empty vector when the file cannot be opened, and both test loops would
    // then pass without a single iteration.
    ASSERT_FALSE(sample_.empty()) << "cannot read " << TESSOLK_SAMPLE;
    // The undamaged sample must succeed first; otherwise the failures below would not show that
    // the damage was noticed.
    const CheckerRun intact = check_in_process(TESSOLK_SAMPLE);
    ASSERT_EQ(intact.status, 0) << intact.out;
  }
  void TearDown() override { std::filesystem::remove(path_); }

  CheckerRun check(std::span<const char> bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return check_in_process(path_);
  }

  const std::vector<char> sample_ = read_file(TESSOLK_SAMPLE);
  const std::string path_ = ::testing::TempDir() + "damaged_sample_" + std::to_string(::getpid()) + ".kvrn";
};

TEST_F(SampleDamage, EverySingleBitFlipFails) {
  std::vector<char> damaged = sample_;
  for (std::size_t bit = 0; bit < damaged.size() * 8; ++bit) {
    // Bit 13, for example, is byte 1 with mask 1 << 5.
    damaged[bit / 8] ^= static_cast<char>(1 << (bit % 8));
    const CheckerRun run = check(damaged);
    // The same XOR restores the byte, so each run sees exactly one flipped bit.
    damaged[bit / 8] ^= static_cast<char>(1 << (bit % 8));
    ASSERT_EQ(run.status, 2) << "bit " << bit << ": " << run.out;
    ASSERT_TRUE(is_failure_line(run.out)) << "bit " << bit << ": " << run.out;
  }
}

TEST_F(SampleDamage, EveryTruncationFails) {
  // Goes from the empty file to one byte short of the whole sample.
  for (std::size_t len = 0; len < sample_.size(); ++len) {
    const CheckerRun run = check(std::span(sample_).first(len));
    ASSERT_EQ(run.status, 2) << "length " << len << ": " << run.out;
    ASSERT_TRUE(is_failure_line(run.out)) << "length " << len << ": " << run.out;
  }
}

}  // namespace
}  // namespace tessolk::test
