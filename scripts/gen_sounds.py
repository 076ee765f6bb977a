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


def looped(out, fade):
    """Cross-fades the last `fade` samples into the first ones, so that the clip loops without a click."""
    n = len(out)
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + out[n - fade + i] * (1 - w)
    return out[: n - fade]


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
    return looped(out, RATE // 2)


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


def door_creak(rng):
    n = int(1.3 * RATE)
    out = []
    # A hinge: a slow, wavering squeal whose pitch drags down as the leaf swings, over a soft rub.
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 520 - 180 * t + 40 * math.sin(2 * math.pi * 9 * t) + 25 * math.sin(2 * math.pi * 23 * t)
        phase += f / RATE
        env = min(1.0, t / 0.05) * (1 - t / 1.3) * (0.6 + 0.4 * math.sin(2 * math.pi * 3.1 * t) ** 2)
        out.append(0.5 * env * (math.sin(2 * math.pi * phase) + 0.35 * math.sin(6 * math.pi * phase)))
    rub = lowpass(noise(rng, n), 600)
    return [o + 0.25 * r * (1 - i / n) for i, (o, r) in enumerate(zip(out, rub))]


def padlock_open(rng):
    n = int(0.45 * RATE)
    out = [0.0] * n
    # The shackle springs: two sharp metallic clicks and a short ring.
    for start, f in ((0, 2600), (int(0.09 * RATE), 1900)):
        for i in range(n - start):
            out[start + i] += math.sin(2 * math.pi * f * i / RATE) * math.exp(-i / (0.03 * RATE))
            out[start + i] += 0.4 * math.sin(2 * math.pi * f * 1.51 * i / RATE) * math.exp(-i / (0.05 * RATE))
    return out


def pickup(rng):
    n = int(0.22 * RATE)
    # Something taken in the hand: a cloth rustle with a soft rising tone.
    rustle = [s * e for s, e in zip(highpass(lowpass(noise(rng, n), 3000), 400), envelope(n, 0.01, 0.06))]
    tone = [0.3 * math.sin(2 * math.pi * (500 + 900 * i / n) * i / RATE) * math.exp(-i / (0.08 * RATE)) for i in range(n)]
    return [r + t for r, t in zip(rustle, tone)]


def dig(rng):
    seconds = 3.3
    n = int(seconds * RATE)
    out = [0.0] * n
    # A shovel in frozen earth: a scrape and a crunch every 0.8 s for as long as the dig lasts.
    for k in range(4):
        start = int((0.05 + 0.8 * k) * RATE)
        m = min(int(0.5 * RATE), n - start)
        crunch = lowpass(noise(rng, m), 1400)
        scrape = highpass(noise(rng, m), 2500)
        for i in range(m):
            t = i / RATE
            out[start + i] += crunch[i] * math.exp(-t / 0.12) + 0.25 * scrape[i] * math.exp(-t / 0.25)
    return out


def coin(rng):
    n = int(0.5 * RATE)
    # A magic coin: two bright bell partials, the second a fifth above and a moment later.
    out = [0.0] * n
    for start, f in ((0, 1318.5), (int(0.07 * RATE), 1975.5)):
        for i in range(n - start):
            e = math.exp(-i / (0.12 * RATE))
            out[start + i] += e * (math.sin(2 * math.pi * f * i / RATE) + 0.3 * math.sin(2 * math.pi * 2.76 * f * i / RATE))
    return out


def chase_sting(rng):
    n = int(1.8 * RATE)
    out = []
    # He has seen you: a low brass-like stab with a cluster above it and a swelling noise.
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.02) * math.exp(-t / 0.6)
        v = 0.0
        for f, a in ((73.4, 0.5), (77.8, 0.35), (146.8, 0.25), (155.6, 0.2), (311.1, 0.12)):
            ph = f * t
            v += a * (2 * (ph % 1.0) - 1)
        out.append(env * v)
    hiss = lowpass(noise(rng, n), 3000)
    return [o + 0.3 * h * min(1.0, i / (0.8 * RATE)) * math.exp(-i / (0.9 * RATE)) for i, (o, h) in enumerate(zip(out, hiss))]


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
    return looped(out, RATE // 2)


def door_crash(rng):
    n = int(1.4 * RATE)
    # A door smashed off its hinges: a heavy wooden thud, splintering cracks, then the leaf landing.
    out = [0.0] * n
    thud = lowpass(noise(rng, n), 500)
    for i in range(n):
        t = i / RATE
        out[i] += 0.9 * thud[i] * math.exp(-t / 0.12) + 0.8 * math.sin(2 * math.pi * 70 * t) * math.exp(-t / 0.15)
    for k in range(7):
        start = int(rng.uniform(0.02, 0.45) * RATE)
        m = min(int(0.08 * RATE), n - start)
        crack = highpass(noise(rng, m), 1800)
        for i in range(m):
            out[start + i] += 0.6 * crack[i] * math.exp(-i / (0.015 * RATE))
    land = int(0.85 * RATE)
    body = lowpass(noise(rng, n - land), 350)
    for i in range(n - land):
        t = i / RATE
        out[land + i] += 0.7 * body[i] * math.exp(-t / 0.1) + 0.5 * math.sin(2 * math.pi * 55 * t) * math.exp(-t / 0.2)
    return out


def pot_boil(rng):
    seconds = 4
    n = seconds * RATE
    out = [0.0] * n
    # A pot on the boil, looped while it cooks: a low simmer under bubbles that pop at random.
    simmer = lowpass(noise(rng, n), 300)
    for i in range(n):
        out[i] = 0.25 * simmer[i]
    for _ in range(70):
        start = rng.randrange(0, n - int(0.06 * RATE))
        f = rng.uniform(250, 700)
        for i in range(int(0.06 * RATE)):
            t = i / RATE
            out[start + i] += 0.3 * math.sin(2 * math.pi * (f + 4000 * t) * t) * math.exp(-t / 0.012)
    return looped(out, RATE // 4)


def card_refused(rng):
    n = int(0.5 * RATE)
    # The reader refuses: two low buzzing beeps.
    out = []
    for i in range(n):
        t = i / RATE
        on = (0.0 < t < 0.18) or (0.26 < t < 0.44)
        ph = 220 * t
        out.append(0.4 * (2 * (ph % 1.0) - 1) * (1.0 if on else 0.0))
    return lowpass(out, 2500)


def vent_open(rng):
    n = int(0.6 * RATE)
    # A metal vent cover pulled off: a tinny scrape and a hollow clank.
    scrape = [s * min(1.0, i / (0.02 * RATE)) * math.exp(-i / (0.15 * RATE)) for i, s in enumerate(highpass(noise(rng, n), 2200))]
    clank = [0.6 * (math.sin(2 * math.pi * 430 * i / RATE) + 0.5 * math.sin(2 * math.pi * 1130 * i / RATE))
             * math.exp(-max(0, i - int(0.25 * RATE)) / (0.08 * RATE)) * (1.0 if i > 0.25 * RATE else 0.0) for i in range(n)]
    return [0.5 * a + b for a, b in zip(scrape, clank)]


def well_fall(rng):
    n = int(1.6 * RATE)
    # Down the well: a rushing of air that rises in pitch, then a deep splash and its echo.
    air = lowpass(noise(rng, n), 900)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        if t < 0.9:
            out[i] += 0.4 * air[i] * (t / 0.9)
    splash = lowpass(noise(rng, n), 2200)
    for echo, gain in ((0.9, 1.0), (1.15, 0.35)):
        start = int(echo * RATE)
        for i in range(n - start):
            t = i / RATE
            out[start + i] += gain * (splash[i] * math.exp(-t / 0.18) + 0.6 * math.sin(2 * math.pi * 70 * t) * math.exp(-t / 0.25))
    return out


def apple_snap(rng):
    n = int(0.3 * RATE)
    # A stalk cut through: a sharp crack of bright noise and a leafy rustle after it.
    crack = [s * e for s, e in zip(highpass(noise(rng, n), 1800), envelope(n, 0.001, 0.012))]
    rustle = [s * e * 0.35 for s, e in zip(lowpass(highpass(noise(rng, n), 700), 4000), envelope(n, 0.03, 0.08))]
    return [c + r for c, r in zip(crack, rustle)]


def potion_gulp(rng):
    n = int(0.9 * RATE)
    out = [0.0] * n
    # The invisibility potion: three gulps, then a glassy shimmer fading out.
    for k in range(3):
        start = int(0.18 * k * RATE)
        for i in range(min(int(0.15 * RATE), n - start)):
            t = i / RATE
            out[start + i] += math.sin(2 * math.pi * (180 - 300 * t) * t) * math.exp(-t / 0.05)
    for i in range(int(0.5 * RATE), n):
        t = i / RATE - 0.5
        out[i] += 0.25 * math.exp(-t / 0.2) * sum(math.sin(2 * math.pi * f * t) for f in (2093, 2637, 3136))
    return out


def passage_door(rng):
    n = int(1.2 * RATE)
    out = [0.0] * n
    # Through a door into the other side: a latch, a short creak and the door pulled shut.
    for start, f, tau in ((0.0, 1700, 0.02), (1.0, 110, 0.08)):
        s0 = int(start * RATE)
        for i in range(n - s0):
            t = i / RATE
            out[s0 + i] += math.sin(2 * math.pi * f * t) * math.exp(-t / tau)
    phase = 0.0
    for i in range(int(0.15 * RATE), int(0.8 * RATE)):
        t = i / RATE - 0.15
        phase += (430 - 120 * t) / RATE
        out[i] += 0.3 * math.sin(2 * math.pi * phase) * math.sin(math.pi * t / 0.65)
    thud = lowpass(noise(rng, n), 300)
    s0 = int(1.0 * RATE)
    for i in range(n - s0):
        out[s0 + i] += 0.8 * thud[i] * math.exp(-i / (0.06 * RATE))
    return out


def bulb_burst(rng):
    n = int(1.6 * RATE)
    # A light bulb bursting over your head: a sharp glassy crack, a fizz of sparks, then a low
    # sting swelling under the dark.
    crack = [s * e for s, e in zip(highpass(noise(rng, n), 2500), envelope(n, 0.001, 0.03))]
    fizz = [0.35 * s * (1 if rng.random() < 0.25 else 0.2) * math.exp(-i / (0.25 * RATE))
            for i, s in enumerate(highpass(noise(rng, n), 4000))]
    sting = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.25) * math.exp(-t / 0.7)
        sting.append(0.35 * env * (math.sin(2 * math.pi * 61.7 * t) + 0.6 * math.sin(2 * math.pi * 65.4 * t)
                                   + 0.3 * math.sin(2 * math.pi * 123.5 * t)))
    return [c + f + s for c, f, s in zip(crack, fizz, sting)]


def portal_whoosh(rng):
    n = int(2.8 * RATE)
    out = []
    # The portal pulling you through: noise swept up and back down, over a rising shimmer.
    src = noise(rng, n)
    y1 = y2 = 0.0
    for i, s in enumerate(src):
        t = i / RATE
        cutoff = 300 + 2600 * math.sin(math.pi * min(1.0, t / 2.6))
        a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
        y1 += a * (s - y1)
        y2 += a * (y1 - y2)
        env = math.sin(math.pi * min(1.0, t / 2.8)) ** 1.5
        shimmer = 0.25 * math.sin(2 * math.pi * (220 + 180 * t) * t) * math.sin(2 * math.pi * 6 * t)
        out.append(env * (y2 * 1.6 + shimmer))
    return out


def shotgun(rng):
    n = int(1.2 * RATE)
    # A shotgun in a low room: a hard crack, a chesty boom, and the concrete ringing after.
    crack = [s * e for s, e in zip(highpass(noise(rng, n), 1800), envelope(n, 0.001, 0.02))]
    boom = [math.sin(2 * math.pi * (90 - 50 * i / n) * i / RATE) * math.exp(-i / (0.12 * RATE)) for i in range(n)]
    tail = [s * e for s, e in zip(lowpass(noise(rng, n), 900), envelope(n, 0.01, 0.35))]
    return [c + 0.9 * b + 0.5 * t for c, b, t in zip(crack, boom, tail)]


def window_crash(rng):
    n = int(1.6 * RATE)
    out = [0.0] * n
    # Glass bursting: a bright burst, then shards tinkling as they land, each a short high ping.
    burst = highpass(noise(rng, n), 2500)
    for i in range(n):
        out[i] += 0.8 * burst[i] * math.exp(-i / (0.08 * RATE))
    for _ in range(26):
        start = int(rng.uniform(0.05, 1.3) * RATE)
        f = rng.uniform(2500, 6000)
        a = rng.uniform(0.15, 0.4)
        for i in range(min(int(0.12 * RATE), n - start)):
            out[start + i] += a * math.sin(2 * math.pi * f * i / RATE) * math.exp(-i / (0.02 * RATE))
    return out


def magic_hum(rng):
    seconds = 4
    n = seconds * RATE
    # The ritual's hum: a low chord that beats against itself, with a whispering noise above.
    # Whole cycles of every partial over the four seconds, so the loop has no seam.
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for f, a in ((55.0, 0.35), (55.25, 0.3), (82.5, 0.2), (110.0, 0.15), (165.0, 0.08)):
            v += a * math.sin(2 * math.pi * f * t)
        out.append(v * (0.8 + 0.2 * math.sin(2 * math.pi * t / seconds)))
    whisper = highpass(lowpass(noise(rng, n), 5000), 1500)
    edge = RATE // 10
    return [o + 0.06 * w * min(1.0, i / edge, (n - i) / edge) for i, (o, w) in enumerate(zip(out, whisper))]


def ball_put(rng):
    n = int(0.45 * RATE)
    # A magic ball laid on stone: a soft knock and a glassy ring that fades.
    knock = [s * e for s, e in zip(lowpass(noise(rng, n), 800), envelope(n, 0.001, 0.02))]
    ring = [0.4 * math.sin(2 * math.pi * 880 * i / RATE) * math.exp(-i / (0.15 * RATE)) for i in range(n)]
    return [k + r for k, r in zip(knock, ring)]


def magic_ball(rng):
    n = int(0.7 * RATE)
    # A magic ball taken: a rising shimmer of three partials.
    out = []
    for i in range(n):
        t = i / RATE
        e = min(1.0, t / 0.03) * math.exp(-t / 0.25)
        out.append(e * sum(a * math.sin(2 * math.pi * f * (1 + 0.5 * t) * t) for f, a in ((660, 0.4), (990, 0.3), (1320, 0.2))))
    return out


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
    # A second seed, so that adding sounds here never changes the ones above.
    rng = random.Random(20261224)
    write("door_creak", door_creak(rng))
    write("padlock_open", padlock_open(rng))
    write("pickup", pickup(rng))
    write("dig", dig(rng))
    write("coin", coin(rng))
    write("chase_sting", chase_sting(rng))
    # The upstairs' sounds, on a seed of their own.
    rng = random.Random(20261225)
    write("bulb_burst", bulb_burst(rng))
    write("portal_whoosh", portal_whoosh(rng))
    # The basement's sounds start again from the upstairs' seed: a later sound never changes an
    # earlier one either way.
    rng = random.Random(20261225)
    write("shotgun", shotgun(rng))
    write("window_crash", window_crash(rng))
    write("magic_hum", magic_hum(rng))
    write("ball_put", ball_put(rng))
    write("magic_ball", magic_ball(rng))
    # The ground floor's props, on a seed of their own for the same reason.
    rng = random.Random(20261226)
    for make in (door_crash, pot_boil, card_refused, vent_open):
        write(make.__name__, make(rng))
    # The garden's sounds, on a seed of their own.
    rng = random.Random(20261226)
    write("well_fall", well_fall(rng))
    write("apple_snap", apple_snap(rng))
    write("potion_gulp", potion_gulp(rng))
    write("passage_door", passage_door(rng))


if __name__ == "__main__":
    main()
