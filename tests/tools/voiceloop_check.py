#!/usr/bin/env python3
"""Runs voiceloop on SDL's disk audio driver, whose capture device reads a file
of 0.8 s silence, 1 s of a 440 Hz tone (amplitude 4,000) and 1.2 s silence,
and checks what a listener would hear: about the spoken second and its tail
(the silence is not passed), its strongest frequency 440 Hz, at the level the
gain control set, in 40 to 90 GSM frames; then the same through the WAV file
back end."""
import cmath
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 8000


def spoken():
    return [0] * 6400 + [int(round(4000 * math.sin(2 * math.pi * 440 * i / RATE))) for i in range(8000)] + [0] * 9600


def strongest(samples):
    seg = samples[800:800 + 2048]
    best = (0.0, 0)
    for hz in range(100, 1000, 10):
        s = sum(seg[i] * cmath.exp(-2j * math.pi * hz * i / RATE) for i in range(len(seg)))
        if abs(s) > best[0]:
            best = (abs(s), hz)
    return best[1]


def check(name, out, report):
    w = wave.open(out)
    n = w.getnframes()
    samples = list(struct.unpack("<%dh" % n, w.readframes(n)))
    frames = int(re.search(r"(\d+) GSM frames", report).group(1))
    seconds = n / RATE
    peak = max((abs(s) for s in samples), default=0)
    hz = strongest(samples) if n > 3000 else 0
    print(f"{name}: {seconds:.2f} s, peak {peak}, strongest {hz} Hz, {frames} GSM frames")
    return 0.8 <= seconds <= 1.8 and 800 <= peak <= 6000 and abs(hz - 440) <= 10 and 40 <= frames <= 90


def main():
    tool = sys.argv[1]
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "speech.raw")
        data = spoken()
        with open(raw, "wb") as f:
            f.write(struct.pack("<%dh" % len(data), *data))
        out = os.path.join(tmp, "heard.wav")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILEIN=raw)
        run = subprocess.run([tool, "--device", "254", "--ms", "3000", "--out", out], env=env, timeout=120,
                             capture_output=True, text=True)
        report = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else ""
        print(report)
        ok = run.returncode == 0 and check("SDL capture device", out, report) and ok

        wav = os.path.join(tmp, "speech.wav")
        w = wave.open(wav, "wb")
        w.setnchannels(1), w.setsampwidth(2), w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(data), *data))
        w.close()
        run = subprocess.run([tool, "--wav", wav, "--ms", "3000", "--out", out], timeout=120, capture_output=True,
                             text=True)
        report = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else ""
        print(report)
        ok = run.returncode == 0 and check("WAV file", out, report) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
