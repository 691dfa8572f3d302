#!/usr/bin/env python3
"""Runs sndtone into a WAV file and on SDL's disk audio driver, and checks the
level and frequency of what came out: the renderer's unity gain halves a
full-scale tone (peak 16383, trough -16384)."""
import os
import struct
import subprocess
import sys
import tempfile


def measure(samples, rate):
    left = samples[0::2]
    sound = [i for i, s in enumerate(left) if s != 0]
    if not sound:
        return None
    part = left[sound[0]:sound[-1] + 1]
    crossings = sum(1 for a, b in zip(part, part[1:]) if a < 0 <= b)
    return max(part), min(part), crossings * rate / len(part), len(part) / rate


def check(name, result, exact, seconds):
    if result is None:
        print(f"{name}: silence")
        return False
    peak, trough, hz, length = result
    print(f"{name}: peak {peak} trough {trough} {hz:.1f} Hz {length:.3f} s")
    level_ok = (peak, trough) == (16383, -16384) if exact else 16000 <= peak <= 16383 and -16384 <= trough <= -16000
    return level_ok and abs(hz - 1000.0) < 10.0 and abs(length - seconds) < 0.02


def main():
    tool = sys.argv[1]
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "tone.wav")
        subprocess.run([tool, "--wav", wav, "--ms", "300"], check=True, timeout=120)
        data = open(wav, "rb").read()
        if data[:4] != b"RIFF" or data[8:16] != b"WAVEfmt " or data[36:40] != b"data":
            print("bad WAV header")
            return 1
        rate = struct.unpack_from("<I", data, 24)[0]
        size = struct.unpack_from("<I", data, 40)[0]
        samples = struct.unpack_from(f"<{size // 2}h", data, 44)
        ok = check("wav", measure(samples, rate), True, 0.3) and ok

        raw = os.path.join(tmp, "sdlaudio.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
        subprocess.run([tool, "--ms", "300"], check=True, timeout=120, env=env)
        data = open(raw, "rb").read()
        samples = struct.unpack_from(f"<{len(data) // 2}h", data, 0)
        ok = check("sdl disk", measure(samples, 48000), False, 0.3) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
