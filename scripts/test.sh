#!/usr/bin/env bash
# Runs every test: an optimised build and a sanitizer build, each with the whole suite,
# then (with CI=true or FUZZ=1) every fuzz target for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS=print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$(nproc)"

bash scripts/build.sh build-asan -DTESSOLK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

if [ "${CI:-}" = true ] || [ "${FUZZ:-}" = 1 ]; then
  if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh; fi
fi
