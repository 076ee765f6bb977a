#!/usr/bin/env bash
# Runs the mimic workload and the two targeting rays in the peer engine (Debian's Godot 3 headless
# server, bench/peer/peer.gd) and in ours (bench/peer/peer_workload_bench.cpp) for the same number
# of frames, one after the other in this one run, and prints each side's time per frame and the
# ratio. Installs the peer when it is missing. Usage: bench/peer/run.sh [FRAMES] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
frames="${1:-600}"
build="${2:-$here/../../build}"
bench="$build/benchmarks"

if ! command -v godot3-server >/dev/null; then
    echo "installing the peer (godot3-server)..." >&2
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq godot3-server >/dev/null
fi
if [ ! -x "$bench" ]; then
    echo "no benchmarks at $bench: build with scripts/build first" >&2
    exit 1
fi

peer_out="$(LANG=C.UTF-8 godot3-server --path "$here" -s peer.gd -- "$frames" 2>/dev/null | grep '^peer ' || true)"
if ! grep -q '^peer ray hit yes' <<<"$peer_out"; then
    echo "the peer's run failed or its rays met nothing:" >&2
    echo "$peer_out" >&2
    exit 1
fi
peer_mimic="$(awk '$2 == "mimic20" {print $3}' <<<"$peer_out")"
peer_rays="$(awk '$2 == "rays" {print $3}' <<<"$peer_out")"

ours_json="$(PEER_FRAMES="$frames" "$bench" --benchmark_filter='BM_Peer' --benchmark_format=json 2>/dev/null)"
ours() {
    python3 -c 'import json,sys; d=json.load(sys.stdin); print([b["real_time"] for b in d["benchmarks"] if b["name"].startswith(sys.argv[1])][0])' "$1" <<<"$ours_json"
}
ours_mimic="$(ours BM_PeerMimic20)"
ours_rays="$(ours BM_PeerRays)"

peer_version="$(godot3-server --version 2>/dev/null | head -1 || true)"
python3 - "$frames" "$peer_version" "$peer_mimic" "$ours_mimic" "$peer_rays" "$ours_rays" <<'PY'
import sys
frames, version = sys.argv[1], sys.argv[2]
pm, om, pr, orr = map(float, sys.argv[3:7])
print(f"{frames} frames each; peer: Godot {version}, GDScript")
print(f"{'workload':34} {'peer us':>10} {'ours us':>10} {'peer/ours':>10}")
print(f"{'mimic, 20 strands, per frame':34} {pm:10.1f} {om:10.2f} {pm / om:10.0f}x")
print(f"{'two targeting rays, 300 boxes':34} {pr:10.2f} {orr:10.2f} {pr / orr:10.1f}x")
print(f"{'both, per frame':34} {pm + pr:10.1f} {om + orr:10.2f} {(pm + pr) / (om + orr):10.0f}x")
PY
