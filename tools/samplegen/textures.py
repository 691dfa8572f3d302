"""Seeded noise textures: the ground layers (grass, dirt, rock), building
materials (metal, concrete, wood), the troopers' uniforms, the hologram,
the command post's light, the rifle bolt's core and glow, the saber's blade
and glow, the beam and the mission end's banner. Written as PNG into
data/textures/."""

import math
import os

import noise
import pngwriter


def clamp8(v):
    return max(0, min(255, int(round(v))))


def _mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(len(a)))


def _texture(path, size, seed, shade, channels=3):
    n = noise.ValueNoise(seed, 16)
    fine = noise.ValueNoise(seed + 1000, 64)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size, y / size
            big = n.fractal(u * 16, v * 16, 4)
            small = fine.at(u * 64, v * 64)
            c = shade(u, v, big, small)
            row.append(tuple(clamp8(k) for k in c))
        rows.append(row)
    pngwriter.write(path, size, size, rows, channels)


def grass(u, v, big, small):
    return _mix((52, 92, 30), (98, 140, 52), big * 0.8 + small * 0.2)


def dirt(u, v, big, small):
    return _mix((92, 66, 40), (140, 108, 70), big * 0.7 + small * 0.3)


def rock(u, v, big, small):
    g = 70 + 90 * (big * 0.6 + small * 0.4)
    crack = 0.6 if abs(math.sin((u * 7 + big * 2) * math.pi)) < 0.04 else 1.0
    return (g * crack, g * crack * 0.97, g * crack * 0.92)


def metal(u, v, big, small):
    g = 120 + 40 * big + 12 * small
    seam = 0.7 if (int(v * 256) % 64) < 2 or (int(u * 256) % 128) < 2 else 1.0
    return (g * seam * 0.95, g * seam, g * seam * 1.05)


def concrete(u, v, big, small):
    g = 140 + 50 * big + 20 * (small - 0.5)
    return (g, g * 0.98, g * 0.94)


def wood(u, v, big, small):
    plank = int(v * 4)
    grain = math.sin((u * 30 + big * 6 + plank * 1.7) * math.pi) * 0.5 + 0.5
    edge = 0.55 if (v * 4 - plank) < 0.04 else 1.0
    return tuple(k * edge for k in _mix((120, 78, 40), (170, 120, 70), grain * 0.6 + small * 0.4))


def uniform(base, dark):
    def shade(u, v, big, small):
        c = _mix(dark, base, big * 0.7 + small * 0.3)
        belt = 0.6 if 0.46 < v < 0.5 else 1.0
        return tuple(k * belt for k in c)
    return shade


def hologram(u, v, big, small):
    line = 1.0 if int(v * 128) % 4 == 0 else 0.45
    a = 200 * line
    return (60 * line, 200 * line, 255 * line, a)


def cape(u, v, big, small):
    # A deep red cloth with a gold hem along its sides and foot, and a weave.
    weave = 0.9 + 0.1 * (int(u * 64) + int(v * 64)) % 2
    if u < 0.06 or u > 0.94 or v > 0.92:
        return tuple(k * weave for k in _mix((170, 130, 30), (230, 190, 70), small))
    return tuple(k * weave for k in _mix((90, 10, 20), (170, 25, 35), big * 0.7 + small * 0.3))


def banner(u, v, big, small):
    # A light cloth the flag's team colour tints: near white, a darker band
    # along its foot and a weave.
    weave = 0.92 + 0.08 * (int(u * 64) + int(v * 64)) % 2
    g = 200 if v > 0.85 else 245
    return tuple(k * weave for k in _mix((g - 20, g - 20, g - 20), (g, g, g), small))


def detail(u, v, big, small):
    g = 128 + 40 * (small - 0.5) + 20 * (big - 0.5)
    return (g, g, g)


def hud_frame(u, v, big, small):
    # The HUD panel frame: an opaque teal band a quarter wide round a dark
    # panel, with a lighter line on the band's inner edge.
    edge = min(u, v, 1.0 - u - 1.0 / 32, 1.0 - v - 1.0 / 32)
    if edge < 0.1875:
        k = 0.85 + 0.15 * small
        return (40 * k, 200 * k, 170 * k, 255)
    if edge < 0.25:
        return (150, 240, 220, 255)
    return (16 + 8 * big, 24 + 8 * big, 48 + 10 * big, 224)


