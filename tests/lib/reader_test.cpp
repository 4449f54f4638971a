/*
 * Drives a buffering Reader over memory, files and awkward sources, checking that exact reads
 * deliver the right bytes, advance the position and report the end of data as an error of its own.
 * The in-memory cases step through patterned bytes with a shared helper, so a byte lost or
 * repeated at a refill shows up. Two small sources imitate system trouble: one interrupts and
 * shortens reads, the other fails outright. The file cases repeat the end-of-data and error checks
 * against real files, a directory and a FIFO.
 */
#include "dl/reader.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dl/file_source.h"
#include "dl/memory_source.h"

namespace tessolk::dl {
namespace {

// Byte i is bits 13 to 20 of the product, so byte 1 is 0xBB (0x9E3779B1 >> 13 = 0x4F1BB). The
// sequence repeats only after 2^21 bytes, which makes a read from the wrong offset show.
std::vector<std::byte> pattern(std::size_t n) {
  std::vector<std::byte> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = std::byte((i * 2654435761u) >> 13);
  return out;
}

// Reads `sizes` in turn and checks the bytes against the data at each position.
void read_in_steps(Reader& reader, const std::vector<std::byte>& data,
                   std::initializer_list<std::size_t> sizes) {
  // A failed ASSERT_ returns from this helper alone; the calling test carries on.
  std::size_t at = 0;
  for (std::size_t size : sizes) {
    std::vector<std::byte> got(size);
    ASSERT_TRUE(reader.read_exact(got)) << "read of " << size << " at " << at;
    ASSERT_TRUE(std::equal(got.begin(), got.end(), data.begin() + at)) << "read of " << size << " at " << at;
    at += size;
    ASSERT_EQ(reader.position(), at);
  }
}

TEST(Reader, ExactReadsAcrossBufferRefillsAndStraightReads) {
  const std::size_t B = Reader::BUFFER_LEN;
  std::vector<std::byte> data = pattern(3 * B + 241);
  MemorySource source(data);
  Reader reader(source);
  // The sizes add up to 3 * B + 241, the whole of the data. The first four stop at B - 59, so the
  // read of 200 starts before position B and ends after it.
  read_in_steps(reader, data, {0, 736, 5, B - 800, 200, B, 1, B + 50, 0, 7, 42});
  // The data ends exactly here.
  std::vector<std::byte> none(0), one(1);
  EXPECT_TRUE(reader.read_exact(none));
  EXPECT_EQ(reader.read_exact(one).error(), IoError::unexpected_eof());
}

TEST(Reader, EndOfDataInsideAReadIsUnexpectedEof) {
  const std::size_t B = Reader::BUFFER_LEN;
  for (std::size_t first : {std::size_t{0}, std::size_t{10}, B - 1, B + 3}) {
    // Five bytes are left after `first`, so the smaller tail of 6 misses by a single byte.
    std::vector<std::byte> data = pattern(first + 5);
    MemorySource source(data);
    Reader reader(source);
    std::vector<std::byte> head(first);
    ASSERT_TRUE(reader.read_exact(head));
    for (std::size_t size : {std::size_t{6}, B + 6}) {
      // A new reader for each failing read, so nothing depends on the state a failed read leaves
      // behind.
      MemorySource again(data);
      Reader fresh(again);
      ASSERT_TRUE(fresh.read_exact(head));
      std::vector<std::byte> tail(size);
      auto result = fresh.read_exact(tail);
      ASSERT_FALSE(result) << first << " then " << size;
      EXPECT_EQ(result.error(), IoError::unexpected_eof());
    }
    std::vector<std::byte> exact(5);
    EXPECT_TRUE(reader.read_exact(exact));
    std::vector<std::byte> one(1);
    EXPECT_EQ(reader.read_exact(one).error(), IoError::unexpected_eof());
  }
}

// Hands out at most `step` bytes per read, reports EINTR before every other read,
// and remembers where each read was asked to write.
class InterruptedSource final : public ByteSource {
 public:
  InterruptedSource(std::span<const std::byte> bytes, std::size_t step) : memory_(bytes), step_(step) {}
  std::uint64_t length() const noexcept override { return memory_.length(); }
  std::expected<std::size_t, IoError> read_some(std::span<std::byte> dest) override {
    // The flag flips before it is tested: calls 1, 3 and 5 fail, calls 2, 4 and 6 deliver.
    if (interrupt_ = !interrupt_; interrupt_) return std::unexpected(IoError::os(EINTR));
    // Interrupted calls have returned by now, so the first entry belongs to the first call that
    // moved data.
    destinations.push_back(dest.data());
    return memory_.read_some(dest.first(std::min(dest.size(), step_)));
  }
  std::vector<const std::byte*> destinations;

