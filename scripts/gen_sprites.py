#!/usr/bin/env python3
"""Writes the game's UI sprites into content/sprites/ as PNG files.

Every sprite is drawn here from signed distances of simple shapes (white on transparent, so an
Image's colour tints it), anti-aliased over one pixel. Run it again after changing a shape; the
PNGs are committed.
"""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")


def png(path, pixels, w, h):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# Shapes take a point in [-1, 1]² (y up) and give a signed distance (negative inside) in those units.
def circle(r, cx=0.0, cy=0.0):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(hw, hh, cx=0.0, cy=0.0, round_=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + round_, abs(y - cy) - hh + round_
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - round_
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def ring(r, thickness):
    return minus(circle(r), circle(r - thickness))


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def polyline(points, r):
    return union(*[segment(ax, ay, bx, by, r) for (ax, ay), (bx, by) in zip(points, points[1:])])


def almond(half_width, half_height):
    # Two circles' overlap: pointed at the sides, round above and below.
    r = (half_width ** 2 + half_height ** 2) / (2 * half_height)
    return intersect(circle(r, 0, half_height - r), circle(r, 0, r - half_height))


def render(shape, shade=None):
    px = [0] * (SIZE * SIZE * 4)
    aa = 2.0 / SIZE  # one pixel in shape units
    for j in range(SIZE):
        for i in range(SIZE):
            x = (i + 0.5) / SIZE * 2 - 1
            y = 1 - (j + 0.5) / SIZE * 2
            d = shape(x, y)
            a = max(0.0, min(1.0, 0.5 - d / aa))
            v = shade(x, y) if shade else 1.0
            k = (j * SIZE + i) * 4
            px[k:k + 4] = [int(255 * v), int(255 * v), int(255 * v), int(255 * a)]
    return px


SPRITES = {
    # Plain building blocks for panels, buttons and the stick.
    "circle": (circle(0.98), None),
    "ring": (ring(0.96, 0.1), None),
    "rounded": (box(0.98, 0.98, round_=0.25), None),
    "slot_selected": (union(minus(box(0.98, 0.98, round_=0.25), box(0.84, 0.84, round_=0.18)),
                            box(0.84, 0.84, round_=0.18)), lambda x, y: 1.0 if max(abs(x), abs(y)) > 0.84 else 0.45),
    "knob": (circle(0.9), lambda x, y: 0.75 + 0.25 * max(0.0, 1 - math.hypot(x + 0.3, y - 0.3))),
    "stick_base": (union(ring(0.96, 0.08), circle(0.25)), None),
    # Control icons.
    "hand": (union(box(0.32, 0.3, 0, -0.35, 0.15),
                   *[segment(cx, -0.2, cx, top, 0.1) for cx, top in ((-0.24, 0.45), (-0.08, 0.6), (0.08, 0.62), (0.24, 0.5))],
                   segment(-0.3, -0.35, -0.6, 0.05, 0.1)), None),
    "pause": (union(box(0.12, 0.5, -0.25), box(0.12, 0.5, 0.25)), None),
    "check": (union(segment(-0.55, 0.0, -0.15, -0.45, 0.12), segment(-0.15, -0.45, 0.6, 0.5, 0.12)), None),
    "cross": (union(segment(-0.5, -0.5, 0.5, 0.5, 0.12), segment(-0.5, 0.5, 0.5, -0.5, 0.12)), None),
    "arrow_down": (union(segment(-0.5, 0.2, 0.0, -0.3, 0.12), segment(0.0, -0.3, 0.5, 0.2, 0.12)), None),
    # Item icons.
    "key": (union(minus(circle(0.32, -0.45, 0.0), circle(0.14, -0.45, 0.0)),
                  segment(-0.15, 0.0, 0.7, 0.0, 0.09), segment(0.45, 0.0, 0.45, -0.25, 0.08),
                  segment(0.65, 0.0, 0.65, -0.2, 0.08)), None),
    "hammer": (union(segment(-0.1, -0.75, 0.15, 0.35, 0.09), box(0.42, 0.16, 0.2, 0.5, 0.05)), None),
    "card": (minus(box(0.75, 0.48, round_=0.1), box(0.75, 0.06, 0, 0.2)), None),
    "shovel": (union(segment(0.0, 0.8, 0.0, -0.1, 0.07), segment(-0.18, 0.8, 0.18, 0.8, 0.07),
                     box(0.28, 0.3, 0.0, -0.45, 0.2)), None),
    "knife": (union(segment(-0.7, -0.7, -0.25, -0.25, 0.1),
                    lambda x, y: max(segment(-0.2, -0.2, 0.7, 0.7, 0.16)(x, y), (x - y) * 0.7071 - 0.02)), None),
    "coin": (union(ring(0.85, 0.12), box(0.1, 0.4)), None),
    "apple": (union(circle(0.62, 0.0, -0.12), segment(0.0, 0.45, 0.12, 0.78, 0.07)), None),
    "banana": (minus(circle(0.8, 0.15, 0.15), circle(0.72, 0.35, 0.35)), None),
    "cherry": (union(circle(0.3, -0.35, -0.45), circle(0.3, 0.38, -0.4), segment(-0.3, -0.2, 0.1, 0.7, 0.05),
                     segment(0.33, -0.15, 0.1, 0.7, 0.05)), None),
    "kettlebell": (union(circle(0.58, 0.0, -0.28), ring(0.42, 0.13)), None),
    "magic_ball": (circle(0.8), lambda x, y: 0.55 + 0.45 * max(0.0, 1 - math.hypot(x + 0.3, y - 0.35) / 0.9)),
    # Spell icons: the wand that opens the spell panel, the blast, the killing bolt, the friend's eye
    # and the padlock that covers a spell not learned yet.
    "wand": (union(segment(-0.65, -0.65, 0.3, 0.3, 0.08),
                   *[segment(0.5 - dx, 0.5 - dy, 0.5 + dx, 0.5 + dy, 0.06)
                     for dx, dy in ((0.28, 0), (0, 0.28), (0.18, 0.18), (0.18, -0.18))]), None),
    "spell_blast": (union(circle(0.24),
                          *[segment(0.36 * math.cos(a), 0.36 * math.sin(a), 0.85 * math.cos(a), 0.85 * math.sin(a), 0.08)
                            for a in [k * math.pi / 4 for k in range(8)]]), None),
    "spell_kill": (polyline([(0.3, 0.85), (-0.28, 0.02), (0.22, 0.02), (-0.3, -0.85)], 0.1), None),
    "magic_eye": (union(minus(almond(0.85, 0.45), almond(0.72, 0.33)), circle(0.22)), None),
    "lock": (union(minus(box(0.45, 0.34, 0, -0.28, 0.08), circle(0.09, 0, -0.24)),
                   intersect(moved(ring(0.3, 0.11), 0, 0.08), lambda x, y: 0.06 - y)), None),
    # The basement's counters and the ending: a light switch, and the strength potion (a flask
    # with a bolt through it).
    "switch": (union(minus(box(0.5, 0.75, round_=0.12), box(0.36, 0.6, round_=0.08)), box(0.16, 0.3, 0, 0.18, 0.06)), None),
    "strength": (minus(union(circle(0.52, 0.0, -0.3), box(0.15, 0.3, 0.0, 0.35), box(0.24, 0.07, 0.0, 0.66, 0.03)),
                       polyline([(0.12, 0.1), (-0.14, -0.3), (0.1, -0.3), (-0.12, -0.72)], 0.07)), None),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (shape, shade) in SPRITES.items():
        path = os.path.join(OUT, name + ".png")
        png(path, render(shape, shade), SIZE, SIZE)
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