def load_background(u, v, big, small):
    # The loading screen: a dusk sky over a line of green hills.
    hill = 0.62 + 0.06 * math.sin(u * 9.0) + 0.04 * math.sin(u * 23.0 + 1.0) + 0.03 * (big - 0.5)
    if v > hill:
        k = 0.8 + 0.2 * small
        return (30 * k, (70 + 40 * big) * k, 34 * k)
    t = v / hill
    return _mix((24, 40, 110), (230, 150, 70), t * t)


def _disc(u, v):
    return math.hypot(u - 0.5, v - 0.5)


def map_mask(u, v, big, small):
    # The maps' round window: opaque inside, a soft rim.
    a = max(0.0, min(1.0, (0.5 - _disc(u, v)) * 40))
    return (255, 255, 255, 255 * a)


def icon_flash(u, v, big, small):
    d = _disc(u, v)
    a = max(0.0, 1 - abs(d - 0.38) * 12)
    return (255, 255, 255, 255 * a)


def north_pointer(u, v, big, small):
    inside = v > 0.15 and abs(u - 0.5) < (v - 0.15) * 0.45 and v < 0.9
    return (255, 255, 255, 255 if inside else 0)


def icon_post(u, v, big, small):
    d = max(abs(u - 0.5), abs(v - 0.5))
    a = 1.0 if d < 0.42 else 0.0
    c = 255 if d > 0.3 else 200
    return (c, c, c, 255 * a)


def icon_soldier(u, v, big, small):
    d = _disc(u, v)
    return (255, 255, 255, 255 if d < 0.4 else 0)


def target_hint(u, v, big, small):
    d = _disc(u, v)
    ring = abs(d - 0.4) < 0.06
    return (255, 255, 255, 255 if ring else 0)


def target_corner(u, v, big, small):
    inside = (u < 0.25 or v < 0.25) and u < 0.9 and v < 0.9
    return (255, 255, 255, 255 if inside else 0)


def scope(u, v, big, small):
    # A quarter of the scope's picture, its centre in the lower right corner
    # (the display mirrors it into the other quarters): a clear lens with a
    # thin cross and a ring, black beyond the lens.
    d = math.hypot(1.0 - u, 1.0 - v)
    if d > 0.92:
        return (0, 0, 0, 255)
    if d > 0.88:
        return (20, 20, 20, 255 * (d - 0.88) / 0.04)
    if (1.0 - u < 0.02 or 1.0 - v < 0.02) and d > 0.06:
        return (10, 10, 10, 230)
    if abs(d - 0.45) < 0.008:
        return (10, 10, 10, 160)
    return (0, 0, 0, 0)


def damage_edge(u, v, big, small):
    # The damage indicator: a red glow at its lower edge (the view's edge),
    # fading upward and toward both ends.
    along = max(0.0, 1.0 - abs(u - 0.5) * 2.0)
    a = along ** 0.5 * v ** 1.5
    return (230, 30 + 20 * small, 20, 255 * a)


def chat_bar(u, v, big, small):
    # The chat line's bar: dark and translucent, a lighter top line.
    if v < 0.125:
        return (120, 140, 150, 200)
    return (10 + 6 * big, 14 + 6 * big, 20 + 8 * big, 160)


def capture_bar(u, v, big, small):
    # The capture display's bar: white (the display tints its two parts), a
    # darker rim on the left and right and a faint sheen across the middle.
    edge = min(u, 1.0 - u)
    shade = 150 if edge < 0.08 else 225 + int(30 * (1.0 - abs(u - 0.5) * 2.0))
    return (shade, shade, shade, 230)


def _streak(size, width, head, tail, colour=(255, 255, 255)):
    # A beam's texture: u runs from the head's cap (0 to 0.25) along the beam
    # to its tail (1), v across it. White; the alpha falls off across the
    # beam with the given width, to nothing at its sides, and along it from
    # head to tail.
    edge = math.exp(-(0.5 / width) ** 2)

    def shade(u, v, big, small):
        u, v = u + 0.5 / size, v + 0.5 / size   # pixel centres
        across = max(0.0, (math.exp(-((v - 0.5) / width) ** 2) - edge) / (1.0 - edge))
        if u < 0.25:
            along = math.sqrt(max(0.0, 1.0 - ((0.25 - u) / 0.25) ** 2))   # a round cap
        else:
            along = head + (tail - head) * (u - 0.25) / 0.75
        return (colour[0], colour[1], colour[2], 255 * across * along)
    return shade


