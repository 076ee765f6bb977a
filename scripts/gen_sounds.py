#!/usr/bin/env python3
"""Writes the game's generated sound clips into content/sounds/ as 16-bit mono WAV files.

Everything is synthesised here from noise, filters and simple oscillators with a fixed seed, so the
files are the same on every run. Run it again after changing a recipe; the WAVs are committed.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.9 / peak if peak > 0.9 else 1.0
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples))
    print("wrote", os.path.relpath(path))


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


def noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def envelope(n, attack, decay):
    """Rises over `attack` seconds, then falls exponentially with time constant `decay`."""
    a = max(1, int(attack * RATE))
    return [(i / a) if i < a else math.exp(-(i - a) / (decay * RATE)) for i in range(n)]


def footstep_wood(rng):
    n = int(0.28 * RATE)
    # A knock: a low resonant thump under a short click of filtered noise.
    f = rng.uniform(95, 130)
    thump = [math.sin(2 * math.pi * f * i / RATE) * math.exp(-i / (0.05 * RATE)) for i in range(n)]
    click = [s * e for s, e in zip(lowpass(noise(rng, n), 2500), envelope(n, 0.002, 0.015))]
    creak_f = rng.uniform(300, 420)
    creak = [0.08 * math.sin(2 * math.pi * creak_f * i / RATE + 3 * math.sin(2 * math.pi * 7 * i / RATE))
             * math.exp(-i / (0.08 * RATE)) for i in range(n)]
    return [0.8 * t + 0.6 * c + k for t, c, k in zip(thump, click, creak)]


def footstep_snow(rng):
    n = int(0.35 * RATE)
    # Crunch: bursts of bright noise gated by a grainy envelope.
    base = highpass(noise(rng, n), 900)
    grains = []
    g = 0.0
    for i in range(n):
        if rng.random() < 0.02:
            g = rng.uniform(0.5, 1.0)
        g *= 0.995
        grains.append(g)
    env = envelope(n, 0.02, 0.09)
    return [s * gr * e for s, gr, e in zip(lowpass(base, 5000), grains, env)]


def rattle(rng):
    n = int(0.6 * RATE)
    out = [0.0] * n
    # A locked handle shaken: a dozen metallic knocks in quick succession.
    t = 0
    while t < n - 2000:
        f = rng.uniform(900, 1600)
        amp = rng.uniform(0.4, 1.0) * (1 - t / n)
        for i in range(min(1800, n - t)):
            out[t + i] += amp * math.sin(2 * math.pi * f * i / RATE) * math.exp(-i / (0.012 * RATE))
        knock = lowpass(noise(rng, 400), 1800)
        for i in range(400):
            out[t + i] += 0.5 * amp * knock[i] * math.exp(-i / 80)
        t += int(rng.uniform(0.035, 0.06) * RATE)
    return out


def click(rng):
    n = int(0.05 * RATE)
    return [math.sin(2 * math.pi * 2200 * i / RATE) * math.exp(-i / (0.004 * RATE)) for i in range(n)]


def house_music(rng):
    seconds = 24
    n = seconds * RATE
    out = [0.0] * n
    # A slow, unsettling drone: a low minor chord with a beating detune, and a sparse music-box line.
    for f, amp in ((55.0, 0.35), (65.4, 0.2), (82.4, 0.18), (110.3, 0.1)):
        for i in range(n):
            t = i / RATE
            out[i] += amp * math.sin(2 * math.pi * f * t) * (0.7 + 0.3 * math.sin(2 * math.pi * 0.1 * t))
            out[i] += amp * 0.5 * math.sin(2 * math.pi * (f * 1.004) * t)
    notes = [440.0, 523.3, 415.3, 392.0, 349.2, 415.3, 329.6, 311.1]
    beat = seconds / 16
    for k in range(16):
        f = notes[k % len(notes)] * (0.5 if k % 5 == 3 else 1.0)
        start = int(k * beat * RATE)
        for i in range(int(1.4 * RATE)):
            if start + i >= n:
                break
            e = math.exp(-i / (0.35 * RATE))
            out[start + i] += 0.12 * e * (math.sin(2 * math.pi * f * i / RATE) + 0.3 * math.sin(4 * math.pi * f * i / RATE))
    # Loops cleanly: fade the last half second into the first.
    fade = RATE // 2
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + out[n - fade + i] * (1 - w)
    return out[: n - fade]


def garden_wind(rng):
    seconds = 12
    n = seconds * RATE
    src = noise(rng, n)
    # Wind: noise through a low-pass whose cutoff and level drift slowly, gusting.
    out, y = [], 0.0
    for i, s in enumerate(src):
        t = i / RATE
        gust = 0.55 + 0.3 * math.sin(2 * math.pi * t / 5.0) + 0.15 * math.sin(2 * math.pi * t / 1.7 + 1.0)
        cutoff = 250 + 500 * gust
        a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
        y += a * (s - y)
        out.append(y * gust)
    fade = RATE
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + out[n - fade + i] * (1 - w)
    return out[: n - fade]


def jumpscare(rng):
    n = int(1.6 * RATE)
    out = []
    # A screech: a harsh sawtooth sliding up over a burst of noise, then a falling boom.
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 300 + 900 * min(1.0, t / 0.25) + 60 * math.sin(2 * math.pi * 31 * t)
        phase += f / RATE
        saw = 2 * (phase % 1.0) - 1
        env = min(1.0, t / 0.01) * math.exp(-t / 0.7)
        out.append(0.6 * saw * env)
    burst = lowpass(noise(rng, n), 4000)
    boom = [math.sin(2 * math.pi * (60 - 25 * i / n) * i / RATE) * math.exp(-i / (0.4 * RATE)) for i in range(n)]
    env = envelope(n, 0.005, 0.3)
    return [o + 0.5 * b * e + 0.7 * bo for o, b, e, bo in zip(out, burst, env, boom)]


def menu_music(rng):
    seconds = 20
    n = seconds * RATE
    out = [0.0] * n
    # A music-box lullaby in A minor over a soft pad that swells and fades: quieter and sweeter than
    # the house's drone, with one wrong note per bar so it never feels safe.
    for f, amp in ((110.0, 0.12), (130.8, 0.08), (164.8, 0.08)):
        for i in range(n):
            t = i / RATE
            swell = 0.6 + 0.4 * math.sin(2 * math.pi * t / seconds)
            out[i] += amp * swell * (math.sin(2 * math.pi * f * t) + 0.5 * math.sin(2 * math.pi * f * 1.003 * t))
    melody = [659.3, 523.3, 440.0, 523.3, 587.3, 493.9, 415.3, 493.9,
              523.3, 440.0, 349.2, 440.0, 493.9, 466.2, 440.0, 329.6]
    step = seconds / 32
    for k in range(32):
        f = melody[k % len(melody)]
        start = int(k * step * RATE)
        loud = 0.16 if k % 4 == 0 else 0.11
        for i in range(int(1.2 * RATE)):
            if start + i >= n:
                break
            e = math.exp(-i / (0.25 * RATE))
            ph = 2 * math.pi * f * i / RATE
            out[start + i] += loud * e * (math.sin(ph) + 0.25 * math.sin(3 * ph) + 0.1 * math.sin(5.02 * ph))
    fade = RATE // 2
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + out[n - fade + i] * (1 - w)
    return out[: n - fade]


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(20261223)
    for k in range(1, 5):
        write(f"footstep_wood_{k}", footstep_wood(rng))
    for k in range(1, 5):
        write(f"footstep_snow_{k}", footstep_snow(rng))
    write("rattle", rattle(rng))
    write("click", click(rng))
    write("house_music", house_music(rng))
    write("garden_wind", garden_wind(rng))
    write("jumpscare", jumpscare(rng))
    write("menu_music", menu_music(rng))


if __name__ == "__main__":
    main()
