#!/usr/bin/env bash
# The main job: builds kvrn_check and checks a display-list file (default: the bundled sample page).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
file=${1:-$root/samples/page.kvrn}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target kvrn_check -j "$(nproc)" >/dev/null
exec "$root/build/src/bin/kvrn_check" "$file"