def puff(u, v, big, small):
    # A soft round puff: white, the alpha falling smoothly to nothing at the rim, a little mottled.
    d = math.hypot(u + 1.0 / 128 - 0.5, v + 1.0 / 128 - 0.5) / 0.5
    a = max(0.0, 1.0 - d * d) ** 1.5
    return (255, 255, 255, 255 * a * (0.85 + 0.15 * big))


def magenta_puff(u, v, big, small):
    # The bar checks' puff: the soft round puff in plain magenta, a colour nothing else in the sample draws.
    r, g, b, a = puff(u, v, big, small)
    return (255, 0, 255, a)


def sunshaft(u, v, big, small):
    # Light shafts: white, soft bright streaks along u that wander a little across v; tiles both ways.
    streaks = 0.5 + 0.5 * math.cos(2 * math.pi * (3 * v + 0.15 * math.sin(2 * math.pi * u)))
    return (255, 255, 255, 255 * (0.45 + 0.55 * streaks) * (0.9 + 0.1 * big))


def scorch(u, v, big, small):
    # A scorch mark for the 2x decal blend: a mottled dark blot fading to mid grey (no change) at the rim.
    d = math.hypot(u + 1.0 / 128 - 0.5, v + 1.0 / 128 - 0.5) / 0.5
    k = min(1.0, d * d * (0.8 + 0.4 * big))
    c = _mix((40, 34, 28), (128, 128, 128), k)
    return (c[0], c[1], c[2], 255 * max(0.0, 1.0 - d) ** 0.5)


def blade(u, v, big, small):
    # Grass tufts, one in each quarter (the four cells of the grass layout 4): five tapered green blades rising
    # from the quarter's bottom edge, leaning a little, alpha-tested edges.
    cu, cv = (u * 2.0) % 1.0, (v * 2.0) % 1.0
    rise = 1.0 - cv
    a = 0.0
    for k in range(5):
        root = 0.18 + 0.16 * k
        lean = (k - 2) * 0.12
        centre = root + lean * rise
        half = 0.07 * (1.0 - rise) + 0.005
        if abs(cu - centre) < half and rise < 0.72 + 0.25 * ((k * 37) % 5) / 4.0:
            a = 255.0
    g = 0.55 + 0.45 * rise
    return (70 * g + 20 * small, 150 * g + 30 * big, 40 * g, a)


def player_shadow(u, v, big, small):
    # The blob shadow under troopers and objects: white, the alpha a soft round fall-off.
    d = math.hypot(u + 1.0 / 128 - 0.5, v + 1.0 / 128 - 0.5) / 0.5
    a = max(0.0, 1.0 - d * d) ** 2
    return (255, 255, 255, 255 * a)


def clouds(u, v, big, small):
    # Cloud shadows for the sun's projected map: white light with soft grey patches where the noise is high.
    t = min(1.0, max(0.0, (big - 0.5) / 0.25))
    k = 255 - 105 * t * t * (3 - 2 * t)
    return (k, k, k)


def water(u, v, big, small):
    c = _mix((30, 70, 110), (60, 120, 160), big * 0.7 + small * 0.3)
    return c + (150 + 60 * big,)


def _wave(frame):
    # Frame `frame` of four: soft crests that move a quarter of a tile per frame.
    def shade(u, v, big, small):
        crest = 0.5 + 0.5 * math.sin(2 * math.pi * (u * 3 + v * 2 + frame / 4.0) + big * 2)
        c = _mix((40, 90, 130), (140, 190, 220), crest * crest)
        return c + (90 + 100 * crest * crest,)
    return shade


def ripple(u, v, big, small):
    # A bright ring on the texture's v from 0 (outer) to 1 (inner); u runs round it.
    a = math.exp(-((v - 0.5) / 0.18) ** 2)
    return (235, 245, 255, 255 * a)


def ring_bump(u, v, big, small):
    # The slope of a ring across v, as a normal packed in red/green/blue.
    s = -2 * (v - 0.5) / 0.2 * math.exp(-((v - 0.5) / 0.2) ** 2)
    n = _normalise((0.0, 1.0, 0.6 * s))
    return (127.5 + 127.5 * n[0], 127.5 + 127.5 * n[2], 127.5 + 127.5 * n[1], 255)


