# The flare check's glint: a magenta lens flare 25 m ahead of the player's
# spawn point and 2 m up, 1 m across, seen from any distance.
class LensFlare "tstbarfx4_flare" {
    position 0 2 25
    size 1
    color 255 0 255
}
