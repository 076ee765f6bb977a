#!/usr/bin/env bash
# Measures this tree's benchmarks beside those of an earlier commit (main unless given), in one
# run: the earlier commit is exported to a folder of its own, given this tree's bench/ (and the
# allocation counter they use), built there, and both benchmark programs then run in turns, each
# benchmark alternating between the two so that a change in the machine's load hits both alike.
# Usage: bench/compare.sh [REF] [FILTER]   (FILTER: a --benchmark_filter regex, default all)
# Set BASE_DIR to keep the earlier build somewhere other than /tmp/game-bench-base, REPS for other
# than three turns, and CORE to pin both programs to that one core (taskset -c CORE).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
ref="${1:-main}"
filter="${2:-.}"
base="${BASE_DIR:-/tmp/game-bench-base}"
reps="${REPS:-3}"
pin=()
if [ -n "${CORE:-}" ]; then pin=(taskset -c "$CORE"); fi

commit="$(git -C "$root" rev-parse "$ref")"
if [ ! -f "$base/.commit" ] || [ "$(cat "$base/.commit")" != "$commit" ]; then
    rm -rf "$base"
    mkdir -p "$base"
    git -C "$root" archive "$commit" | tar -x -C "$base"
    echo "$commit" > "$base/.commit"
fi
# The benchmarks as they are here, and what they need that an older tree may lack.
rm -rf "$base/bench"
cp -r "$root/bench" "$base/bench"
for f in platform/core/Profile.h platform/core/Profile.cpp app/CountingAllocator.cpp; do
    [ -f "$base/$f" ] || cp "$root/$f" "$base/$f"
done
if ! grep -q CountingAllocator "$base/CMakeLists.txt"; then
    sed -i 's|list(FILTER APP_SOURCES EXCLUDE REGEX ".\*/main\\\\.cpp\$")|list(FILTER APP_SOURCES EXCLUDE REGEX ".*/(main\|CountingAllocator)\\\\.cpp$")|' "$base/CMakeLists.txt"
    sed -i 's|add_executable(benchmarks ${BENCH_SOURCES})|add_executable(benchmarks ${BENCH_SOURCES} app/CountingAllocator.cpp)|' "$base/CMakeLists.txt"
fi
(cd "$base" && cmake -S . -B build -G Ninja >/dev/null && cmake --build build --target benchmarks -- -l "$(( $(nproc) + 2 ))" >/dev/null)
(cd "$root" && cmake --build build --target benchmarks -- -l "$(( $(nproc) + 2 ))" >/dev/null)

names="$("$root/build/benchmarks" --benchmark_list_tests --benchmark_filter="$filter" | grep -v '^BM_Peer')"
out="$(mktemp -d)"
for name in $names; do
    exact="^$(sed 's/[][()*+?.^$|\\]/\\&/g' <<<"$name")\$"
    for rep in $(seq "$reps"); do
        "${pin[@]}" "$base/build/benchmarks" --benchmark_filter="$exact" --benchmark_format=json >"$out/before-$rep.json" 2>/dev/null || true
        "${pin[@]}" "$root/build/benchmarks" --benchmark_filter="$exact" --benchmark_format=json >"$out/after-$rep.json" 2>/dev/null || true
        python3 - "$name" "$out/before-$rep.json" "$out/after-$rep.json" >>"$out/rows" <<'PY'
import json, sys
name = sys.argv[1]
def read(path):
    try:
        for b in json.load(open(path))["benchmarks"]:
            if b["name"] == name:
                return b
    except Exception:
        pass
    return None
b, a = read(sys.argv[2]), read(sys.argv[3])
def cell(r):
    return (r["real_time"], r["time_unit"], r.get("allocs/frame", r.get("allocs/pair", r.get("allocs/check", r.get("allocs/step", r.get("allocs/build", ""))))))
print(json.dumps([name, cell(b) if b else None, cell(a) if a else None]))
PY
    done
done
python3 - "$out/rows" "$ref" "${CORE:+pinned to core $CORE}" <<'PY'
import json, sys, statistics
rows = {}
order = []
for line in open(sys.argv[1]):
    name, b, a = json.loads(line)
    if name not in rows:
        rows[name] = ([], [])
        order.append(name)
    if b: rows[name][0].append(b)
    if a: rows[name][1].append(a)
print(f"median of {max(len(v[0]) for v in rows.values())} turns each; before = {sys.argv[2]}; {sys.argv[3]}")
print(f"{'benchmark':44} {'before':>14} {'after':>14} {'after/before':>12} {'allocs before':>14} {'allocs after':>13}")
for name in order:
    b, a = rows[name]
    if not a:
        continue
    unit = a[0][1]
    am = statistics.median(x[0] for x in a)
    bm = statistics.median(x[0] for x in b) if b else None
    ab = b[0][2] if b else ""
    aa = a[0][2]
    fmt = lambda v: f"{v:.3f}" if isinstance(v, float) else str(v)
    print(f"{name:44} {(f'{bm:.2f} {unit}' if bm is not None else 'n/a'):>14} {f'{am:.2f} {unit}':>14} "
          f"{(f'{am / bm:.2f}' if bm else ''):>12} {fmt(ab):>14} {fmt(aa):>13}")
PY
rm -rf "$out"
