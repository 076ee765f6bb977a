#!/usr/bin/env python3
"""Writes content/templates/areas/upstairs.json: the up-stairs ramp, the upstairs floor with its
rooms, the attic that only the portal reaches, and the roof.

The house's numbers live here once (floor heights, the ramp's slope, the roof's pitch) and the
tilted boxes are worked out from them. Run it after changing a number, then
`build/game --format-scene content/templates/areas/upstairs.json`; the JSON is committed.
World coordinates, metres, y up, z north; the area's root sits at the origin.
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates", "areas", "upstairs.json")

FLOOR = 3.2          # upstairs floor top; its slab is 3.0..3.2
CEILING = 6.2        # upstairs ceiling; the slab above is the attic floor, top 6.4
ATTIC = 6.4
WALL_T = 0.2
IN_X0, IN_X1, IN_Z0, IN_Z1 = -9.9, 9.9, 10.1, 25.9   # inner faces of the outer walls
EYE = 0.95           # a standing player's centre above the floor
FEET = 0.05          # the friend stands on his feet

# The ramp climbs north along the west wall; its top ends on a small landing from which the
# player steps east. It reaches the floor before the north wall so that there is room to turn.
RAMP_X0, RAMP_X1 = -9.9, -8.0
RAMP_Z0, RAMP_Y0 = 20.0, 0.04
RAMP_Z1, RAMP_Y1 = 24.6, FLOOR
RAMP_T = 0.3
HOLE_Z0 = 19.8
# The rail beside the hole stops short of the ramp's top: from there to the north wall the player
# steps east off the ramp onto the landing.
HOLE_RAIL_Z1 = 24.0
RAIL_H = 1.0

# The roof: a gable with its ridge along x over the middle of the house.
RIDGE_Z, EAVE_OVER, ROOF_T = 18.0, 0.5, 0.2
EAVE_Y = ATTIC
RIDGE_Y = 10.6

WALLPAPER = {"MeshRenderer": {"color": "#5a4e48", "texture": "textures/wallpaper.png", "textureScale": 1.5}}
PLANKS = {"MeshRenderer": {"color": "#6a4a32", "texture": "textures/planks.png", "textureScale": 1.2}}
OUTSIDE = {"MeshRenderer": {"color": "#3c3430", "texture": "textures/planks.png", "textureScale": 2}}
ROOF = {"MeshRenderer": {"color": "#3a3a44", "texture": "textures/roof.png", "textureScale": 2}}
ATTIC_WOOD = {"MeshRenderer": {"color": "#4e3a2a", "texture": "textures/planks.png", "textureScale": 0.8}}


def r(v):
    return round(v, 4)


def box(name, x0, x1, y0, y1, z0, z1, look=None):
    o = {"template": "templates/props/wall.json", "name": name,
         "position": [r((x0 + x1) / 2), r((y0 + y1) / 2), r((z0 + z1) / 2)],
         "scale": [r(x1 - x0), r(y1 - y0), r(z1 - z0)]}
    if look:
        o["overrides"] = {"": look}
    return o


def tilted(name, x0, x1, bottom, top, thickness, above=0.0, look=None):
    """A box whose top face runs from `bottom` (z, y) to `top` (z, y) between x0 and x1, lifted
    `above` metres off that line (a rail stands on it) and `thickness` deep."""
    if top[0] < bottom[0]:
        bottom, top = top, bottom
    (za, ya), (zb, yb) = bottom, top
    dz, dy = zb - za, yb - ya
    length = math.hypot(dz, dy)
    angle = math.degrees(math.atan2(dy, dz))
    ny, nz = dz / length, -dy / length            # the face's normal, up and back
    mid_y, mid_z = (ya + yb) / 2, (za + zb) / 2
    off = above - thickness / 2
    o = {"template": "templates/props/wall.json", "name": name,
         "position": [r((x0 + x1) / 2), r(mid_y + ny * off), r(mid_z + nz * off)],
         "rotation": [r(-angle), 0, 0],
         "scale": [r(x1 - x0), r(thickness), r(length)]}
    if look:
        o["overrides"] = {"": look}
    return o


def shape(name, pos, scale, color, emissive=False, kind="box", rotation=None):
    mr = {"type": "MeshRenderer", "color": color}
    if kind != "box":
        mr["shape"] = kind
    if emissive:
        mr["emissive"] = True
    o = {"name": name, "position": pos, "scale": scale, "components": [mr]}
    if rotation:
        o["rotation"] = rotation
    return o


def point(name, pos, comment=None):
    o = {"name": name, "position": pos}
    if comment:
        o["//"] = comment
    return o


def lamp(name, pos, color, intensity, rng):
    return {"name": name, "position": pos,
            "components": [{"type": "Light", "color": color, "intensity": intensity, "range": rng}]}


def wall_z(name, x, z0, z1, doors=(), y0=FLOOR, y1=CEILING, look=WALLPAPER):
    """A wall along z at x, with 1.2 m doorways starting at each z in `doors`."""
    parts, z, k = [], z0, 0
    for d in sorted(doors):
        parts.append(box(f"{name}{k}", x - WALL_T / 2, x + WALL_T / 2, y0, y1, z, d, look))
        parts.append(box(f"{name}Lintel{k}", x - WALL_T / 2, x + WALL_T / 2, y0 + 2.24, y1, d, d + 1.2, look))
        z, k = d + 1.2, k + 1
    parts.append(box(f"{name}{k}", x - WALL_T / 2, x + WALL_T / 2, y0, y1, z, z1, look))
    return parts


def wall_x(name, z, x0, x1, y0=FLOOR, y1=CEILING, look=WALLPAPER):
    return [box(name, x0, x1, y0, y1, z - WALL_T / 2, z + WALL_T / 2, look)]


def door(name, x, z, comment):
    return {"//": comment, "template": "templates/props/hinged-door.json", "name": name, "position": [x, FLOOR, z]}


def structure():
    ramp_rail_x0 = RAMP_X1 - 0.1
    kids = [
        tilted("Ramp", RAMP_X0, RAMP_X1, (RAMP_Z0, RAMP_Y0), (RAMP_Z1, RAMP_Y1), RAMP_T, look=PLANKS),
        # The rail stands on the ramp's east edge, its box as deep as the rail is high.
        tilted("RampRail", ramp_rail_x0, RAMP_X1, (RAMP_Z0, RAMP_Y0), (RAMP_Z1, RAMP_Y1), RAIL_H,
               above=RAIL_H, look={"MeshRenderer": {"color": "#2e2118"}}),
    ]
    kids += [
        box("FloorSouth", IN_X0, IN_X1, FLOOR - 0.2, FLOOR, IN_Z0, HOLE_Z0, PLANKS),
        box("FloorNorth", RAMP_X1, IN_X1, FLOOR - 0.2, FLOOR, HOLE_Z0, IN_Z1, PLANKS),
        box("FloorLanding", IN_X0, RAMP_X1, FLOOR - 0.2, FLOOR, RAMP_Z1, IN_Z1, PLANKS),
        box("HoleRail", RAMP_X1, RAMP_X1 + 0.1, FLOOR, FLOOR + RAIL_H, HOLE_Z0 - 0.1, HOLE_RAIL_Z1,
            {"MeshRenderer": {"color": "#2e2118"}}),
        box("Ceiling", IN_X0, IN_X1, CEILING, ATTIC, IN_Z0, IN_Z1, {"MeshRenderer": {"color": "#2e2824"}}),
        # Outer walls on the footprint's edge, from the top of the ground floor's walls to the eaves.
        box("OuterSouth", -10.1, 10.1, 3.0, ATTIC, 9.9, 10.1, OUTSIDE),
        box("OuterNorth", -10.1, 10.1, 3.0, ATTIC, 25.9, 26.1, OUTSIDE),
        box("OuterWest", -10.1, -9.9, 3.0, ATTIC, 10.1, 25.9, OUTSIDE),
        box("OuterEast", 9.9, 10.1, 3.0, ATTIC, 10.1, 25.9, OUTSIDE),
    ]
    # Inner skins in wallpaper, so the rooms are papered and the outside is boarded.
    for name, x0, x1, z0, z1 in (("SkinSouth", IN_X0, IN_X1, 10.1, 10.12), ("SkinNorth", IN_X0, IN_X1, 25.88, 25.9),
                                 ("SkinWest", -9.9, -9.88, 10.12, 25.88), ("SkinEast", 9.88, 9.9, 10.12, 25.88)):
        kids.append(shape(name, [r((x0 + x1) / 2), (FLOOR + CEILING) / 2, r((z0 + z1) / 2)],
                          [r(x1 - x0), CEILING - FLOOR, r(z1 - z0)], "#5a4e48"))
        kids[-1]["components"][0].update({"texture": "textures/wallpaper.png", "textureScale": 1.5})
        kids[-1]["static"] = True
    # The rooms: the master bedroom (south-west), the corridor, the guest bedroom (south-east), the
    # store room (north-east) and the landing round the ramp.
    kids += wall_x("MasterNorth", 19.6, IN_X0, -2.1)
    kids += wall_z("MasterEast", -2.0, IN_Z0, 19.7, doors=[14.4])
    kids += wall_z("GuestWest", 2.0, IN_Z0, 17.9, doors=[12.4])
    kids += wall_x("GuestNorth", 17.8, 2.1, IN_X1)
    kids += wall_z("StoreWest", 2.0, 17.9, IN_Z1, doors=[20.4])
    return kids


def render_only(o, color, texture=None):
    """A tilted box of tilted() that is only drawn: nothing walks on or against it."""
    mr = {"type": "MeshRenderer", "color": color}
    if texture:
        mr.update({"texture": texture, "textureScale": 2})
    return {"name": o["name"], "static": True, "position": o["position"], "rotation": o["rotation"],
            "scale": o["scale"], "components": [mr]}


def roof():
    south_eave, north_eave = 10 - EAVE_OVER, 26 + EAVE_OVER
    pitch = (RIDGE_Y - EAVE_Y) / (RIDGE_Z - south_eave)
    kids = [
        tilted("RoofSouth", -10.5, 10.5, (south_eave, EAVE_Y), (RIDGE_Z, RIDGE_Y), ROOF_T, look=ROOF),
        tilted("RoofNorth", -10.5, 10.5, (RIDGE_Z, RIDGE_Y), (north_eave, EAVE_Y), ROOF_T, look=ROOF),
        shape("Ridge", [0, RIDGE_Y - 0.05, RIDGE_Z], [21, 0.2, 0.4], "#2a2a30"),
    ]
    kids[-1]["static"] = True
    # Gable ends: a deep slab under each slope, its lower part sunk into the outer wall.
    drop = ROOF_T / math.cos(math.atan(pitch))
    for side, x in (("West", -10.0), ("East", 10.0)):
        for half, eave in (("S", 9.9), ("N", 26.1)):
            top = EAVE_Y + pitch * abs(eave - (south_eave if half == "S" else north_eave)) - drop
            g = tilted(f"Gable{side}{half}", x - 0.1, x + 0.1, (eave, top), (RIDGE_Z, RIDGE_Y - drop), 3.5)
            kids.append(render_only(g, "#3c3430", "textures/planks.png"))
    return kids, pitch


def attic(pitch):
    under = lambda z: EAVE_Y + pitch * (z - (10 - EAVE_OVER)) - ROOF_T / math.cos(math.atan(pitch))
    kids = [
        shape("Boards", [0, ATTIC + 0.005, 18], [12, 0.01, 10], "#5a4030"),
        box("KneeSouth", -6, 6, ATTIC, 7.8, 12.9, 13.1, ATTIC_WOOD),
        box("KneeNorth", -6, 6, ATTIC, 7.8, 22.9, 23.1, ATTIC_WOOD),
    ]
    kids[0]["components"][0].update({"texture": "textures/planks.png", "textureScale": 0.8})
    kids[0]["static"] = True
    # The end walls step up under the slopes; each step's top stays under the roof at its ends.
    steps = [(ATTIC, 7.8, 13.0), (7.8, 8.6, None), (8.6, 9.4, None), (9.4, 10.2, None)]
    for side, x in (("West", -6.0), ("East", 6.0)):
        for k, (y0, y1, z0) in enumerate(steps):
            if z0 is None:
                z0 = next(z / 10 for z in range(130, 181) if under(z / 10) >= y1)
            kids.append(box(f"End{side}{k}", x - 0.1, x + 0.1, y0, y1, z0, 2 * RIDGE_Z - z0, ATTIC_WOOD))
    kids += [
        box("Crate0", 2.6, 3.6, ATTIC, ATTIC + 0.8, 14.2, 15.2, ATTIC_WOOD),
        box("Crate1", 3.8, 4.4, ATTIC, ATTIC + 0.6, 14.4, 15.0, ATTIC_WOOD),
        box("Trunk", -5.4, -4.2, ATTIC, ATTIC + 0.7, 20.6, 21.6, {"MeshRenderer": {"color": "#3a2418"}}),
        {"template": "templates/props/magic-ball.json", "name": "MagicBall", "position": [3.1, ATTIC + 0.95, 14.7]},
        {"//": "Throws the fifth switch.", "template": "templates/props/wall-button.json", "name": "WallButton",
         "position": [5.88, ATTIC, 19.0], "overrides": {"": {"LighyButton": {"Five": True}}}},
        lamp("Lamp", [0, 9.3, 18], "#b090ff", 1.0, 9),
        point("Arrival", [0, ATTIC + EYE, 17.2], "Where the portal puts the player in the attic."),
        shape("PortalRing", [-3.5, ATTIC + 1.1, 18], [1.2, 1.0, 0.1], "#8a5cff", emissive=True, kind="cylinder",
              rotation=[0, 90, 0]),
        lamp("PortalGlow", [-3.0, ATTIC + 1.2, 18], "#8a5cff", 1.4, 4),
    ]
    return {"name": "Attic", "//": "Under the roof, reached only by the portal: a magic ball, a wall button, and the portal's way back.",
            "children": kids}


def master_bedroom():
    return {"name": "MasterBedroom", "children": [
        {"template": "templates/props/bed.json", "name": "Bed", "position": [-7.0, FLOOR, 11.35]},
        {"//": "Under the bed: seen only by a player who crouches beside it.", "template": "templates/props/magic-ball.json",
         "name": "MagicBall", "position": [-7.0, FLOOR + 0.15, 10.95]},
        box("Nightstand", -9.6, -8.9, FLOOR, FLOOR + 0.6, 10.3, 11.0, {"MeshRenderer": {"color": "#4a3222"}}),
        shape("Rug", [-6.0, FLOOR + 0.005, 14.5], [3.6, 0.01, 4.4], "#7a4040"),
        point("PlayerDeadNight[dont_rename]", [-5.0, FLOOR + EYE, 13.6],
              "Where the player wakes after a caught night: beside the bed, the door in view."),
        lamp("Lamp", [-6.0, 5.7, 15.0], "#ffc890", 0.9, 7),
    ]}


def guest_bedroom():
    ring = [8.3, FLOOR + 1.1, 11.0]
    return {"name": "GuestBedroom", "children": [
        {"template": "templates/props/bed.json", "name": "Bed", "position": [4.3, FLOOR, 16.4], "rotation": [0, 180, 0]},
        shape("Rug", [6.0, FLOOR + 0.005, 13.5], [3.0, 0.01, 3.0], "#40507a"),
        point("friendPos", [5.5, FLOOR + FEET, 15.0], "Where the friend stands when the next night begins."),
        point("Arrival", [5.4, FLOOR + EYE, 12.6], "Where the portal puts the player back in the bedroom."),
        shape("PortalRing", ring, [1.2, 1.0, 0.1], "#8a5cff", emissive=True, kind="cylinder"),
        lamp("Lamp", [5.0, 5.7, 14.0], "#ffd0a0", 0.8, 7),
    ]}


def bulb_scare(parent, name, bulb_at, volume_at, volume_size, comment):
    """A hanging bulb and the volume that bursts it the first time the player walks in: the light
    goes out, the glass cracks, sparks fall."""
    path = f"{parent}/{name}"
    bulb = {"//": comment, "name": name, "position": bulb_at, "children": [
        {"name": "Lit", "components": [{"type": "Light", "color": "#fff0c0", "intensity": 1.3, "range": 7}], "children": [
            shape("Glass", [0, 0, 0], [0.12, 0.16, 0.12], "#fff4d0", emissive=True, kind="sphere")]},
        shape("Cord", [0, 0.24, 0], [0.015, 0.4, 0.015], "#111111"),
        {"name": "Sparks", "components": [{"type": "ParticleEffect", "color": "#ffe080", "size": 0.05, "rate": 80, "duration": 0.6}]},
        {"name": "Pop", "components": [{"type": "AudioSource", "clip": {"asset": "sounds/bulb_burst.wav"}, "volume": 0.9}]},
    ]}
    volume = {"name": name + "Volume", "position": volume_at, "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": volume_size},
        {"type": "JumpscareLightTrigger",
         "audioSource": {"ref": f"{path}/Pop", "component": "AudioSource"},
         "light": {"ref": f"{path}/Lit"},
         "particleSystem": {"ref": f"{path}/Sparks", "component": "ParticleEffect"}},
    ]}
    return bulb, volume


def store_room():
    return {"name": "StoreRoom", "children": [
        box("ShelfLow", 9.2, 9.8, FLOOR, FLOOR + 0.9, 22.6, 25.6, ATTIC_WOOD),
        box("ShelfHigh", 9.4, 9.8, FLOOR + 1.6, FLOOR + 1.7, 22.6, 25.6, ATTIC_WOOD),
        box("Boxes", 2.4, 3.4, FLOOR, FLOOR + 0.7, 24.6, 25.6, {"MeshRenderer": {"color": "#6b5a48"}}),
        {"//": "Throws the fourth switch.", "template": "templates/props/wall-button.json", "name": "WallButton",
         "position": [9.88, FLOOR, 20.2], "overrides": {"": {"LighyButton": {"Four": True}}}},
        {"//": "A figure in the far corner, seen through the door; it is gone the moment the player steps in.",
         "name": "Watcher", "position": [9.0, FLOOR, 25.2], "children": [
             shape("Body", [0, 0.95, 0], [0.5, 0.95, 0.4], "#0c0b0d", kind="capsule"),
             shape("Head", [0, 2.05, 0], [0.36, 0.4, 0.36], "#141216", kind="sphere"),
             shape("EyeL", [-0.08, 2.1, -0.17], [0.05, 0.03, 0.03], "#ffffff", emissive=True, kind="sphere"),
             shape("EyeR", [0.08, 2.1, -0.17], [0.05, 0.03, 0.03], "#ffffff", emissive=True, kind="sphere"),
         ]},
        {"name": "WatcherVolume", "position": [3.0, FLOOR + 1.1, 21.0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [1.4, 2.2, 1.4]},
            {"type": "OnMeshRender", "meshRenderers": [
                {"ref": f"StoreRoom/Watcher/{p}", "component": "MeshRenderer"} for p in ("Body", "Head", "EyeL", "EyeR")]},
        ]},
        *bulb_scare("StoreRoom", "Bulb", [6.0, 5.75, 22.2], [5.6, FLOOR + 1.1, 22.0], [2.4, 2.2, 2.4],
                    "The bare bulb: it bursts when the player reaches the middle of the room."),
    ]}


def portal():
    bedroom_end = [8.3, FLOOR + 1.1, 11.2]
    attic_end = [-3.5, ATTIC + 1.1, 18.0]
    effects = lambda name, color, size, rate, play=False: {
        "name": name, "position": bedroom_end,
        "components": [dict({"type": "ParticleEffect", "color": color, "size": size, "rate": rate}, **({"playOnAwake": True} if play else {}))]}
    return {
        "//": "One portal with a volume at each end, so that its exits alternate: the bedroom sends the player to the attic and the attic sends them back. The screen's clip lets the friend out on the landing, away from both ends.",
        "name": "Portal",
        "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": bedroom_end, "size": [1.4, 2.2, 0.8]},
            {"type": "BoxCollider", "isTrigger": True, "center": attic_end, "size": [0.8, 2.2, 1.4]},
            {"type": "PortalTeleport", "player": {"ref": "/Player"}, "friend": {"ref": "/Friend"},
             "plPoint": {"ref": "Attic/Arrival"}, "plPoint2": {"ref": "GuestBedroom/Arrival"},
             "isOn": True,
             "fireS": {"ref": "Portal/Fire", "component": "ParticleEffect"},
             "lightCircle": {"ref": "Portal/LightCircle", "component": "ParticleEffect"},
             "portal": {"ref": "Portal/Idle", "component": "ParticleEffect"},
             "animator": {"ref": "Portal/Screen", "component": "ClipPlayer"},
             "txt": {"ref": "Portal/Screen/Caption", "component": "Label"}},
        ],
        "children": [
            effects("Idle", "#8a5cff", 0.08, 25),
            effects("Fire", "#d0b0ff", 0.14, 120),
            effects("LightCircle", "#ffffff", 0.2, 60),
            lamp("Glow", [7.8, FLOOR + 1.2, 11.4], "#8a5cff", 1.4, 4),
            {"name": "Screen", "components": [
                {"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 5},
                {"type": "ClipPlayer", "clipFiles": [{"asset": "anim/portal-fade.json"}]},
                {"type": "PortalTeleport", "friend": {"ref": "/Friend"}, "plPoint": {"ref": "FriendExit"}},
            ], "children": [
                {"name": "Whoosh", "active": False, "components": [
                    {"type": "AudioSource", "clip": {"asset": "sounds/portal_whoosh.wav"}, "volume": 0.8, "playOnAwake": True}]},
                {"name": "Flash", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Image", "color": [0.55, 0.36, 1, 0], "raycastTarget": False}]},
                {"name": "Caption", "components": [
                    {"type": "RectTransform", "sizeDelta": [1000, 60], "anchoredPosition": [0, 60]},
                    {"type": "Label", "color": [1, 1, 1, 0], "fontSize": 40, "raycastTarget": False}]},
            ]},
        ],
    }


def main():
    kids, pitch = roof()
    area = {
        "//": "Upstairs: the ramp up from the hall, the landing, the master bedroom where the player wakes, the guest bedroom with the portal, the store room, the attic under the roof. Written by scripts/gen_upstairs.py.",
        "name": "Upstairs",
        "children": [
            {"name": "Structure", "static": True, "children": structure()},
            {"name": "Roof", "static": True, "children": kids},
            door("MasterDoor", -2.0, 14.4, "Swings into the corridor."),
            door("GuestDoor", 2.0, 12.4, "Swings into the guest bedroom."),
            door("StoreDoor", 2.0, 20.4, "Swings into the store room."),
            master_bedroom(),
            guest_bedroom(),
            store_room(),
            attic(pitch),
            portal(),
            point("FriendExit", [-3.0, FLOOR + FEET, 24.0], "Where the portal lets the friend out: the landing, out of sight of both ends."),
            {"//": "The friend's walk upstairs; the level adds these to his house points.", "name": "FriendPoints", "children": [
                point("Landing", [-4.0, FLOOR + FEET, 22.5]),
                point("Corridor", [0.0, FLOOR + FEET, 12.0]),
                point("MasterBedroom", [-5.0, FLOOR + FEET, 16.5]),
                point("GuestBedroom", [6.0, FLOOR + FEET, 14.5]),
                point("StoreRoom", [5.0, FLOOR + FEET, 23.5]),
            ]},
            {"name": "Landing", "children": [
                *bulb_scare("Landing", "RampBulb", [-8.9, 5.75, 22.6], [-8.4, FLOOR + 1.1, 25.05], [2.6, 2.2, 1.6],
                            "Over the ramp: it bursts the first time the player steps off the ramp at the top."),
            ]},
            {"name": "Lights", "children": [
                lamp("Landing", [-3.0, 5.8, 22.5], "#ffc880", 1.0, 8),
                lamp("Corridor", [0.0, 5.8, 14.0], "#ffc880", 0.8, 7),
            ]},
        ],
    }
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(area, f, ensure_ascii=False, indent=2)
    print("wrote", os.path.relpath(OUT))


if __name__ == "__main__":
    main()
