#!/usr/bin/env python3
"""Writes tests/scenarios/route-main-*.json: the main route of the level, menu to ending panel.

The route is written as a player would tell it: go to a thing, face it, press E. It starts in the
menu, presses New game, the difficulty and Play, skips the opening, and then solves the house in
the order a first-time player meets it: the shed's shovel, the key mound and the ball mound, the
padlocked kitchen, the key card and its reader, the knife and the garden's apples, the pot and the
stove, the kettlebell thrown at the rotten door, the hammer and the planks, the vent and the crawl
space, the five switches, the basement, the ritual, the walk behind the friend to the lab and the
potion there. Nothing in a route places the player or calls an operation; Q (time ten times
faster) shortens the stove's minute.

Two endings: with the living room's strength potion drunk on the way (`toBeConPanel`) and without
it (`gameOverPanel`). Where the key card and the hammer lie is drawn when the level loads
(`Respawn`); the seed of each route is one that draws the variant it is named for, found by
loading the level with seeds from 1 up (the table below), so each variant gets the two routes.
In all variants but the fourth the friend is pushed over in the garden first (`PUSH_FIRST`).
Run it again after changing the table or the steps; the scenarios are committed.
"""
import json
import os

# ROUTES_OUT writes them elsewhere, to try a change without touching the committed ones.
OUT = os.environ.get("ROUTES_OUT") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scenarios")
CANVAS = "Canvas_[dont_rename]"
HUD = f"{CANVAS}/FinalHud"

# variant kept by Respawn, the first seed that draws it after this route's menu steps (seeds 1 to
# 16 drew 1, 0, 4, 4, 5, 2, 3, 3, 4, 5, 3, 3, 4, 3, 0, 1; a draw of 0 keeps the fourth too), and
# where the card and the hammer then lie
VARIANTS = [
    (1, 1, "the card on the counter by the cherries, the hammer on the workbench"),
    (2, 6, "the card on the kitchen table, the hammer on the crate"),
    (3, 7, "the card on the floor by the fridge, the hammer on the floor just inside the door"),
    (4, 4, "the card on the shelf by the hall wall, the hammer on the shelf by the wall button"),
    (5, 10, "the card on the floor under the shelf by the hall wall, the hammer on the floor in the far corner"),
]
# The friend's rounds are drawn at random, and how they fall differs between builds of the game
# (the sanitizer build walks him elsewhere). With his wand he may catch the player anywhere: on
# some of the fifth variant's seeds (5, 20, 29) in the kitchen among the fruit, in the first three
# variants on the ramp or the stairs down. So, as a player who was caught there would, the routes
# push him over in the garden first: wandless, he prays at the sight of the player and catches
# nobody. In the fourth variant he then kneels in the living room's doorway and shuts the player in
# with the kettlebell; there, with his wand, his rounds keep him clear, and the route waits for him.
PUSH_FIRST = {1, 2, 3, 5}
# The plain names are the first variant's.
MAIN_VARIANT = 1


def note(text, step):
    return {"//": text, **step}


def use(path, label=None, within=90, reach=None, after=3):
    """Walk up to a thing, aim at it, press E."""
    go = {"go": path, "within": within}
    if reach is not None:
        go["reach"] = reach
    steps = [go, {"face": path, "within": 8}]
    if label is not None:
        steps.append({"expect_text": f"{CANVAS}/PanelItemName/Text", "equals": label})
    steps += [{"input": {"key": "E"}}, {"frames": after}]
    return steps


def drop(slot):
    """The slot's own button, then its drop arrow, as a finger would."""
    return [
        {"press": f"{CANVAS}/InventoryPanel/Slot{slot}"},
        {"frames": 2},
        {"press": f"{CANVAS}/InventoryPanel/Slot{slot}/Drop"},
        {"frames": 3},
    ]


