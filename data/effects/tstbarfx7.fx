# The shield check's effects (tools/lvlbuild/EffectSource.h has the format).

# A magenta shield bubble of radius 2, full at once. Drawn added to what lies behind it at half its colour,
# its rim shows dark magenta (#7f007f) against the black sky beyond the check's small ground: the shield
# check counts those pixels.
class Shield "tstbar_shield" {
    radius 2
    height 2
    color 255 0 255 255
    SpecularColor 255 0 255
    0x08AAB3AA 0        # fade-in time
    0xC8A9E3C6 1        # fade-out time
}