def bird(u, v, big, small):
    # Lower half the body seen from the side, upper-left the inner wing, upper-right the outer wing.
    dark = _mix((46, 38, 30), (90, 74, 56), big)
    if v >= 0.5:
        y = (v - 0.75) * 4.0
        x = u * 2.0 - 1.0
        inside = x * x + y * y * 1.6 < 1.0
        return dark + ((255,) if inside else (0,))
    x = (u % 0.5) * 2.0
    y = v * 2.0
    edge = 1.0 - 0.55 * x if u >= 0.5 else 1.0
    return dark + ((255,) if y < edge else (0,))


def fish(u, v, big, small):
    # Head at u = 0, tail at u = 1: a silver body tapering to the tail fin.
    y = abs(v - 0.5) * 2.0
    half = 0.85 - 0.6 * u if u < 0.8 else 0.4 + (u - 0.8) * 2.5
    c = _mix((150, 160, 170), (70, 90, 110), v * 0.7 + big * 0.3)
    return c + ((255,) if y < half else (0,))


def leaves(u, v, big, small):
    # A 2 x 2 atlas: four leaf sprays, each a few pointed leaves round the quarter's centre.
    qu, qv = int(u * 2), int(v * 2)
    x, y = (u * 2 - qu) * 2 - 1, (v * 2 - qv) * 2 - 1
    greens = [(60, 110, 40), (80, 130, 45), (50, 95, 35), (95, 125, 50)]
    c = _mix(greens[qu + 2 * qv], (30, 60, 20), small * 0.5)
    inside = False
    for k in range(5):
        a = k * 1.2566 + qu * 0.4 + qv * 0.9
        dx, dy = math.cos(a), math.sin(a)
        along = x * dx + y * dy
        across = -x * dy + y * dx
        if 0.0 <= along <= 0.95 and abs(across) < 0.28 * math.sin(math.pi * along / 0.95):
            inside = True
    return c + ((255,) if inside else (0,))


def _normalise(n):
    length = math.sqrt(sum(k * k for k in n)) or 1.0
    return tuple(k / length for k in n)


def hemisphere(u, v, big, small):
    # The unit normal of the upper hemisphere over the texel, packed as a colour.
    x, z = u * 2 - 1, v * 2 - 1
    y = math.sqrt(max(0.0, 1 - x * x - z * z))
    n = _normalise((x, y, z))
    return (127.5 + 127.5 * n[0], 127.5 + 127.5 * n[1], 127.5 + 127.5 * n[2])


# Direction of texel (s, t) in -1..1 on each cube face, in the order
# +x, -x, +y, -y, +z, -z (Direct3D's face layout).
_CUBE_FACES = (
    lambda s, t: (1.0, -t, -s), lambda s, t: (-1.0, -t, s),
    lambda s, t: (s, 1.0, t), lambda s, t: (s, -1.0, -t),
    lambda s, t: (s, -t, 1.0), lambda s, t: (-s, -t, -1.0),
)


def _cube_normalization(path, size):
    # Six faces side by side: each texel the unit vector towards it, packed as a colour.
    rows = []
    for y in range(size):
        row = []
        for face in _CUBE_FACES:
            for x in range(size):
                n = _normalise(face(2 * (x + 0.5) / size - 1, 2 * (y + 0.5) / size - 1))
                row.append(tuple(clamp8(127.5 + 127.5 * k) for k in n))
        rows.append(row)
    pngwriter.write(path, 6 * size, size, rows, 3)


# Letters of 5 x 7 cells, rows top first, for the end banner's two words.
_GLYPHS = {
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
}


def _word_mask(word, cell):
    # Which pixels of a 256 x 32 half the word's letters cover (centred, cells of `cell` pixels).
    width = (len(word) * 6 - 1) * cell
    left, top = (256 - width) // 2, (32 - 7 * cell) // 2
    covered = set()
    for i, letter in enumerate(word):
        for gy, line in enumerate(_GLYPHS[letter]):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for y in range(cell):
                        for x in range(cell):
                            covered.add((left + (i * 6 + gx) * cell + x, top + gy * cell + y))
    return covered


def _end_banner(path):
    # The mission end's banner, 256 x 64: "VICTORY" above, "DEFEAT" below,
    # white letters on a dark translucent band (the display tints it).
    rows = []
    for half, word in enumerate(("VICTORY", "DEFEAT")):
        covered = _word_mask(word, 4)
        for y in range(32):
            row = []
            for x in range(256):
                edge = min(x, 255 - x, y, 31 - y)
                if (x, y) in covered:
                    row.append((255, 255, 255, 255))
                elif edge < 2:
                    row.append((200, 200, 200, 220))
                else:
                    row.append((24, 24, 24, 150))
            rows.append(row)
    pngwriter.write(path, 256, 64, rows, 4)


