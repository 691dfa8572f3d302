"""The sample hardware file data/device.def: settings for every card, a
section per card vendor, and one for the ids the GL layer's adapter reports
(vendor 0, device 0). Its keys other than "vendor" and "device" are known to
the game by their name hashes only, so each carries a suffix that gives its
hash."""

import os

P = 0x01000193
M = 0xFFFFFFFF

# Key text (lower case) and the hash the game knows it by.
KEYS = {
    "texture format": ("texture_format_kdtmafpc", 0x79F4F255),
    "texture detail": ("texture_detail_dzdoaexg", 0xA6AF22E5),
    "water detail": ("water_detail_tsxlabsk", 0x577BB6A1),
    "particle detail": ("particle_detail_ovpxaayp", 0x818751E4),
    "shadow detail": ("shadow_detail_rvvoarnx", 0x590F9CD2),
    "specular level": ("specular_level_eoetalxa", 0x2B24B6D1),
    "terrain detail": ("terrain_detail_cjlbaexo", 0x1D6194AB),
    "per-pixel lighting": ("per_pixel_lighting_qiraaeed", 0x1CDB7895),
    "hdr": ("hdr_zrulaaab", 0x726F6D36),
    "scene copy": ("scene_copy_herbaeon", 0xBC5EFEAA),
    "gpu class": ("gpu_class_mbwfbbvh", 0x708174B7),
    "preset": ("preset_nbaoaaqx", 0x0AE6A228),
    "width": ("width_bmjsaiwg", 0xB58502BA),
    "height": ("height_oojzahap", 0x4D51A215),
    "antialias names": ("antialias_names_akizaasm", 0x05F14B14),
    "shader programs": ("shader_programs_gamrafaj", 0x146F012E),
    "shader path": ("shader_path_hxsragtg", 0xD3442983),
    "block compression": ("block_compression_fceuakxx", 0x1373C7F5),
    "vertex processing": ("vertex_processing_tplyarks", 0x496610FE),
    "three-way processing": ("three_way_processing_iqdmaosr", 0x00B4B3E8),
    "copy method": ("copy_method_jiyobjvq", 0xBF962AD1),
    "cube textures": ("cube_textures_pdqraapl", 0x9C96013F),
    "volume textures": ("volume_textures_kwhuajvc", 0x18185AB4),
    "non-power-of-two textures": ("nonpow2_textures_lmyzaikm", 0x08657A18),
}


def name_hash(text):
    """The game's name hash (FNV-1a, each byte OR-ed with 0x20)."""
    h = 0x811C9DC5
    for b in text.encode():
        h = ((h ^ (b | 0x20)) * P) & M
    return h


def key(name):
    text, expected = KEYS[name]
    assert name_hash(text) == expected, text
    return text


def section(lines):
    return "".join("%s:%s\n" % (key(k), v) if k not in ("vendor", "device") else "%s:%s\n" % (k, v)
                   for k, v in lines)


def generate(data):
    out = ["// Hardware settings per card: keys before the first vendor line apply to\n",
           "// every card, a vendor's keys before its first device line to each of its\n",
           "// models. \"vendor:\" takes the PCI vendor id; \"device:\" a name, then ids.\n",
           "// Values follow the colon directly.\n"]
    out.append(section([("scene copy", "on"), ("antialias names", "smooth,smoother")]))
    cards = [
        ("0x10de", [("texture format", "compressed")],
         [("d3x 0x0640 0x0641", [("gpu class", "3"), ("width", "1024"), ("height", "768")]),
          ("d2x 0x0322", [("gpu class", "2"), ("shadow detail", "low"), ("cube textures", "1")])]),
        ("0x1002", [("texture format", "32")],
         [("r4x 0x4a49", [("gpu class", "3"), ("specular level", "high"), ("three-way processing", "hardware")]),
          ("r2x 0x4e44", [("preset", "1"), ("non-power-of-two textures", "conditional"),
                           ("vertex processing", "hardware")])]),
        ("0x8086", [("water detail", "low")],
         [("i9x 0x2582 0x2592", [("gpu class", "1"), ("particle detail", "low"), ("volume textures", "0"),
                                 ("copy method", "copy")])]),
        ("0x0000", [("texture detail", "high")],
         # What the GL layer's fixed-function card gets anyway: listed, and drawn as before.
         [("gl 0x0000", [("per-pixel lighting", "off"), ("hdr", "off"),
                         ("block compression", "compressed"), ("shader programs", "uncompressed"),
                         ("shader path", "fixed")])]),
    ]
    for vendor, vendor_lines, devices in cards:
        out.append("\n")
        out.append(section([("vendor", vendor)] + vendor_lines))
        for device, lines in devices:
            out.append(section([("device", device)] + lines))
    path = os.path.join(data, "device.def")
    with open(path, "w", newline="\n") as f:
        f.write("".join(out))
    return sum(1 for line in "".join(out).splitlines() if line.startswith("vendor:"))
