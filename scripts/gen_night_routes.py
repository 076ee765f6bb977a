#!/usr/bin/env python3
"""Writes tests/scenarios/route-nights-<difficulty>.json, one route per difficulty.

Each route starts in the menu, presses the buttons that start a game on the difficulty, and then
lets the friend catch the player night after night: the player walks towards him with the route
bot and on into him. After each catch it checks the nights left and the wake-up point; the last catch
shows the jumpscare and the death panel, whose "Try again" starts the level over. Nothing in a
route places the player or calls an operation. Run it again after changing the table or the
steps; the scenarios are committed.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scenarios")

# toggle on the new-game panel, stored key, nights, the friend's chase speed (the fifth mode keeps
# the level's own, 5)
DIFFICULTIES = [
    ("easy", "Easy", "easy", 4, 2),
    ("normal", "Normal", "normal", 3, 3),
    ("hard", "Hard", "hard", 2, 4.3),
    ("extreme", "Extreme", "extreme", 1, 8),
    ("invisibility", "Potion", "invisibilityPointion", 1, 5),
]

CANVAS = "Canvas_[dont_rename]"


def note(text, step):
    return {"//": text, **step}


def start(toggle, key):
    return [
        {"frames": 1},
        note("The loading panel stands for two seconds.", {"seconds": 2.1}),
        {"press": "Canvas/MainMenu/Main/NewGame"},
        {"press": f"Canvas/MainMenu/NewGame/{toggle}"},
        {"expect": f"Canvas/MainMenu/NewGame/{toggle}", "component": "Toggle", "field": "isOn", "equals": True},
        {"press": "Canvas/MainMenu/NewGame/Play"},
        {"expect_pref": key, "equals": "true"},
        {"until": {"expect_exists": "Player", "equals": True}, "within": 3},
        {"frames": 2},
        note("The opening is skipped with its button, as a player in a hurry does.",
             {"press": "Garden/GardenCanvas/Skip"}),
        {"until": {"expect_active": "Garden/Opening/View", "equals": False}, "within": 20},
        {"until": {"expect": CANVAS, "component": "UIElementsFade", "field": "state", "equals": "idle"}, "within": 5},
    ]


def catch(state):
    # After a catch he may stand at his point with his back to the player: walk on into him.
    return [
        note("Walk towards the friend, then straight on into him.", {"go": "Friend", "within": 60, "reach": 4}),
        {"input": {"axes": [0, 1]}},
        {"until": {"expect": "Friend", "component": "DeadTrigget", "field": "state", "equals": state}, "within": 20},
        {"input": {"axes": [0, 0]}},
    ]


def route(name, toggle, key, nights, speed):
    steps = start(toggle, key)
    steps += [
        {"expect": "Friend", "component": "DeadTrigget", "field": "nightsToDarkRitual", "equals": nights},
        {"expect": "Friend", "component": "EnemyAIController", "field": "speedMonPlus", "near": speed},
    ]
    for left in range(nights, 1, -1):
        steps += catch("Catching")
        if left == nights:
            # Later nights he stands at his point and is walked into; the first night he runs.
            steps.append(note("He ran at the chase speed of the difficulty.",
                              {"expect": "Friend", "component": "NavAgent", "field": "speed", "near": speed}))
        steps += [
            {"expect": "Friend", "component": "DeadTrigget", "field": "nightsToDarkRitual", "equals": left - 1},
            {"expect": "Player", "component": "PlayerController", "field": "enabled", "equals": False},
            note("The next night: the player wakes at the wake-up point, the controls still hidden.",
                 {"until": {"expect": "Player", "component": "PlayerController", "field": "enabled", "equals": True},
                  "within": 15}),
            {"expect_near": "Player", "to": "Upstairs/MasterBedroom/PlayerDeadNight[dont_rename]", "tol": 0.3},
            {"expect_near": "Friend", "to": "Upstairs/GuestBedroom/friendPos", "tol": 0.5},
            {"expect": "Friend", "component": "DeadTrigget", "field": "ran", "equals": nights - left + 1},
            {"expect": CANVAS, "component": "UIElementsFade", "field": "state", "equals": "hiding"},
            note("Six seconds later the friend and the controls come back.",
                 {"until": {"expect": "Friend", "component": "DeadTrigget", "field": "state", "equals": "Armed"},
                  "within": 8}),
        ]
    steps += catch("Ended")
    if nights == 1:
        steps.append(note("He ran at the chase speed of the difficulty.",
                          {"expect": "Friend", "component": "NavAgent", "field": "speed", "near": speed}))
    steps += [
        note("The last night: no night is taken, the jumpscare replaces the view.",
             {"expect": "Friend", "component": "DeadTrigget", "field": "nightsToDarkRitual", "equals": 1}),
        {"expect_active": "Player", "equals": False},
        {"expect_active": "Jumpscare", "equals": True},
        {"until": {"expect_active": f"{CANVAS}/DeadPanel", "equals": True}, "within": 5},
        {"expect_active": "Jumpscare", "equals": True},
        {"expect_text": f"{CANVAS}/DeadPanel/TryAgain/Text", "equals": "Try again"},
        {"expect_text": f"{CANVAS}/DeadPanel/Menu/Text", "equals": "Menu"},
        note("Try again starts the level over, on the same difficulty.", {"press": f"{CANVAS}/DeadPanel/TryAgain"}),
        {"until": {"expect_active": "Player", "equals": True}, "within": 3},
        {"frames": 2},
        {"expect_active": f"{CANVAS}/DeadPanel", "equals": False},
        {"expect": "Friend", "component": "DeadTrigget", "field": "nightsToDarkRitual", "equals": nights},
        {"expect": "Friend", "component": "DeadTrigget", "field": "state", "equals": "Armed"},
        {"expect_pref": key, "equals": "true"},
    ]
    catches = nights - 1
    return {
        "//": f"The nights on {name}: started from the menu, the friend catches the player "
              f"{catches} time{'s' if catches != 1 else ''} with a night lost each time, then the last catch "
              f"is the jumpscare and the death panel, and 'Try again' starts over. Written by scripts/gen_night_routes.py.",
        "scene": "Menu",
        "steps": steps,
    }


def main():
    for name, toggle, key, nights, speed in DIFFICULTIES:
        path = os.path.join(OUT, f"route-nights-{name}.json")
        with open(path, "w") as f:
            json.dump(route(name, toggle, key, nights, speed), f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