def start():
    return [
        {"frames": 1},
        note("The loading panel stands for two seconds.", {"seconds": 2.1}),
        {"press": "Canvas/MainMenu/Main/NewGame"},
        {"press": "Canvas/MainMenu/NewGame/Easy"},
        {"press": "Canvas/MainMenu/NewGame/Play"},
        {"expect_pref": "easy", "equals": "true"},
        {"until": {"expect_exists": "Player", "equals": True}, "within": 3},
        {"frames": 2},
        note("The opening flies round the house; its skip button ends it.", {"press": "Garden/GardenCanvas/Skip"}),
        {"until": {"expect_active": "Garden/Opening/View", "equals": False}, "within": 20},
        {"until": {"expect": CANVAS, "component": "UIElementsFade", "field": "state", "equals": "idle"}, "within": 5},
    ]


def push_friend():
    """Up to the friend in the garden, close enough to reach his legs and not so close that he
    catches; the wand he drops stays where it falls, as both hands are needed."""
    return [
        note("The friend is pushed over first, so that he catches nobody in the house.",
             {"go": "Friend", "within": 60, "reach": 1}),
        {"face": "Friend/PushTarget", "within": 3},
        {"expect_text": f"{CANVAS}/PanelItemName/Text", "equals": "push"},
        {"input": {"key": "E"}},
        {"frames": 3},
        {"expect": "Friend", "component": "EnemyAIController", "field": "isKicked", "equals": True},
        {"until": {"expect_exists": "Wand", "equals": True}, "within": 2},
    ]


def garden():
    return [
        note("The shovel lies in the shed.", {"go": "Props/Shovel", "within": 60}),
        *use("Props/Shovel", "Subject")[1:],
        {"expect_active": "Player/Camera/HandRig/ShovelHand/ShovelModel", "equals": True},
        note("The key mound: the ring fills, and the key comes up.", {"go": "Garden/Mound0", "within": 90}),
        *use("Garden/Mound0", "Ground")[1:],
        {"until": {"expect_exists": "Key", "equals": True}, "within": 6},
        {"seconds": 1},
        *use("Key", within=10),
        {"expect_exists": "Key", "equals": False},
        note("The second mound hides a magic ball.", {"go": "Garden/Mound1", "within": 90}),
        *use("Garden/Mound1", "Ground")[1:],
        {"until": {"expect_exists": "MagicBall", "equals": True}, "within": 6},
        {"seconds": 1},
        *use("MagicBall", within=10),
        {"expect": "Player/Camera", "component": "Raycast", "field": "mgsCaunter", "equals": 1},
        note("Both hands are full: the shovel's work is done.", drop(0)[0]),
        *drop(0)[1:],
        {"expect": f"{CANVAS}/InventoryPanel/Slot0", "component": "InventorySlot", "field": "isEmpty", "equals": True},
        *passage("FrontPassage", to_house=True),
    ]


def kitchen_door():
    return [
        note("The key opens the padlock, and the kitchen door opens.", {"go": "KitchenDoor/Padlock", "within": 90}),
        *use("KitchenDoor/Padlock", "Padlock")[1:],
        {"expect_exists": "KitchenDoor/Padlock", "equals": False},
        note("The key has done its work too.", drop(1)[0]),
        *drop(1)[1:],
        {"seconds": 1.5},
        {"face": "KitchenDoor/Leaf", "within": 5},
        {"input": {"key": "E"}},
        {"frames": 3},
        {"expect": "KitchenDoor", "component": "LockedDoor", "field": "enabled", "equals": False},
        {"seconds": 1.5},
    ]


def card():
    return [
        note("The key card lies in the kitchen; the reader by the card door takes it.",
             {"go": "House/Respawn/[0]/Card", "within": 60}),
        *use("House/Respawn/[0]/Card", "Subject")[1:],
        {"expect": f"{CANVAS}/InventoryPanel/Slot0/Icon", "component": "Image", "field": "sprite", "equals": "card"},
        *use("House/CardReader", "Cart reader"),
        {"expect": "House/CardReader", "component": "CartReader", "field": "isActv", "equals": True},
        {"face": "House/CardDoor/Leaf", "within": 5},
        {"input": {"key": "E"}},
        {"frames": 3},
        {"expect": "House/CardDoor", "component": "LockedDoor", "field": "enabled", "equals": False},
        {"seconds": 1.5},
    ]


