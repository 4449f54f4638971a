#!/usr/bin/env bash
# Builds every libFuzzer target (clang-16 with libc++, AddressSanitizer and UBSan) and runs each
# for a bounded time over a scratch copy of its seed corpus. Any crash, leak, timeout, memory
# blow-up or sanitizer report fails the run; the input that caused it is kept and named.
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_BUILD     build directory (default build-fuzz)
#   FUZZ_TARGETS   space-separated target names to run (default: every fuzz/*.fuzz.cpp)
#   FUZZ_SEED      the fuzzers' random seed (default 1, so that a run repeats the inputs of an
#                  earlier run with the same seed; 0 picks a new seed each time)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-1}
build=$root/${FUZZ_BUILD:-build-fuzz}

CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -DTESSOLK_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tessolk_fuzzers -j "$(nproc)"

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for src in fuzz/*.fuzz.cpp; do
    name=$(basename "$src" .fuzz.cpp)
    targets+=("$name")
  done
fi

# Corpus growth and crash inputs stay outside the repository.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessolk-fuzz.XXXXXX")
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Reports name functions and lines when a symbolizer is installed.
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
if [ -n "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer}; fi

failed=()
for name in "${targets[@]}"; do
  bin=$build/fuzz/${name}_fuzz
  work=$scratch/$name
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$work/corpus/"; fi
  echo "== fuzz $name for ${seconds}s"
  if "$bin" -seed="$seed" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=60 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1; then
    tail -n 12 "$work/log" | grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' || true
  else
    failed+=("$name")
    grep -m1 -A40 -E 'ERROR: |runtime error:|Timeout|out-of-memory|malloc\(' "$work/log" || tail -n 40 "$work/log"
    echo "!! $name failed; inputs kept in $work/artifacts:" >&2
    ls -l "$work/artifacts" >&2
    echo "   add each as a regression: cp $work/artifacts/<file> fuzz/corpus/$name/" >&2
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]} (work kept in $scratch)" >&2
  exit 1
fi
rm -rf "$scratch"
echo "fuzzing passed: ${targets[*]}"
