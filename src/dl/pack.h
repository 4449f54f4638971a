#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dl/display_list.h"
#include "px/packed.h"

namespace tessolk::dl {

inline constexpr std::size_t MAX_PACK_THREADS = 8;

using PackedHandle = std::shared_ptr<const px::Packed>;
// A freshly packed decoded image with its index in DisplayList::images.
using PackedImage = std::pair<std::size_t, px::Packed>;
using PackChunkFn = std::vector<PackedImage> (*)(const DisplayList&, std::span<const std::size_t>);

struct PackSelection {
  std::vector<PackedHandle> slots;   // one per image; stored images already filled
  std::vector<std::size_t> to_pack;  // indices of decoded images, increasing
};

/// Stored images share their own Packed into their slot; decoded ones are listed to pack.
[[nodiscard]] PackSelection select_for_packing(const DisplayList& list);

/// Processors available to the process, 1 when the count cannot be had.
[[nodiscard]] std::size_t available_processors() noexcept;

/// The to-pack indices cut into consecutive chunks of max(1, ceil(T / min(P, 8)))
/// indices, the last holding the rest: one chunk per worker. `processors` 0 counts as 1.
[[nodiscard]] std::vector<std::span<const std::size_t>> cut_pack_chunks(std::span<const std::size_t> to_pack,
                                                                        std::size_t processors);

/// Packs the decoded images of one chunk, in order.
[[nodiscard]] std::vector<PackedImage> pack_chunk(const DisplayList& list, std::span<const std::size_t> chunk);

/// One scoped worker and what it hands back when it is joined: its results, or the
/// message of the fault that ended it. A worker never outlives its PackWorker.
struct PackWorker {
  PackWorker() = default;
  PackWorker(const PackWorker&) = delete;
  PackWorker& operator=(const PackWorker&) = delete;
  ~PackWorker() {
    if (thread.joinable()) thread.join();
  }

  std::thread thread;
  std::vector<PackedImage> result;
  std::string fault;
  bool faulted = false;
};

/// Joins every worker in chunk order and concatenates their results (increasing index
/// order). When a worker ended by a fault, faults with "pack thread" and the first such
/// worker's message, after every worker has ended.
[[nodiscard]] std::vector<PackedImage> join_pack_threads(std::vector<std::unique_ptr<PackWorker>>& workers);

/// One scoped worker per chunk of `to_pack`, each running `pack` on its chunk; no worker
/// outlives the call. A worker that cannot be started is a fault of the program.
[[nodiscard]] std::vector<PackedImage> pack_on_threads(const DisplayList& list, std::span<const std::size_t> to_pack,
                                                       std::size_t processors, PackChunkFn pack = pack_chunk);

}  // namespace tessolk::dl
