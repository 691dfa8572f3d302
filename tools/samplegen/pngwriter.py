"""PNG files from the standard library (zlib): 8-bit RGB or RGBA, 8-bit grey,
16-bit grey. Rows top first; pixels as tuples (or ints for grey)."""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write(path, width, height, rows, channels=3, depth=8):
    """rows: height lists of width pixels; channels 1 (grey), 3 (RGB) or 4 (RGBA)."""
    color = {1: 0, 2: 4, 3: 2, 4: 6}[channels]
    raw = bytearray()
    fmt = ">%d%s" % (width * channels, "H" if depth == 16 else "B")
    for row in rows:
        raw.append(0)
        flat = []
        for p in row:
            if channels == 1:
                flat.append(p)
            else:
                flat.extend(p)
        raw += struct.pack(fmt, *flat)
    data = (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)
