/*
 * Serialises a display list into memory: a failed plan ends the call before anything is written,
 * otherwise write_file sends its bytes to a sink that gathers them in a vector.
 */
#include "dl/display_list.h"
#include "dl/writer.h"

namespace tessolk::dl {
namespace {

class VectorSink final : public ByteSink {
 public:
  // Reserving the planned length lets writes within it append without reallocating.
  explicit VectorSink(std::uint64_t len) { bytes_.reserve(static_cast<std::size_t>(len)); }
  void write(std::span<const std::byte> bytes) override { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  std::vector<std::byte> take() && { return std::move(bytes_); }

 private:
  std::vector<std::byte> bytes_;
};

}  // namespace

DlResult<std::vector<std::byte>> DisplayList::to_bytes() const {
  auto plan = plan_write(*this);
  if (!plan) return std::unexpected(std::move(plan.error()));
  VectorSink sink(plan->file_len());
  write_file(*this, *plan, sink);
  return std::move(sink).take();
}

}  // namespace tessolk::dl