def generate(data):
    folder = os.path.join(data, "textures")
    os.makedirs(folder, exist_ok=True)
    items = [
        ("tst_grass", 256, 11, grass, 3), ("tst_dirt", 256, 12, dirt, 3), ("tst_rock", 256, 13, rock, 3),
        ("tst_metal", 128, 14, metal, 3), ("tst_concrete", 128, 15, concrete, 3), ("tst_wood", 128, 16, wood, 3),
        ("tst_uniform_oru", 128, 17, uniform((70, 90, 150), (30, 40, 80)), 3),
        ("tst_uniform_ulm", 128, 18, uniform((160, 60, 40), (80, 30, 20)), 3),
        ("tst_hologram", 64, 19, hologram, 4),
        ("tst_detail", 128, 20, detail, 3),
        ("tst_hud_frame", 32, 21, hud_frame, 4),
        ("tst_cape", 64, 22, cape, 3),
        ("tst_banner", 64, 25, banner, 3),
        ("tst_bolt", 32, 23, _streak(32, 0.16, 1.0, 0.35), 4),
        ("tst_bolt_glow", 32, 24, _streak(32, 0.28, 0.8, 0.0), 4),
        ("map_mask", 64, 25, map_mask, 4),
        ("hud_icon_flash", 32, 26, icon_flash, 4),
        ("hud_map_northpointer", 16, 27, north_pointer, 4),
        ("hud_icon_post", 16, 28, icon_post, 4),
        ("hud_icon_soldier", 16, 29, icon_soldier, 4),
        ("hud_target_hint", 32, 30, target_hint, 4),
        ("hud_target_corner", 16, 31, target_corner, 4),
        ("tst_hud_scope", 128, 38, scope, 4),
        ("tst_hud_damage", 64, 39, damage_edge, 4),
        ("tst_hud_chatbar", 32, 40, chat_bar, 4),
        ("tst_capture_bar", 64, 46, capture_bar, 4),
        # The saber's blade (a white-green core) and its glow, and the beam projector's beam.
        ("tst_saber_blade", 32, 25, _streak(32, 0.2, 1.0, 1.0, (220, 255, 230)), 4),
        ("tst_saber_glow", 32, 26, _streak(32, 0.35, 1.0, 0.9, (60, 255, 120)), 4),
        ("tst_beam", 32, 27, _streak(32, 0.22, 1.0, 1.0, (255, 120, 240)), 4),
        ("tst_puff", 64, 25, puff, 4),
        ("tstbar_magenta_puff", 64, 25, magenta_puff, 4),
        # The motes of the dust check's own mission.
        ("tst_bar_magenta", 32, 47, magenta_puff, 4),
        ("tst_sunshaft", 64, 45, sunshaft, 4),
        ("tst_scorch", 64, 41, scorch, 4),
        ("tst_blade", 64, 42, blade, 4),
        ("player_shadow", 64, 37, player_shadow, 4),
        ("tst_clouds", 128, 41, clouds, 3),
        # The pond: its base map, four frames of moving crests, the splash
        # ring, the ring's bump and the hemisphere of normals.
        ("tst_water", 64, 32, water, 4),
        ("tst_wave0", 64, 33, _wave(0), 4), ("tst_wave1", 64, 33, _wave(1), 4),
        ("tst_wave2", 64, 33, _wave(2), 4), ("tst_wave3", 64, 33, _wave(3), 4),
        ("FXrippl1", 32, 34, ripple, 4),
        ("fx_ringbump", 32, 35, ring_bump, 4),
        ("hemisphere_normalizationmap", 32, 36, hemisphere, 3),
        # The ambient birds and fish of the mission script.
        ("tst_bird", 32, 42, bird, 4),
        ("tst_fish", 32, 43, fish, 4),
        # The tree crown's and bushes' leaf cards.
        ("tst_leaves", 64, 44, leaves, 4),
        # The loading screen's background.
        ("tst_load_background", 256, 45, load_background, 3),
    ]
    for name, size, seed, shade, channels in items:
        _texture(os.path.join(folder, name + ".png"), size, seed, shade, channels)
    _cube_normalization(os.path.join(folder, "cube_normalizationmap.png"), 32)
    _end_banner(os.path.join(folder, "tst_end_banner.png"))
    return [name for name, *_ in items] + ["cube_normalizationmap", "tst_end_banner"]
