"""Synthesised sounds of the sample, as 16-bit mono WAV files in data/sounds/:
a rifle shot, a grenade blast, footsteps on grass and on metal (three of
each), a looping hologram hum, the mission's start chime, a death cry, two
music loops of whole bars (they loop without a seam) and two announcer
lines ("side bleeding", "reinforcements low") for the stream file.
Seeded noise; every run writes the same bytes."""

import math
import os
import random
import struct
import wave


def _write(path, rate, samples):
    peak = max(abs(s) for s in samples)
    if peak > 0.9:
        samples = [s * 0.9 / peak for s in samples]
    frames = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def _lowpass(samples, alpha):
    out, y = [], 0.0
    for s in samples:
        y += alpha * (s - y)
        out.append(y)
    return out


def _noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def rifle_shot(rate, rng):
    n = int(rate * 0.45)
    crack = _noise(rng, n)
    body = _lowpass(_noise(rng, n), 0.08)
    out = []
    for i in range(n):
        t = i / rate
        env_crack = math.exp(-t * 90)
        env_body = math.exp(-t * 9) * min(1.0, t * 400)
        thump = math.sin(2 * math.pi * 70 * t) * math.exp(-t * 25)
        out.append(0.55 * crack[i] * env_crack + 2.2 * body[i] * env_body + 0.5 * thump)
    return out


def grenade_blast(rate, rng):
    n = int(rate * 1.6)
    rumble = _lowpass(_lowpass(_noise(rng, n), 0.02), 0.05)
    hiss = _lowpass(_noise(rng, n), 0.3)
    out = []
    for i in range(n):
        t = i / rate
        boom = math.sin(2 * math.pi * (45 - 15 * t) * t) * math.exp(-t * 3.5)
        out.append(0.7 * boom + 6.0 * rumble[i] * math.exp(-t * 2.2) * min(1.0, t * 200) + 0.3 * hiss[i] * math.exp(-t * 12))
    return out


def footstep(rate, rng, metal):
    n = int(rate * (0.25 if metal else 0.2))
    scuff = _lowpass(_noise(rng, n), 0.5 if metal else 0.15)
    pitch = rng.uniform(0.9, 1.1)
    out = []
    for i in range(n):
        t = i / rate
        if metal:
            ring = sum(math.sin(2 * math.pi * f * pitch * t) / k for k, f in enumerate((820, 1370, 2290), 1))
            out.append(0.35 * ring * math.exp(-t * 22) + 0.5 * scuff[i] * math.exp(-t * 60))
        else:
            out.append(0.9 * scuff[i] * math.exp(-t * 30) * min(1.0, t * 600) + 0.2 * math.sin(2 * math.pi * 90 * t) * math.exp(-t * 40))
    return out


def hologram_hum(rate):
    # Two seconds that loop: whole periods of every partial (60, 120, 180, 243 Hz... over 2 s).
    n = rate * 2
    out = []
    for i in range(n):
        t = i / rate
        wobble = 1 + 0.15 * math.sin(2 * math.pi * 1.5 * t)
        out.append(0.25 * wobble * (math.sin(2 * math.pi * 60 * t) + 0.5 * math.sin(2 * math.pi * 120 * t) +
                                    0.3 * math.sin(2 * math.pi * 180 * t) + 0.15 * math.sin(2 * math.pi * 243 * t)))
    return out


def chime(rate):
    n = int(rate * 1.2)
    notes = ((660.0, 0.0), (880.0, 0.18), (1320.0, 0.36))
    out = []
    for i in range(n):
        t = i / rate
        v = 0.0
        for f, start in notes:
            if t >= start:
                u = t - start
                v += 0.3 * math.sin(2 * math.pi * f * u) * math.exp(-u * 4)
        out.append(v)
    return out


def tone(rate, frequency):
    # One second of a pure tone, faded in and out over 10 ms.
    n = rate
    ramp = rate // 100
    return [0.4 * min(1.0, i / ramp, (n - 1 - i) / ramp) * math.sin(2 * math.pi * frequency * i / rate)
            for i in range(n)]


