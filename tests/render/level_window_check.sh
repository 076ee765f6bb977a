#!/usr/bin/env bash
# Plays the level in a real X window (Xvfb) with xdotool: the opening skipped and the walk from
# the start (W held), then,
# on a copy of the level that puts the player six metres in front of the friend on the last
# night, the catch down to the death panel, a click on "Try again" (the real level starts over),
# Escape (the pause panel) and a click on its "Menu" button (the menu scene). Each stage is a run
# of its own that repeats the stages before it and ends with a screenshot in OUT (default
# /tmp/level-window-check). Look at them.
#   usage: tests/render/level_window_check.sh [BUILD_DIR] [OUT]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-/tmp/level-window-check}"
mkdir -p "$out"
# No difficulty in the store, so that the night count the copy of the level sets holds (a
# mode would set its own).
source tests/render/level_window.sh

python3 - "$work/caught.json" <<'PY'
import json, sys
level = json.load(open("content/scenes/Act1NewHouse.json"))
for o in level["objects"]:
    if o["name"] == "Player":
        o["position"] = [16, 0.95, 18]
    if o["name"] == "Friend":
        for c in o["components"]:
            if c["type"] == "DeadTrigget":
                c["nightsToDarkRitual"] = 1
json.dump(level, open(sys.argv[1], "w"))
PY

# The opening's skip button, in the bottom right corner of the 1280x720 window.
skip() { xdotool mousemove $((X + 1150)) $((Y + 660)) click 1; }

# Runs the game for `frames` frames on `scene`, doing the actions of every stage up to `stage`.
# Each run starts from a copy of the store, so that no run sees what an earlier one wrote.
run() {
    local stage=$1 scene=$2 frames=$3
    cp "$work/prefs.db" "$work/run.db"
    "$build/game" --scene "$scene" --frames "$frames" --screenshot "$out/$stage.png" --prefs "$work/run.db" --seed 1 &
    local game=$!
    local wid
    wid=$(xdotool search --sync --name "The house in the snow" | head -1)
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    case $stage in
        walk) sleep 1; skip; sleep 0.5; xdotool keydown w; sleep 1.2; xdotool keyup w ;;
        tryagain | pause | menu)
            sleep 7; xdotool mousemove $((X + 440)) $((Y + 480)) click 1
            # The level starts over with its opening, during which there is no pause.
            if [ "$stage" != tryagain ]; then sleep 3; skip; sleep 2.5; xdotool key Escape; fi
            if [ "$stage" = menu ]; then sleep 1; xdotool mousemove $((X + 970)) $((Y + 550)) click 1; fi ;;
    esac
    wait "$game"
    echo "wrote $out/$stage.png"
}

run start Act1NewHouse 60
run walk Act1NewHouse 200
run death "$work/caught.json" 400
run tryagain "$work/caught.json" 700
run pause "$work/caught.json" 900
run menu "$work/caught.json" 1100
