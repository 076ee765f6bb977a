#!/usr/bin/env bash
# Screenshots of the level's garden, hall and kitchen, and the friend seen from 10 m, at three screen sizes (a 16:9 laptop, a
# wide phone held sideways, a tall tablet), halved and written to OUT (default docs/screens).
# Each view is a copy of the level with the player placed; look at every picture: the controls,
# the prompt and the messages must stay on screen and clear of each other at each size.
#   usage: tests/render/level_screens.sh [BUILD_DIR] [OUT]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-docs/screens}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy

# The store as the menu leaves it when a game starts on easy wearing nothing.
echo '{"steps": [{"prefs": {"easy": "true", "hat1": "false", "hat2": "false", "glasses": "false"}}]}' > "$work/prefs.json"
"$build/game" --headless --prefs "$work/prefs.db" --scenario "$work/prefs.json" >/dev/null

# name x y z yaw
views="garden 0 0.95 -6 15
hall 0 0.95 11.3 0
kitchen 3.8 0.95 11.0 62
friend 16 0.95 14 0"

while read -r name x y z yaw; do
    python3 - "$work/$name.json" "$x" "$y" "$z" "$yaw" <<'PY'
import json, sys
out, x, y, z, yaw = sys.argv[1], *map(float, sys.argv[2:])
level = json.load(open("content/scenes/Act1NewHouse.json"))
for o in level["objects"]:
    if o["name"] == "Player":
        o["position"], o["rotation"] = [x, y, z], [0, yaw, 0]
    # The view is the player's, not the opening's.
    if o["name"] == "Garden":
        o.setdefault("overrides", {})["Opening"] = {"Object": {"active": False}}
        o["overrides"]["GardenCanvas/Skip"] = {"Object": {"active": False}}
json.dump(level, open(out, "w"))
PY
    for size in 1280x720 2400x1080 800x1280; do
        "$build/game" --prefs "$work/prefs.db" --seed 1 --scene "$work/$name.json" --size "$size" --frames 40 \
            --screenshot "$work/$name-$size.png"
        python3 scripts/shrink_png.py "$work/$name-$size.png" "$out/$name-$size.png"
        echo "wrote $out/$name-$size.png"
    done
done <<< "$views"
