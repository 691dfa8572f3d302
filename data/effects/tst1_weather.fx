# The weather of the sample skirmish "tstskirmish" on tst1's world
# (tools/lvlbuild/EffectSource.h has the format), read with the skirmish's own
# level file (_lvl_pc/tstskirmish.lvl.txt), so the pictures of mission "tst1"
# keep their course.

# The weather. A light breeze from the west that gusts by up to 1.5 m/s,
# reaching each gust in 2 s.
effect "Wind" {
    velocity 1.2 0 0.4
    VelocityRange 1.5
    0xECEC52A4 0.5            # blend rate: gusts a second
    enable 1
}

# Light rain: 30 streaks in each 5 m cell out to 10 m, falling at 12 m/s, a
# raindrop splash on the ground in front of the view about ten times a second.
# Nothing falls in the "rainshadow" box round bunker1 (worlds/tstskirmish.wld).
effect "Precipitation" {
    type "streaks"
    range 10
    ParticleCount 30
    velocity 12
    VelocityRange 0.5
    StreakLength 1.5          # frames of 1/30 s
    ParticleSize 0.03
    Color 190 200 215 170
    0x220C0C21 0.4 0.8        # alpha range
    0x51689473 "tst_raindrop" # splash class
    0x885AC868 10             # splashes a second
    0xD23D97A4 20             # splash radius
    enable 1
}

# A raindrop's splash: four tiny droplets thrown up that fall back at once.
emitter "tst_raindrop" {
    total_count 4
    batch_size 4
    batch_interval 1
    radius 1
    spawn {
        Circle {
            x -1 1
            y 1 2
            z -1 1
        }
        distance 0.02
        speed 0.8 1.5
        size 0 0.02 0.04
        red 0 200
        green 0 210
        blue 0 230
        alpha 0 200
    }
    transform {
        lifetime 0.3
        position {
            lifetime 0.3
            accelerate 0 -9.8 0
        }
    }
    draw {
        texture "white"
        type "Particle"
    }
}

# Low fog banks, 4 m over the ground, drifting slowly east: seen 40 to 90 m
# away (over the pond from the start view), faded in and out across that band.
effect "FogCloud" {
    texture "tst_puff"
    ParticleSize 22
    Height 4
    0xC393FFF1 80             # sprites in each 256 m cell
    velocity 0.6 0 0.3
    Rotation 0.02
    range 40 90
    Color 205 210 215 130
    enable 1
}

# The storm: a strike of 2 to 5 flashes every 8 to 15 s, its thunder and a
# bolt of "tst_bolt" in the sky 200 m from the view.
effect "Lightning" {
    0x260E9234 8 15           # seconds between strikes
    BoltClass "tst_bolt"
    0xE46BF7A2 "tst_thunder"  # the strike's sound
    0x15F3DEB6 -1.5           # ambient keep below 0: the flash lifts the ambient light 2.5 times
    enable 1
}

# The storm's bolt: a wide white ribbon with three thin companions, 0.8 s.
class LightningBolt "tst_bolt" {
    color 225 235 255
    0x33271FF0 180 200 255 160   # the extra bolts' colour
    texture "white"
    width 6
    0xA40F930A 0.8            # lifetime
    0x8F813993 12             # segment length
    0xF609F595 30             # branch length
}

# The skirmish's sun (here, not in tst1.fx, so that the pictures of "tst1"
# keep their light: its glare washes the under-water tint and the mirror).
# The sun, low over the valley's far end (Angle: 97 degrees from straight
# down, turned 103 degrees about the vertical: 7 degrees up and 13 to the
# right keep it in the upper right of the soldier's narrow view at the start,
# the glare soft that far off the view's axis): a pale yellow disc in warm
# rings, a ten-layer glow of the sky around it and a six-pointed glint.
class SunFlare "tst_sun" {
    Angle 97 103
    SIZE 1.5
    Color 255 250 225
    HaloInnerRing 0 255 245 200 255
    HaloMiddleRing 3 255 220 150 120
    HaloOutterRing 12 255 190 120 0
    FlareOutSize 9
    NumFlareOuts 10
    SpikeColor 255 240 200 200
    SpikeSize 1
}

# Cloud shadows drifting through the warm sun: the map tiles every 60 m and
# runs round an ellipse of 8 by 5 once every 200 s (0x60837D9E and 0x61837F31
# are the two drifts, 0x1F3B36E9 the orbit rate in turns per second).
effect "WorldShadowMap" {
    LightName "sun"
    texture "tst_clouds"
    0x60837D9E 8 0
    0x61837F31 0 5
    0x1F3B36E9 0.005
    TextureScale 60
    enable 1
}