def walk_in(until, within=6):
    """Straight on until something happens: into a passage, a portal, a crawl space."""
    return [
        {"input": {"axes": [0, 1]}},
        {"until": until, "within": within},
        {"input": {"axes": [0, 0]}},
    ]


def passage(name, to_house):
    flag = "isHouse" if to_house else "isGarden"
    return [
        {"go": f"Garden/{name}", "within": 90, "reach": 0.8},
        *walk_in({"expect": f"Garden/{name}", "component": "Teleport", "field": "state", "equals": "Transition"}),
        {"expect": "Friend", "component": "EnemyAIController", "field": flag, "equals": True},
        note("Through the door; the controls come back four seconds after it.",
             {"until": {"expect": "Player", "component": "PlayerController", "field": "enabled", "equals": True},
              "within": 4}),
        {"seconds": 1.6},
    ]


def take(path, label="Subject", within=90, near=None):
    steps = use(path, label, within) + [{"expect_exists": path, "equals": False}]
    if near:
        steps[0] = {"go": near, "within": within, "reach": 0.7}
    return steps


def cut(apple, within):
    """An apple on the tree is aimed at and cut down with the knife's button; it falls."""
    return [
        {"go": apple, "within": within},
        {"face": apple, "within": 8},
        {"press": f"{CANVAS}/Cut"},
        {"frames": 2},
        {"expect": apple, "component": "Item", "field": "isNoCut", "equals": False},
        {"seconds": 1.5},
    ]


def knife_and_apples():
    return [
        note("The knife from the kitchen counter cuts the garden's apples.", {"go": "House/Knife", "within": 60}),
        *take("House/Knife")[1:],
        {"expect": f"{CANVAS}/InventoryPanel/Slot1/Icon", "component": "Image", "field": "sprite", "equals": "knife"},
        note("The card has opened its door: a hand is freed for the apples.", drop(0)[0]),
        *drop(0)[1:],
        *passage("BackPassage", to_house=False),
        *cut("Garden/AppleTree/Apple0", 90),
        *cut("Garden/AppleTree/Apple1", 30),
        note("Two apples, two hands: the knife is put down.", drop(1)[0]),
        *drop(1)[1:],
        *take("Garden/AppleTree/Apple0", within=20),
        *take("Garden/AppleTree/Apple1", within=20),
        {"expect": f"{CANVAS}/InventoryPanel/Slot1/Icon", "component": "Image", "field": "sprite", "equals": "apple"},
        *passage("FrontPassage", to_house=True),
    ]


def into_pot(slots):
    # The pot itself offers nothing to aim at; looking past it at the recipe on the wall holds the
    # hands over its mouth once a side step puts the player square in front of the stove.
    steps = [{"go": "House/Stove", "within": 90, "reach": 1.3}, {"face": "House/RecipeNote", "within": 8},
             {"input": {"axes": [-1, 0]}}, {"seconds": 0.3}, {"input": {"axes": [0, 0]}}, {"frames": 2}]
    for slot in slots:
        steps += drop(slot)
    return steps


