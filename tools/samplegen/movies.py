"""The sample movie's source: data/movies/tst_shell.avi, three seconds of
colour bars sliding across a 160 x 120 picture at 15 frames a second
(8-bit run-length frames) with a 16-bit mono tone rising in pitch, and
data/movies/tst_green.png, a still green picture for an in-game movie. The level
builder encodes it into the movie file; every run writes the same bytes."""

import math
import os
import struct

import pngwriter

WIDTH, HEIGHT, FPS, SECONDS = 160, 120, 15, 3
RATE = 22050
BARS = [(223, 223, 223), (223, 223, 32), (32, 223, 223), (32, 223, 32),
        (223, 32, 223), (223, 32, 32), (32, 32, 223), (16, 16, 16)]


def _chunk(tag, data):
    pad = b"\0" if len(data) % 2 else b""
    return tag + struct.pack("<I", len(data)) + data + pad


def _list(kind, data):
    return _chunk(b"LIST", kind + data)


def _palette():
    out = bytearray()
    for i in range(256):
        r, g, b = BARS[i] if i < len(BARS) else (i, i, i)
        out += bytes((b, g, r, 0))
    return bytes(out)


def _row(frame, y):
    """Palette indices of one row: the bars move right, a grey band moves down."""
    band = (frame * 4) % HEIGHT
    if band <= y < band + 8:
        return [200] * WIDTH
    width = WIDTH // len(BARS)
    return [((x + frame * 3) // width) % len(BARS) for x in range(WIDTH)]


def _rle8(frame):
    out = bytearray()
    for y in reversed(range(HEIGHT)):   # bottom-up rows
        row = _row(frame, y)
        x = 0
        while x < WIDTH:
            n = 1
            while x + n < WIDTH and n < 255 and row[x + n] == row[x]:
                n += 1
            out += bytes((n, row[x]))
            x += n
        out += b"\0\0"
    out[-2:] = b"\0\1"
    return bytes(out)


def _tone(frame):
    per = RATE // FPS
    start = frame * per
    out = bytearray()
    for i in range(per):
        t = (start + i) / RATE
        freq = 330.0 + 110.0 * t
        out += struct.pack("<h", int(round(6000 * math.sin(2 * math.pi * freq * t))))
    return bytes(out)


def _avi():
    frames = FPS * SECONDS
    per = RATE // FPS
    bmp = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, 0, 0, 0, 256, 0) + _palette()
    wav = struct.pack("<HHIIHHH", 1, 1, RATE, RATE * 2, 2, 16, 0)
    vids = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"mrle", 0, 0, 0, 0, 1, FPS, 0, frames,
                       WIDTH * HEIGHT, 0xFFFFFFFF, 0, 0, 0, WIDTH, HEIGHT)
    auds = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"auds", b"\0\0\0\0", 0, 0, 0, 0, 2, RATE * 2, 0,
                       frames * per, per * 2, 0xFFFFFFFF, 2, 0, 0, 0, 0)
    avih = struct.pack("<IIIIIIIIII16x", 1000000 // FPS, 0, 0, 0x10, frames, 0, 2, WIDTH * HEIGHT, WIDTH, HEIGHT)
    hdrl = _list(b"hdrl", _chunk(b"avih", avih) +
                 _list(b"strl", _chunk(b"strh", vids) + _chunk(b"strf", bmp)) +
                 _list(b"strl", _chunk(b"strh", auds) + _chunk(b"strf", wav)))
    movi = bytearray(b"movi")
    index = bytearray()
    for f in range(frames):
        for tag, data, flags in ((b"00dc", _rle8(f), 0x10), (b"01wb", _tone(f), 0x10)):
            index += struct.pack("<4sIII", tag, flags, len(movi), len(data))
            movi += _chunk(tag, data)
    body = b"AVI " + hdrl + _chunk(b"LIST", bytes(movi)) + _chunk(b"idx1", bytes(index))
    return _chunk(b"RIFF", body)


def generate(data_dir):
    folder = os.path.join(data_dir, "movies")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "tst_shell.avi")
    with open(path, "wb") as f:
        f.write(_avi())
    # A still green picture: the in-game movie of the windowed test.
    pngwriter.write(os.path.join(folder, "tst_green.png"), 64, 48, [[(24, 200, 48)] * 64] * 48)
    return ["tst_shell.avi %d frames" % (FPS * SECONDS), "tst_green.png"]
