/*
 * Compresses the images of a list that are not yet in packed form, spread over several threads.
 * Selection separates stored images from those to pack, the indices of the latter are cut into
 * consecutive chunks, and each chunk gets its own thread and its own PackWorker for the result or
 * the fault. Workers share the list but write only to their own slot, and results are collected
 * after all have been joined.
 */
#include "dl/pack.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <system_error>
#include <variant>

#include "px/codec.h"
#include "sys/crc32.h"
#include "sys/fault.h"

namespace tessolk::dl {

PackSelection select_for_packing(const DisplayList& list) {
  PackSelection selection;
  selection.slots.resize(list.images.size());
  for (std::size_t i = 0; i < list.images.size(); ++i) {
    // An image already packed is reused as it is. For the others the slot keeps its default value
    // and the index goes to to_pack, in ascending order.
    if (const auto* stored = std::get_if<px::Pixels::Packed>(&list.images[i].pixels.form)) {
      selection.slots[i] = stored->packed;
    } else {
      selection.to_pack.push_back(i);
    }
  }
  return selection;
}

std::size_t available_processors() noexcept {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts the processors this thread may run on, which can be fewer than the
  // machine has. If the call fails, one is assumed.
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

std::vector<std::span<const std::size_t>> cut_pack_chunks(std::span<const std::size_t> to_pack,
                                                          std::size_t processors) {
  const std::size_t workers = std::clamp<std::size_t>(processors, 1, MAX_PACK_THREADS);
  // Rounding up keeps the number of chunks within the workers: 10 images on 4 workers give a
  // length of 3 and chunks of 3, 3, 3 and 1. An empty input yields no chunks, and the minimum of 1
  // keeps the loop advancing.
  const std::size_t chunk_len = std::max<std::size_t>(1, (to_pack.size() + workers - 1) / workers);
  std::vector<std::span<const std::size_t>> chunks;
  for (std::size_t at = 0; at < to_pack.size(); at += chunk_len) {
    // The chunks are views into `to_pack`, whose storage must outlive them.
    chunks.push_back(to_pack.subspan(at, std::min(chunk_len, to_pack.size() - at)));
  }
  return chunks;
}

std::vector<PackedImage> pack_chunk(const DisplayList& list, std::span<const std::size_t> chunk) {
  std::vector<PackedImage> packed;
  packed.reserve(chunk.size());
  for (std::size_t i : chunk) {
    const Image& image = list.images[i];
    px::PackResult result = px::pack(image.pixels.px().data, image.width, image.height);
    // The checksum covers the compressed bytes and must be taken before they are moved away. The
    // image index travels with the result so it can be matched to its slot.
    const std::uint32_t crc = sys::Crc32::of(std::as_bytes(std::span(result.bytes)));
    packed.emplace_back(i, px::Packed(px::PackedSource{px::PackedSource::Memory{std::move(result.bytes)}},
                                      image.width, image.height, crc, px::Encoding::Zstd, result.channels));
  }
  return packed;
}

std::vector<PackedImage> join_pack_threads(std::vector<std::unique_ptr<PackWorker>>& workers) {
  // All threads are joined before a fault is looked at, since the others may still be using the
  // list and their workers. If several failed, the first in chunk order is reported.
  for (auto& worker : workers) worker->thread.join();
  std::vector<PackedImage> joined;
  for (auto& worker : workers) {
    if (worker->faulted) sys::fault("pack thread: " + worker->fault);
    std::ranges::move(worker->result, std::back_inserter(joined));
  }
  return joined;
}

std::vector<PackedImage> pack_on_threads(const DisplayList& list, std::span<const std::size_t> to_pack,
                                         std::size_t processors, PackChunkFn pack) {
  const auto chunks = cut_pack_chunks(to_pack, processors);
  std::vector<std::unique_ptr<PackWorker>> workers;
  workers.reserve(chunks.size());
  for (std::span<const std::size_t> chunk : chunks) {
    // Each worker lives on the heap, so the reference its thread holds stays valid when the vector
    // of pointers changes.
    auto& worker = *workers.emplace_back(std::make_unique<PackWorker>());
    try {
      // The chunk is captured by value because the loop variable ends with each turn; the list is
      // captured by reference and must outlive the join.
      worker.thread = std::thread([&list, chunk, pack, &worker] {
        // A fault or an exception in the worker is raised on the calling thread when the
        // worker is joined, after every worker has ended.
        try {
          const sys::FaultTrap trap;
          worker.result = pack(list, chunk);
        } catch (const std::exception& e) {
          worker.fault = e.what();
          worker.faulted = true;
        } catch (...) {
          worker.fault = "unknown exception";
          worker.faulted = true;
        }
      });
    } catch (const std::system_error& e) {
      sys::fault(std::string("failed to start a pack thread: ") + e.what());
    }
  }
  return join_pack_threads(workers);
}

}  // namespace tessolk::dl
