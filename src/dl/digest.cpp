/*
 * Fingerprints a display list by streaming its file form into a hasher. plan_write() runs first
 * and yields either the length, hashed ahead of the content, or an error whose code is hashed
 * instead. HashSink then passes on what write_file() produces.
 */
#include "dl/digest.h"

#include <array>
#include <bit>

#include "dl/writer.h"
#include "sys/siphash.h"

namespace tessolk::dl {
namespace {

class HashSink final : public ByteSink {
 public:
  explicit HashSink(sys::SipHash13& hasher) : hasher_(hasher) {}
  void write(std::span<const std::byte> bytes) override { hasher_.update(bytes); }

 private:
  // Borrowed, so the hasher must outlive the sink; digest() calls finish() on it after the last
  // write.
  sys::SipHash13& hasher_;
};

}  // namespace

std::uint64_t digest(const DisplayList& list) {
  sys::SipHash13 hasher;
  auto plan = plan_write(list);
  if (!plan) {
    const std::string_view code = plan.error().code();
    hasher.update(std::as_bytes(std::span(code)));
    hasher.update(std::array{std::byte{0xFF}});
    return hasher.finish();
  }
  // The length is known from the layout before the first byte is written.
  const auto length = std::bit_cast<std::array<std::byte, 8>>(plan->file_len());
  hasher.update(length);
  HashSink sink(hasher);
  write_file(list, *plan, sink);
  return hasher.finish();
}

}  // namespace tessolk::dl
