// Validation of a large page against one plain read pass over the same vectors.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

#include "dl/display_list.h"
#include "page_builder.h"

namespace {

using tessolk::dl::DisplayList;

constexpr std::uint64_t PAGE_BYTES = std::uint64_t{300} << 20;

const DisplayList& page() {
  // Built on the first call and kept, so the benchmarks share one page. Each of them calls page
  // before its loop, which keeps the building out of the timing, and an invalid page throws before
  // anything is timed.
  static const DisplayList list = [] {
    DisplayList built = tessolk::test::large_page(PAGE_BYTES);
    if (!built.validate()) throw std::logic_error("the benchmark page must be valid");
    return built;
  }();
  return list;
}

// Folds every 8 bytes into one word: the least work that still reads it all.
template <class T>
std::uint64_t fold(const std::vector<T>& records) {
  const auto bytes = std::as_bytes(std::span(records));
  std::uint64_t acc = 0;
  std::size_t k = 0;
  for (; k + 8 <= bytes.size(); k += 8) {
    std::uint64_t word;
    // Copied, as the records need not be aligned for a 64-bit read. A vector of 20 bytes gives two
    // words here and four single bytes below.
    std::memcpy(&word, bytes.data() + k, 8);
    acc ^= word;
  }
  for (; k < bytes.size(); ++k) acc += static_cast<std::uint64_t>(bytes[k]);
  return acc;
}

// Must name the same vectors as record_bytes, or the rates and the MiB counter no longer describe
// what was read.
std::uint64_t read_pass(const DisplayList& d) {
  return fold(d.verbs) ^ fold(d.pts) ^ fold(d.paths) ^ fold(d.ops) ^ fold(d.xforms) ^ fold(d.dash_data) ^
         fold(d.dash_ranges) ^ fold(d.clips) ^ fold(d.clip_data) ^ fold(d.clip_stacks) ^ fold(d.cell_start) ^
         fold(d.cell_ops) ^ fold(d.grads) ^ fold(d.grad_stops) ^ fold(d.cedes) ^ fold(d.oc_info.oc_groups) ^
         fold(d.oc_info.oc_nodes) ^ fold(d.oc_info.oc_args) ^ fold(d.oc_info.oc_runs);
}

std::uint64_t record_bytes(const DisplayList& d) {
  // sizeof does not evaluate v[0], so an empty vector gives 0.
  auto size = [](const auto& v) { return std::uint64_t{v.size() * sizeof(v[0])}; };
  return size(d.verbs) + size(d.pts) + size(d.paths) + size(d.ops) + size(d.xforms) + size(d.dash_data) +
         size(d.dash_ranges) + size(d.clips) + size(d.clip_data) + size(d.clip_stacks) + size(d.cell_start) +
         size(d.cell_ops) + size(d.grads) + size(d.grad_stops) + size(d.cedes) + size(d.oc_info.oc_groups) +
         size(d.oc_info.oc_nodes) + size(d.oc_info.oc_args) + size(d.oc_info.oc_runs);
}

double seconds_of(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadPass(benchmark::State& state) {
  const DisplayList& d = page();
  // DoNotOptimize uses the result; without it the compiler could drop the pass as having no
  // effect.
  for (auto _ : state) benchmark::DoNotOptimize(read_pass(d));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record_bytes(d)));
}

void BM_Validate(benchmark::State& state) {
  const DisplayList& d = page();
  for (auto _ : state) {
    auto result = d.validate();
    benchmark::DoNotOptimize(result);
  }
  // Counts the same bytes as BM_ReadPass, which makes the two rates comparable.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record_bytes(d)));
}

// Both in each iteration, so that the ratio compares like with like; the
// fastest run of each counts, as other work on the machine only slows runs down.
void BM_ValidateOverReadPass(benchmark::State& state) {
  const DisplayList& d = page();
  // In seconds, and far longer than a run, so the first iteration replaces both.
  double read = 1e9, validate = 1e9;
  for (auto _ : state) {
    read = std::min(read, seconds_of([&] { benchmark::DoNotOptimize(read_pass(d)); }));
    validate = std::min(validate, seconds_of([&] {
                          auto result = d.validate();
                          benchmark::DoNotOptimize(result);
                        }));
  }
  state.counters["MiB"] = static_cast<double>(record_bytes(d)) / (1 << 20);
  state.counters["read_ms"] = 1e3 * read;
  state.counters["validate_ms"] = 1e3 * validate;
  // Taken from the two fastest runs, which may come from different iterations: 40 ms of reading
  // and 100 ms of validation give 2.5.
  state.counters["ratio"] = validate / read;
}

BENCHMARK(BM_ReadPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);
// A fixed count, so that both minima are taken over 20 runs instead of a number the library picks
// from the run time.
BENCHMARK(BM_ValidateOverReadPass)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