def cooking():
    steps = into_pot([0, 1])
    steps[0] = note("The apples, then the banana and the cherries from the counter, dropped over the pot.", steps[0])
    steps += [{"expect_active": "House/Pot/Apple1", "equals": True}, {"expect_active": "House/Pot/Apple2", "equals": True}]
    # The banana lies by the outer wall, where the walkable ground nearest it is outside the house:
    # it is taken from beside the cherries.
    for thing, inside in (("House/Banana", "Banana"), ("House/Cherries", "Cherry1"), ("House/Cherries2", "Cherry2")):
        steps += take(thing, near="House/Cherries" if thing == "House/Banana" else None)
        steps += into_pot([0])
        steps.append({"expect_active": f"House/Pot/{inside}", "equals": True})
    steps += [
        *use("House/Stove", "Kitchen stove"),
        {"expect": f"{CANVAS}/Message", "component": "Label", "field": "text",
         "equals": "The magic ingredient will be ready in a minute"},
        {"expect_active": "House/CookingPot", "equals": True},
        note("Q runs time ten times faster while the pot cooks.", {"input": {"key": "Q"}}),
        {"until": {"expect_active": "House/CookingPot/MagicIngredient", "equals": True}, "within": 65},
        {"input": {"key": "Q"}},
        {"frames": 2},
        note("The lid opens like a door on the magic ball.", {"face": "House/CookingPot/Lid", "within": 8}),
        {"input": {"key": "E"}},
        {"until": {"expect": "House/CookingPot", "component": "Animator", "field": "state", "equals": "Open"}, "within": 2},
        {"face": "House/CookingPot/MagicIngredient", "within": 8},
        {"expect_text": f"{CANVAS}/PanelItemName/Text", "equals": "Magic ball"},
        {"input": {"key": "E"}},
        {"frames": 3},
        {"expect_exists": "House/CookingPot/MagicIngredient", "equals": False},
        {"expect": "Player/Camera", "component": "Raycast", "field": "mgsCaunter", "equals": 2},
    ]
    return steps


def strength_potion():
    return [
        note("The strength potion in the living room's cabinet: held E drinks it.", {"go": "House/StrengthPotion", "within": 90}),
        *use("House/StrengthPotion", "???")[1:],
        {"until": {"expect_exists": "House/StrengthPotion", "equals": False}, "within": 5},
        {"expect_active": f"{HUD}/StrengthIcon", "equals": True},
        {"seconds": 0.5},
    ]


def kettlebell_hammer_planks():
    return [
        note("The kettlebell by the sofa, thrown down in front of the rotten door, smashes it.",
             {"go": "House/Kettlebell", "within": 90}),
        *take("House/Kettlebell")[1:],
        {"go": "House/BreakableDoor", "within": 90, "reach": 1.1},
        {"face": "House/BreakableDoor", "within": 8},
        *drop(0),
        {"until": {"expect_exists": "House/BreakableDoor/Intact", "equals": False}, "within": 2},
        {"expect_active": "House/BreakableDoor/Broken", "equals": True},
        {"until": {"expect_exists": "House/BreakableDoor", "equals": False}, "within": 9},
        note("The hammer lies in the storeroom behind it, by the second switch.", {"go": "House/Respawn/[0]/Hammer", "within": 60, "reach": 1.0}),
        *take("House/Respawn/[0]/Hammer")[1:],
        {"expect_active": "Player/Camera/HandRig/HouseHands/HammerHand/HammerModel", "equals": True},
        *use("House/StoreButton", "Button"),
        {"expect": "Player/Camera", "component": "Raycast", "field": "TwoR", "equals": True},
        note("The hammer knocks the three planks off the study's doorway.", {"go": "House/StudyPlanks", "within": 90}),
        *[s for plank in ("Plank1", "Plank0", "Plank2") for s in
          ({"face": f"House/StudyPlanks/{plank}", "within": 8},
           {"expect_text": f"{CANVAS}/PanelItemName/Text", "equals": "Planks"},
           {"input": {"key": "E"}}, {"frames": 3},
           {"expect": f"House/StudyPlanks/{plank}", "component": "Object", "field": "tag", "equals": "Untagged"})],
        {"until": {"expect_count": {"tag": "DoorPlanks"}, "equals": 0}, "within": 7},
    ]


def switch(path, flag, within):
    """A wall switch: each sets its own flag on the look."""
    return use(path, None, within) + [{"expect": "Player/Camera", "component": "Raycast", "field": flag, "equals": True}]


