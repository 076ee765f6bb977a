#!/usr/bin/env python3
"""Writes the level's surface textures into content/textures/ as 128 x 128 PNGs that tile.

The renderer multiplies a texture with the surface's colour, so these are mostly light greys that
carry the pattern (boards, stripes, bark, drifted snow) and leave the hue to the scene. Value
noise with a fixed seed: the files are the same on every run. Standard library only.
"""
import math
import os
import random
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Noise:
    """Tileable value noise: a lattice of `cells` random values per side, smoothly interpolated."""

    def __init__(self, rng, cells):
        self.cells = cells
        self.v = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def __call__(self, x, y):  # x, y in [0, 1)
        gx, gy = x * self.cells, y * self.cells
        ix, iy = int(gx), int(gy)
        fx, fy = gx - ix, gy - iy
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        c = self.cells
        a, b = self.v[iy % c][ix % c], self.v[iy % c][(ix + 1) % c]
        d, e = self.v[(iy + 1) % c][ix % c], self.v[(iy + 1) % c][(ix + 1) % c]
        return (a + (b - a) * sx) * (1 - sy) + (d + (e - d) * sx) * sy


def fbm(octaves, x, y):
    total, amp, norm = 0.0, 1.0, 0.0
    for n in octaves:
        total += amp * n(x, y)
        norm += amp
        amp *= 0.5
    return total / norm


def image(shade):
    rows = []
    for j in range(SIZE):
        row = bytearray()
        for i in range(SIZE):
            r, g, b = shade(i / SIZE, j / SIZE)
            row += bytes(max(0, min(255, int(v * 255))) for v in (r, g, b))
        rows.append(row)
    return rows


def snow(rng):
    octaves = [Noise(rng, c) for c in (4, 8, 16, 32)]
    sparkle = {(rng.randrange(SIZE), rng.randrange(SIZE)) for _ in range(60)}

    def shade(x, y):
        v = 0.86 + 0.14 * fbm(octaves, x, y)
        if (int(x * SIZE), int(y * SIZE)) in sparkle:
            v = 1.0
        return v, v, min(1.0, v * 1.02)
    return image(shade)


def planks(rng):
    # Four boards across the tile, each its own shade, with wavy grain and dark seams.
    grain = [Noise(rng, c) for c in (2, 16, 32)]
    boards = [0.72 + 0.2 * rng.random() for _ in range(4)]

    def shade(x, y):
        k = int(y * 4)
        edge = min(y * 4 - k, 1 - (y * 4 - k))
        g = fbm(grain, x, y * 0.25 + k * 0.21)
        stripes = 0.5 + 0.5 * math.sin((y * 4 * 18 + g * 9) * math.pi)
        v = boards[k] * (0.85 + 0.15 * stripes)
        if edge < 0.03:
            v *= 0.45
        return v, v * 0.93, v * 0.86
    return image(shade)


def wallpaper(rng):
    # Old wallpaper: soft vertical stripes, a row of small diamonds, stains.
    stains = [Noise(rng, c) for c in (3, 6)]

    def shade(x, y):
        v = 0.78 + 0.08 * math.cos(x * 8 * 2 * math.pi)
        dx, dy = (x * 4) % 1 - 0.5, (y * 4) % 1 - 0.5
        if abs(dx) + abs(dy) < 0.12:
            v -= 0.14
        v *= 0.82 + 0.18 * fbm(stains, x, y)
        return v, v * 0.97, v * 0.9
    return image(shade)


def bark(rng):
    # Deep vertical furrows broken by noise.
    n = [Noise(rng, c) for c in (4, 8, 32)]

    def shade(x, y):
        wobble = fbm(n, x, y)
        ridge = abs(math.sin((x * 6 + wobble * 0.8) * math.pi))
        v = 0.45 + 0.5 * ridge ** 0.6 * (0.7 + 0.3 * fbm(n, x * 2 % 1, y))
        return v, v * 0.92, v * 0.85
    return image(shade)


def roof(rng):
    # Rows of slates, each row offset by half a slate, each slate its own shade, with moss.
    moss = [Noise(rng, c) for c in (4, 16)]
    shades = [[0.6 + 0.3 * rng.random() for _ in range(4)] for _ in range(8)]

    def shade(x, y):
        row = int(y * 8)
        u = (x * 4 + (0.5 if row % 2 else 0)) % 4
        col = int(u)
        v = shades[row][col]
        if y * 8 - row < 0.12 or u - col < 0.04:
            v *= 0.4
        m = fbm(moss, x, y)
        return v * (0.9 + 0.1 * m), v * (0.92 + 0.12 * m), v
    return image(shade)


def carpet(rng):
    # A worn woven carpet: a fine cross weave under a faded lozenge border.
    wear = [Noise(rng, c) for c in (4, 8)]

    def shade(x, y):
        weave = 0.88 + 0.06 * math.sin(x * SIZE * math.pi / 2) * math.sin(y * SIZE * math.pi / 2)
        d = abs((x * 2) % 1 - 0.5) + abs((y * 2) % 1 - 0.5)
        band = 0.8 if 0.42 < d < 0.5 else 1.0
        v = weave * band * (0.8 + 0.2 * fbm(wear, x, y))
        return v, v * 0.95, v * 0.92
    return image(shade)


def concrete(rng):
    # Poured concrete: blotchy grey with fine grit and a few dark pits.
    n = [Noise(rng, c) for c in (3, 8, 32)]
    pits = {(rng.randrange(SIZE), rng.randrange(SIZE)) for _ in range(90)}

    def shade(x, y):
        v = 0.62 + 0.22 * fbm(n, x, y)
        if (int(x * SIZE), int(y * SIZE)) in pits:
            v *= 0.55
        return v, v * 0.98, v * 0.95
    return image(shade)


def tiles(rng):
    # White lab tiles, four to a side, with grey grout and faint grime.
    grime = [Noise(rng, c) for c in (4, 16)]

    def shade(x, y):
        gx, gy = (x * 4) % 1, (y * 4) % 1
        if min(gx, 1 - gx, gy, 1 - gy) < 0.03:
            v = 0.45
        else:
            v = 0.9 - 0.12 * fbm(grime, x, y)
        return v, v, v * 1.02
    return image(shade)


def write_all(rng, recipes):
    for name, make in recipes:
        path = os.path.join(OUT, name + ".png")
        png(path, make(rng))
        print("wrote", os.path.relpath(path))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_all(random.Random(20261224), (("snow", snow), ("planks", planks), ("wallpaper", wallpaper), ("bark", bark)))
    # Each later set draws from a fresh source of its own, so that adding one never changes the others.
    write_all(random.Random(20261225), (("roof", roof), ("carpet", carpet)))
    write_all(random.Random(20261225), (("concrete", concrete), ("tiles", tiles)))


if __name__ == "__main__":
    main()
