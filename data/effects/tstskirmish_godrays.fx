# The god rays of the sample skirmish (tools/lvlbuild/EffectSource.h has the
# format): room for 16 sources and 5 rays at once, up to 6 shafts a ray, rays
# 30 m long tilted 10 degrees off the sun, shown out to 70 m and at full
# strength to 55 m, in the streaky shaft texture.
effect "Godray" {
    0x74E6240D 16             # sources
    0xD760C55D 5              # rays at once
    0x7C0DAA5D 6              # most shafts a ray
    0xF21598CF 3              # fewest shafts a ray
    MaxViewDistance 70
    0xF300705D 55             # full-strength distance
    0x5D6614A1 30             # ray length
    0x3F7364CD 2              # radius of the most shafts
    texture "tst_sunshaft"
    TextureScale 1.5 1.5      # across, along
    0xEF3FAB75 0.05           # texture drift
    0x34904329 10             # tilt in degrees
    enable 1
}