def vent_and_switches(wary=True):
    return [
        note("The vent in the study opens by hand; the crawl space behind it holds the third switch.",
             {"go": "House/Vent", "within": 60}),
        *use("House/Vent", "Ventilation")[1:],
        {"expect_exists": "House/Vent", "equals": False},
        note("In at its mouth, crouching as the crawl space makes a player.", {"go": "House/DuctButton", "within": 30}),
        {"expect": "Player", "component": "PlayerController", "field": "isCrouch", "equals": True},
        *switch("House/DuctButton", "ThreeR", 30)[1:],
        *([note("His rounds may bring the friend into the study, and he cannot follow into the crawl space: "
                "the player waits at its far end until he has gone upstairs.",
                {"until": {"expect": "Friend", "component": "Transform", "field": "position.y", "greater": 2.0},
                 "within": 150})] if wary else []),
        note("Out again, standing up at its mouth, to the hall's switch.", switch("House/HallButton", "OneR", 60)[0]),
        {"expect": "Player", "component": "PlayerController", "field": "isCrouch", "equals": False},
        *switch("House/HallButton", "OneR", 60)[1:],
        {"expect_text": f"{HUD}/SwitchCount/Text", "equals": "3"},
    ]


# Until the friend is on the ground floor (or in the garden): his rounds draw a new point every 20 s.
FRIEND_DOWNSTAIRS = {"until": {"expect": "Friend", "component": "Transform", "field": "position.y", "less": 2.0}, "within": 150}


def upstairs(wary=True):
    """wary: the friend still has his wand, so the player keeps out of his way; pushed over and
    wandless he catches nobody, and the player does not wait for him."""
    steps = [
        note("The friend walks upstairs more than anywhere, and the ramp's top is too narrow to pass him: "
             "the player waits for him to come down first.", FRIEND_DOWNSTAIRS),
        note("Up the ramp: the fourth switch in the store room.", switch("Upstairs/StoreRoom/WallButton", "FourR", 120)[0]),
        *switch("Upstairs/StoreRoom/WallButton", "FourR", 120)[1:],
        note("The friend's rounds take him along the corridor past the store room's door: the player "
             "waits inside, out of his sight, until he has gone down the ramp.",
             FRIEND_DOWNSTAIRS),
        note("The ball under the master bed: the bed's side crouches the player, and from there the valance "
             "hides it; a crawl in under the edge, where the valance is not drawn, brings it into view.",
             {"go": "Upstairs/MasterBedroom/MagicBall", "within": 90}),
        {"face": "Upstairs/MasterBedroom/MagicBall", "within": 8},
        {"expect": "Player", "component": "PlayerController", "field": "isCrouch", "equals": True},
        *walk_in({"expect": "Upstairs/MasterBedroom/Bed/SkirtL", "component": "MeshRenderer", "field": "enabled", "equals": False}, 3),
        {"face": "Upstairs/MasterBedroom/MagicBall", "within": 8},
        {"input": {"key": "E"}},
        {"frames": 3},
        {"expect_exists": "Upstairs/MasterBedroom/MagicBall", "equals": False},
        note("The guest bedroom's portal to the attic.", {"go": "Upstairs/GuestBedroom/PortalRing", "within": 90, "reach": 2.5}),
        {"face": "Upstairs/GuestBedroom/PortalRing", "within": 8},
        *walk_in({"expect": "Player", "component": "PlayerController", "field": "enabled", "equals": False}, 4),
        {"until": {"expect": "Player", "component": "PlayerController", "field": "enabled", "equals": True}, "within": 5},
        {"expect_near": "Player", "to": "Upstairs/Attic/Arrival", "tol": 0.5},
        *use("Upstairs/Attic/MagicBall", within=30),
        {"expect_exists": "Upstairs/Attic/MagicBall", "equals": False},
        *switch("Upstairs/Attic/WallButton", "FiveR", 30),
        {"expect_text": f"{HUD}/SwitchCount/Text", "equals": "5"},
        {"expect_clip": "Basement/Stairwell/BasementDoor", "equals": "DoorBasementOpen"},
        note("Back through the attic's end of the portal.", {"go": "Upstairs/Attic/PortalRing", "within": 30, "reach": 2.5}),
        {"face": "Upstairs/Attic/PortalRing", "within": 8},
        *walk_in({"expect": "Player", "component": "PlayerController", "field": "enabled", "equals": False}, 4),
        {"until": {"expect": "Player", "component": "PlayerController", "field": "enabled", "equals": True}, "within": 5},
        {"expect_near": "Player", "to": "Upstairs/GuestBedroom/Arrival", "tol": 0.5},
        note("The portal holds the friend wherever he was until its flash is over; let out, he often heads "
             "down the ramp, whose top he fills: the way down is clear once he is on the ground floor.",
             {"until": {"expect": "Friend", "component": "NavAgent", "field": "enabled", "equals": True}, "within": 3}),
        FRIEND_DOWNSTAIRS,
    ]
    if wary:
        return steps
    return [s for s in steps if s.get("until") != FRIEND_DOWNSTAIRS["until"]
            and s.get("until", {}).get("component") != "NavAgent"]