def engine_drone(rate):
    # One second that loops: whole periods of a 90 Hz drone and its partials, throbbing 15 times a second.
    n = rate
    out = []
    for i in range(n):
        t = i / rate
        throb = 1 + 0.2 * math.sin(2 * math.pi * 15 * t)
        out.append(0.3 * throb * (math.sin(2 * math.pi * 90 * t) + 0.4 * math.sin(2 * math.pi * 180 * t) +
                                  0.2 * math.sin(2 * math.pi * 270 * t)))
    return out


def death_cry(rate, rng):
    n = int(rate * 0.7)
    breath = _lowpass(_noise(rng, n), 0.2)
    out = []
    for i in range(n):
        t = i / rate
        f = 320 - 180 * t
        voice = math.sin(2 * math.pi * f * t + 0.8 * math.sin(2 * math.pi * 2.5 * f * t))
        out.append((0.45 * voice + 0.3 * breath[i]) * min(1.0, t * 40) * math.exp(-t * 3))
    return out


def music_loop(rate, chords, bpm):
    """Plucked chords over a bass pulse; every note ends inside its bar."""
    beat = 60.0 / bpm
    bar = 4 * beat
    n = int(rate * bar * len(chords))
    out = [0.0] * n
    for k, chord in enumerate(chords):
        start = int(k * bar * rate)
        for b in range(4):
            at = start + int(b * beat * rate)
            length = int(beat * rate * 0.95)
            root = chord[0] / 2
            for i in range(length):
                t = i / rate
                out[at + i] += 0.25 * math.sin(2 * math.pi * root * t) * math.exp(-t * 5)
        length = int(bar * rate * 0.98)
        for i in range(length):
            t = i / rate
            env = min(1.0, t * 30) * math.exp(-t * 1.2) * min(1.0, (length - i) / (0.02 * rate))
            out[start + i] += sum(0.12 * math.sin(2 * math.pi * f * t) for f in chord) * env
    return out


def announcer(rate, pitches):
    """A short synthetic voice: vowel-like formant tones, one per syllable."""
    out = []
    for f in pitches:
        n = int(rate * 0.16)
        for i in range(n):
            t = i / rate
            env = math.sin(math.pi * i / n)
            v = math.sin(2 * math.pi * f * t) + 0.5 * math.sin(2 * math.pi * 2.7 * f * t) + 0.25 * math.sin(2 * math.pi * 4.1 * f * t)
            out.append(0.35 * v * env)
        out.extend([0.0] * int(rate * 0.04))
    return out


def generate(data):
    folder = os.path.join(data, "sounds")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(34)
    made = []

    def put(name, rate, samples):
        _write(os.path.join(folder, name + ".wav"), rate, samples)
        made.append(name)

    put("tst_rifle_shot", 22050, rifle_shot(22050, rng))
    put("tst_grenade_blast", 44100, grenade_blast(44100, rng))   # the bank resamples it
    for k in (1, 2, 3):
        put("tst_step_grass_%d" % k, 22050, footstep(22050, rng, False))
    for k in (1, 2, 3):
        put("tst_step_metal_%d" % k, 22050, footstep(22050, rng, True))
    put("tst_hologram_hum", 22050, hologram_hum(22050))
    put("tst_start", 22050, chime(22050))
    put("tst_death", 22050, death_cry(22050, rng))
    put("tst_tone_440", 22050, tone(22050, 440.0))
    put("tst_tone_660", 22050, tone(22050, 660.0))
    put("tst_music_a", 22050, music_loop(22050, ((220.0, 277.2, 329.6), (196.0, 246.9, 293.7),
                                                 (174.6, 220.0, 261.6), (196.0, 246.9, 293.7)), 96))
    put("tst_music_b", 22050, music_loop(22050, ((146.8, 174.6, 220.0), (130.8, 164.8, 196.0),
                                                 (146.8, 185.0, 220.0), (164.8, 207.7, 246.9)), 120))
    put("tst_vo_bleed", 22050, announcer(22050, (240.0, 210.0, 260.0, 190.0)))
    put("tst_vo_low", 22050, announcer(22050, (200.0, 230.0, 180.0, 170.0, 150.0)))
    put("tst_engine_drone", 22050, engine_drone(22050))
    return made
