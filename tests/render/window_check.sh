#!/usr/bin/env bash
# Plays the walk scene in a real X window (Xvfb) and drives it with xdotool, one run per action:
# nothing, W held, a mouse drag over the look area, a mouse drag up on the stick, a tap of E, and
# the two drags again as finger touches (SDL turns the mouse into touches for those runs).
# Each run ends with a screenshot in OUT (default /tmp/window-check); every action's picture must
# differ from the idle one. Look at them: W and the stick walk up to the dirt, the drag turns to
# the blue pillar, E shows "I think I need a shovel to dig this out".
#   usage: tests/render/window_check.sh [BUILD_DIR] [OUT]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-/tmp/window-check}"
mkdir -p "$out"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy

run() {
    local mode=$1
    local touch=0
    case $mode in finger-*) touch=1 ;; esac
    SDL_MOUSE_TOUCH_EVENTS=$touch "$build/game" --scene tests/render/scenes/walk.json --frames 420 --screenshot "$out/$mode.png" --prefs :memory: &
    local game=$!
    local wid
    wid=$(xdotool search --sync --name "The house in the snow" | head -1)
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    case $mode in
        walk) xdotool keydown w; sleep 0.8; xdotool keyup w ;;
        turn | finger-turn)
            xdotool mousemove $((X + 900)) $((Y + 360)) mousedown 1
            for i in $(seq 1 20); do xdotool mousemove $((X + 900 - i * 12)) $((Y + 360)); sleep 0.02; done
            xdotool mouseup 1 ;;
        stick | finger-stick)
            xdotool mousemove $((X + 170)) $((Y + 550)) mousedown 1
            for i in $(seq 1 10); do xdotool mousemove $((X + 170)) $((Y + 550 - i * 8)); sleep 0.02; done
            sleep 0.8
            xdotool mouseup 1 ;;
        use) xdotool key e ;;
    esac
    wait "$game"
}

failed=0
for mode in idle walk turn stick use finger-turn finger-stick; do
    run "$mode"
    if [ "$mode" != idle ] && cmp -s "$out/idle.png" "$out/$mode.png"; then
        echo "window check: $mode changed nothing on screen"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "window check: every action changed the picture; see $out/*.png"
exit $failed