def basement(strength):
    panel, other = ("ToBeContinued", "GameOver") if strength else ("GameOver", "ToBeContinued")
    return [
        note("Down through the open basement door: the fifth ball on the ritual room's shelf.",
             {"go": "Basement/RitualRoom/MagicBall", "within": 150}),
        {"face": "Basement/RitualRoom/MagicBall", "within": 8},
        {"input": {"key": "E"}},
        {"frames": 3},
        {"expect_text": f"{HUD}/MagicBallCount/Text", "equals": "5"},
        note("The healing ball on the altar starts the ritual.", {"go": "Basement/RitualRoom/HealingBall", "within": 30}),
        {"face": "Basement/RitualRoom/HealingBall", "within": 8},
        {"input": {"key": "E"}},
        {"frames": 3},
        {"expect_active": "Basement/FinalCutscene", "equals": True},
        {"until": {"expect_active": "Basement/FinalFriend", "equals": True}, "within": 20},
        {"expect": "Basement/FinalFriend", "component": "EnemyAIControllerEnd", "field": "state", "equals": "waiting"},
        {"expect_active": f"{HUD}/Dialog", "equals": True},
        note("He talks, then leads to the lab, blasting the shut doors; the player keeps up.",
             {"until": {"expect": "Basement/FinalFriend", "component": "EnemyAIControllerEnd", "field": "state", "equals": "guiding"},
              "within": 15}),
        {"until": {"expect_exists": "Basement/Lab/LabDoor", "equals": False}, "within": 15},
        note("Past the lab's door he stops for a player left behind; walking after him, never into him, "
             "sends him on into the lab.", {"go": "Basement/FinalFriend", "within": 15, "reach": 2.5}),
        {"seconds": 1.5},
        {"go": "Basement/FinalFriend", "within": 15, "reach": 2.5},
        {"until": {"expect": "Basement/FinalFriend", "component": "EnemyAIControllerEnd", "field": "state", "equals": "inLab"},
         "within": 15},
        {"expect_active": f"{HUD}/Dialog2", "equals": True},
        note("In the lab he may be met: he lays his gun down.", {"go": "Basement/Lab/LabPoint", "within": 30, "reach": 2}),
        {"until": {"expect": "Basement/FinalFriend", "component": "EnemyAIControllerEnd", "field": "state", "equals": "reached"},
         "within": 15},
        {"seconds": 1.2},
        {"expect_active": f"{HUD}/Dialog3", "equals": True},
        note("Free again: the potion on the lab's table.", {"go": "Basement/Lab/Potion", "within": 30}),
        {"face": "Basement/Lab/Potion", "within": 8},
        {"input": {"key": "E"}},
        {"frames": 3},
        {"expect": "Basement/FinalFriend", "component": "EnemyAIControllerEnd", "field": "state", "equals": "asleep"},
        {"until": {"expect_active": f"{HUD}/{panel}", "equals": True}, "within": 15},
        {"expect_active": f"{HUD}/{other}", "equals": False},
    ]


