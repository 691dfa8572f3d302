# The shield check's effects (tools/lvlbuild/EffectSource.h has the format).

# A magenta shield bubble of radius 4, full at once: the shield check counts its pixels.
class Shield "tstbar_shield" {
    radius 4
    height 4
    color 255 0 255 255
    SpecularColor 255 0 255
    0x08AAB3AA 0        # fade-in time
    0xC8A9E3C6 1        # fade-out time
}
