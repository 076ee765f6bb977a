#!/usr/bin/env bash
# Shows the end of the level in a real X window (Xvfb): the ritual room, the lab with the friend of
# the final night, and the two ending panels. Each is a copy of the level that puts the player (or
# the panel) where the shot needs it, run for a few seconds, ending with a screenshot in OUT
# (default /tmp/basement-window-check). Look at them.
#   usage: tests/render/basement_window_check.sh [BUILD_DIR] [OUT]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-/tmp/basement-window-check}"
mkdir -p "$out"
source tests/render/level_window.sh

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
# name: (player position, player yaw, camera pitch, objects switched on, panels shown)
shots = {
    "basement-ritual-room": ([-6, -2.25, 19.3], 0, 12, [], []),
    "basement-lab": ([-0.6, -2.25, 14.8], -112, 8, ["FinalFriend"], []),
    "basement-ending-to-be-continued": ([-6, -2.25, 19.3], 0, 0, [], ["ToBeContinued"]),
    "basement-ending-game-over": ([-6, -2.25, 19.3], 0, 0, [], ["GameOver"]),
}
for name, (pos, yaw, pitch, on, panels) in shots.items():
    level = json.load(open("content/scenes/Act1NewHouse.json"))
    for o in level["objects"]:
        if o["name"] == "Player":
            o["position"], o["rotation"] = pos, [0, yaw, 0]
            o["children"][0]["rotation"] = [pitch, 0, 0]
        if o["name"] == "Friend":
            o["active"] = False
        if o["name"] == "Garden":
            # The view is the player's, not the opening's.
            o.setdefault("overrides", {}).update({"Opening": {"Object": {"active": False}},
                                                  "GardenCanvas/Skip": {"Object": {"active": False}}})
        if o["name"] == "Basement":
            ov = o.setdefault("overrides", {})
            for path in on:
                ov[path] = {"Object": {"active": True}}
            if "FinalFriend" in on:
                # In the lab, where he has just turned on the player (his first line is long over).
                ov["FinalFriend"]["Object"].update({"position": [-5.2, -3.2, 12.6], "rotation": [0, 70, 0]})
                ov["FinalFriend"]["EnemyAIControllerEnd"] = {"dialog": None}
        if o["name"] == "Canvas_[dont_rename]":
            for c in o["children"]:
                if c.get("template") == "templates/hud-final.json" and panels:
                    c["overrides"] = {p: {"Object": {"active": True}} for p in panels}
    json.dump(level, open(f"{work}/{name}.json", "w"))
PY

for scene in "$work"/basement-*.json; do
    name=$(basename "$scene" .json)
    cp "$work/prefs.db" "$work/run.db"
    "$build/game" --scene "$scene" --frames 150 --screenshot "$out/$name.png" --prefs "$work/run.db" --seed 1
    echo "wrote $out/$name.png"
done
