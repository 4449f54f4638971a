#!/usr/bin/env bash
# The main job: builds kvrn_check and checks the bundled sample page.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build >/dev/null
exec build/src/bin/kvrn_check "${1:-samples/minimal.kvrn}"