def with_screenshots(steps):
    """Pictures a window run keeps (headless runs skip them): after the opening, at the kitchen
    door in the hall, at the cooked pot and in the opened study."""
    out = []
    for step in steps:
        out.append(step)
        if step.get("until", {}).get("field") == "state" and step["until"].get("equals") == "idle" and "garden" not in seen(out):
            out += [{"seconds": 0.5}, {"screenshot": "main-garden.png"}]
        elif step.get("expect") == "KitchenDoor" and step.get("field") == "enabled":
            out += [{"seconds": 1}, {"screenshot": "main-hall.png"}]
        elif step.get("field") == "mgsCaunter" and step.get("equals") == 2:
            out.append({"screenshot": "main-kitchen.png"})
        elif step.get("until", {}).get("expect_count") == {"tag": "DoorPlanks"}:
            out += [{"seconds": 0.5}, {"screenshot": "main-study.png"}]
    return out


def with_ending_screenshots(steps):
    """Pictures of the end a window run keeps: the altar with the healing ball in the ritual room,
    the friend in the lab when he lets the player go, and the ending panel."""
    out = []
    for step in steps:
        out.append(step)
        if step.get("face") == "Basement/RitualRoom/HealingBall":
            out.append({"screenshot": "main-basement.png"})
        elif step.get("expect_active") == f"{HUD}/Dialog3":
            # A look at him before the potion: the gun laid down at his feet.
            out += [{"face": "Basement/FinalFriend", "within": 8}, {"screenshot": "main-confrontation.png"}]
        elif step.get("until", {}).get("expect_active") in (f"{HUD}/ToBeContinued", f"{HUD}/GameOver"):
            name = "to-be-continued" if step["until"]["expect_active"].endswith("ToBeContinued") else "game-over"
            out += [{"seconds": 1}, {"screenshot": f"main-{name}.png"}]
    return out


def seen(steps):
    return " ".join(s.get("screenshot", "") for s in steps)


def route(variant, seed, where, strength):
    steps = start()
    steps.insert(8, note(f"The seed keeps variant {variant}.",
                         {"expect_exists": f"House/Respawn/Variant{variant}", "equals": True}))
    if variant in PUSH_FIRST:
        steps += push_friend()
    steps += garden() + kitchen_door() + card() + knife_and_apples() + cooking()
    if strength:
        steps += strength_potion()
    steps += kettlebell_hammer_planks()
    if variant == MAIN_VARIANT and strength:
        steps = with_screenshots(steps)
    end = basement(strength)
    if variant == MAIN_VARIANT:
        end = with_ending_screenshots(end)
    wary = variant not in PUSH_FIRST
    steps += vent_and_switches(wary) + upstairs(wary) + end
    ending = "toBeConPanel" if strength else "gameOverPanel"
    return {
        "//": f"The main route on easy, from the menu to the ending panel ({ending}), with "
              f"{'' if strength else 'no '}strength potion drunk; variant {variant} of where things lie: {where}"
              f"{'; the friend pushed over first' if variant in PUSH_FIRST else ''}. "
              f"Written by scripts/gen_main_routes.py.",
        "scene": "Menu",
        "seed": seed,
        "steps": steps,
    }


def main():
    for variant, seed, where in VARIANTS:
        for strength in (True, False):
            tail = "strength" if strength else "no-strength"
            name = f"route-main-{tail}.json" if variant == MAIN_VARIANT else f"route-main-v{variant}-{tail}.json"
            path = os.path.join(OUT, name)
            with open(path, "w") as f:
                json.dump(route(variant, seed, where, strength), f, indent=1, ensure_ascii=False)
                f.write("\n")
            print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