 private:
  MemorySource memory_;
  std::size_t step_;
  bool interrupt_ = false;
};

TEST(Reader, ResumesInterruptedAndShortReads) {
  std::vector<std::byte> data = pattern(Reader::BUFFER_LEN + 4096);
  for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
    // With step 1 each byte costs two calls, one interrupted and one delivering, so that case gets
    // 300 bytes (1 + 17 + 282). The others read it all: 10 + BUFFER_LEN + 4086.
    InterruptedSource source{std::span(data).first(step == 1 ? 300 : data.size()), step};
    Reader reader(source);
    if (step == 1)
      read_in_steps(reader, data, {1, 17, 282});
    else
      read_in_steps(reader, data, {10, Reader::BUFFER_LEN, 4086});
  }
}

TEST(Reader, LargeReadGoesStraightIntoTheDestination) {
  std::vector<std::byte> data = pattern(2 * Reader::BUFFER_LEN);
  InterruptedSource source(data, data.size());
  Reader reader(source);
  std::vector<std::byte> big(Reader::BUFFER_LEN + 1);
  ASSERT_TRUE(reader.read_exact(big));
  ASSERT_FALSE(source.destinations.empty());
  // The pointers match only if the bytes went past the reader's own buffer.
  EXPECT_EQ(source.destinations.front(), big.data());
  EXPECT_TRUE(std::equal(big.begin(), big.end(), data.begin()));
}

class FailingSource final : public ByteSource {
 public:
  // A length above zero, so the error cannot be mistaken for the end of an empty source.
  std::uint64_t length() const noexcept override { return 100; }
  std::expected<std::size_t, IoError> read_some(std::span<std::byte>) override {
    return std::unexpected(IoError::os(EIO));
  }
};

TEST(Reader, OtherErrorsPassThrough) {
  FailingSource source;
  Reader reader(source);
  std::vector<std::byte> one(1);
  // EIO has to end the read; retrying it as if it were EINTR would never finish on this source.
  auto result = reader.read_exact(one);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), IoError::Kind::Os);
  EXPECT_EQ(result.error().text(), "Input/output error (os error 5)");
}

TEST(IoError, Texts) {
  EXPECT_EQ(IoError::os(ENOENT).text(), "No such file or directory (os error 2)");
  EXPECT_EQ(IoError::os(EACCES).text(), "Permission denied (os error 13)");
  EXPECT_EQ(IoError::unexpected_eof().kind(), IoError::Kind::UnexpectedEof);
  // Equality has to tell the kinds apart: a system error with code 0 is still not an end of data.
  EXPECT_NE(IoError::unexpected_eof(), IoError::os(0));
}

class TempFile {
 public:
  explicit TempFile(const std::vector<std::byte>& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "reader_test.XXXXXX").string();
    // mkstemp writes the chosen name over the X's in place, so it needs a writable string.
    int fd = ::mkstemp(pattern.data());
    // EXPECT_ because the ASSERT_ macros return a value expression and do not compile in a
    // constructor.
    EXPECT_GE(fd, 0);
    ::close(fd);
    path_ = pattern;
    // The temporary stream is flushed and closed at the end of this statement, before a test can
    // open the file.
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(FileSource, ReadsTheWholeFileThenReportsItsEnd) {
  std::vector<std::byte> data = pattern(Reader::BUFFER_LEN + 777);
  TempFile file(data);
  auto source = FileSource::open(file.path());
  ASSERT_TRUE(source) << source.error().text();
  EXPECT_EQ(source->length(), data.size());
  Reader reader(*source);
  read_in_steps(reader, data, {64, 672, Reader::BUFFER_LEN, 41});
  std::vector<std::byte> one(1);
  EXPECT_EQ(reader.read_exact(one).error(), IoError::unexpected_eof());
}

TEST(FileSource, EmptyFile) {
  TempFile file({});
  auto source = FileSource::open(file.path());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->length(), 0u);
  Reader reader(*source);
  std::vector<std::byte> one(1);
  EXPECT_EQ(reader.read_exact(one).error(), IoError::unexpected_eof());
}

TEST(FileSource, OpenAndReadFailuresCarryTheSystemError) {
  auto missing = FileSource::open("/nonexistent-dir/no-such-file.kvrn");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "No such file or directory (os error 2)");

  // Linux lets a directory be opened for reading; the error comes with the first read.
  auto directory = FileSource::open(std::filesystem::temp_directory_path().string());
  ASSERT_TRUE(directory);
  Reader reader(*directory);
  std::vector<std::byte> one(1);
  auto result = reader.read_exact(one);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "Is a directory (os error 21)");
}

TEST(FileSource, ReadInterruptedBySignalIsResumed) {
  // A read from an empty FIFO blocks; a signal whose handler does not ask for
  // restarting makes it fail with EINTR.
  std::string dir = (std::filesystem::temp_directory_path() / "reader_test.XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct sigaction interrupt{}, previous{};
  // The handler has to exist: by default SIGUSR1 ends the process, and an ignored signal would not
  // interrupt the read.
  interrupt.sa_handler = [](int) {};
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = 0;
  ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &previous), 0);

  // Taken before the thread starts, since pthread_self inside the lambda would name the writer.
  const pthread_t reading_thread = ::pthread_self();
  std::jthread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);  // returns once the reader has opened it
    // Gives the reading thread time to block in its read, so that the signal finds it there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::pthread_kill(reading_thread, SIGUSR1);
    // The data comes well after the signal, so the read must be resumed to get it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(fd, "hello", 5), 5);
    ::close(fd);
  });
  auto source = FileSource::open(fifo);
  ASSERT_TRUE(source) << source.error().text();
  Reader reader(*source);
  std::array<std::byte, 5> got{};
  auto result = reader.read_exact(got);
  // The writer uses the FIFO and sends the signal, so it must be done before the old handler
  // returns and the directory goes. The result is checked after that, which lets a failed read
  // still clean up.
  writer.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(std::memcmp(got.data(), "hello", 5), 0);
}

}  // namespace
}  // namespace tessolk::dl
