#!/usr/bin/env bash
# Plays tests/scenarios/route-window-session.json in a real window under Xvfb: a first game on
# easy from the menu, driven by the route bot through the same input a player gives (the
# movement axes and a finger on the look field), with its expectations and a screenshot at each
# stage in OUT (default /tmp/route-window-session). Look at them; the ones kept in docs/screens/
# are halved with scripts/shrink_png.py. The exit status is the scenario's.
#   usage: tests/render/route_window_session.sh [BUILD_DIR] [OUT]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
out="${2:-/tmp/route-window-session}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
source "$repo/tests/render/xvfb.sh"

# The screenshots are written from the working folder.
cd "$out"
"$build/game" --prefs "$work/prefs.db" --seed 1 --scenario "$repo/tests/scenarios/route-window-session.json"
echo "screenshots in $out"
