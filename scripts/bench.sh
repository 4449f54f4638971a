#!/usr/bin/env bash
# Benchmarks kvrn_check against the work that no checker can skip. Builds build-bench, writes
# the two large pages into a scratch folder outside the repository (kept for later runs) and
# reports, for each page, kvrn_check's wall time beside the floor's (medians of alternating
# runs) with their ratio, and peak resident memory beside the file size and the largest
# decoded image; then kvrn_check on the 744-byte sample beside a bare program printing one line.
#   BENCH_DIR    scratch folder (default ${TMPDIR:-/tmp}/tessolk-bench)
#   BENCH_BYTES  size of each large page (default 1 GiB)
#   BENCH_RUNS   runs of each program per page (default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dir=${BENCH_DIR:-${TMPDIR:-/tmp}/tessolk-bench}
bytes=${BENCH_BYTES:-1073741824}
runs=${BENCH_RUNS:-7}
build=$root/build-bench

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSOLK_BENCH=ON >/dev/null
cmake --build "$build" --target kvrn_check write_bench_page bench_floor bare_line -j "$(nproc)" >/dev/null
tools=$build/bench/pages

mkdir -p "$dir"
for kind in geometry images; do
  page=$dir/$kind-$bytes.kvrn
  if [ ! -s "$page" ] || [ "$tools/write_bench_page" -nt "$page" ]; then
    need_kib=$((bytes / 1024 * 23 / 10 + 65536))
    free_kib=$(df -Pk "$dir" | awk 'NR == 2 { print $4 }')
    if [ "$free_kib" -lt "$need_kib" ]; then
      echo "bench: $dir has $((free_kib / 1024)) MiB free, $((need_kib / 1024)) MiB needed" >&2
      exit 1
    fi
    echo "writing $page"
    "$tools/write_bench_page" "$kind" "$bytes" "$page.tmp" >"$page.json"
    mv "$page.tmp" "$page"
  fi
done

python3 - "$build/src/bin/kvrn_check" "$tools/bench_floor" "$tools/bare_line" "$root/samples/minimal.kvrn" \
  "$dir" "$bytes" "$runs" <<'PY'
import json, os, statistics, subprocess, sys, time

checker, floor, bare, minimal, folder, size, runs = sys.argv[1:]
runs = int(runs)
targets = {"geometry": 1.5, "images": 1.35}
MIB = 1 << 20

def timed(argv):
    """Wall time (ms), peak RSS (bytes) and standard output of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"bench: {argv} ended with status {proc.returncode}: {out!r}")
    return wall, usage.ru_maxrss * 1024, out

results = {}
for kind, target in targets.items():
    page = os.path.join(folder, f"{kind}-{size}.kvrn")
    info = json.load(open(page + ".json"))
    subprocess.run(["cat", page], stdout=subprocess.DEVNULL, check=True)  # into the page cache
    timed([checker, page]); timed([floor, page])
    check_ms, floor_ms, rss, floor_parts = [], [], [], []
    for _ in range(runs):
        wall, _, out = timed([floor, page]); floor_ms.append(wall); floor_parts.append(json.loads(out))
        wall, peak, out = timed([checker, page]); check_ms.append(wall); rss.append(peak)
        report = json.loads(out)
        if not report["ok"]:
            sys.exit(f"bench: {page} fails: {out!r}")
    c, f = statistics.median(check_ms), statistics.median(floor_ms)
    allowed = info["bytes"] + info["largest_decoded_image"] + 64 * MIB
    parts = {k: statistics.median(p[k] for p in floor_parts) for k in ("read_ms", "crc_ms", "siphash_ms", "decompress_ms")}
    results[kind] = dict(file_bytes=info["bytes"], largest_decoded_image=info["largest_decoded_image"],
                         kvrn_check_ms=c, floor_ms=f, ratio=c / f, target_ratio=target,
                         peak_rss=max(rss), rss_allowed=allowed, floor_parts=parts,
                         report={k: report[k] for k in ("load_ms", "validate_ms", "decode_ms")})
    print(f"{kind}: {info['bytes'] / MIB:.0f} MiB, kvrn_check {c:.0f} ms, floor {f:.0f} ms "
          f"(read {parts['read_ms']:.0f}, crc {parts['crc_ms']:.0f}, siphash {parts['siphash_ms']:.0f}, "
          f"decompress {parts['decompress_ms']:.0f}), ratio {c / f:.2f} (target {target}) "
          f"{'ok' if c / f <= target else 'MISSED'}")
    print(f"  kvrn_check: load {report['load_ms']} ms, validate {report['validate_ms']} ms, decode {report['decode_ms']} ms")
    print(f"  peak RSS {max(rss) / MIB:.0f} MiB, allowed {allowed / MIB:.0f} MiB (file + largest decoded image "
          f"{info['largest_decoded_image'] / MIB:.0f} MiB + 64 MiB) {'ok' if max(rss) <= allowed else 'MISSED'}")

export = os.path.join(folder, "minimal.json")
subprocess.run(["hyperfine", "-N", "--warmup", "200", "--runs", "3000", "--export-json", export, "--style", "none",
                f"{checker} {minimal}", bare], check=True, stdout=subprocess.DEVNULL)
checker_run, bare_run = json.load(open(export))["results"]
c, b = checker_run["median"] * 1000, bare_run["median"] * 1000
results["minimal"] = dict(kvrn_check_ms=c, bare_ms=b, ratio=c / b, target_ratio=1.5)
print(f"minimal (744 bytes): kvrn_check {c:.3f} ms, bare program {b:.3f} ms, ratio {c / b:.2f} (target 1.5) "
      f"{'ok' if c / b <= 1.5 else 'MISSED'}")
json.dump(results, open(os.path.join(folder, "results.json"), "w"), indent=1)
PY
