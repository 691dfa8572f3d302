# The sample mission's effects (tools/lvlbuild/EffectSource.h has the format).

# Smoke: an endless column of soft grey puffs that rise, grow and fade over 3 s.
emitter "tst_smoke" {
    total_count -1
    batch_interval 0.1 0.2
    batch_size 1
    radius 6            # the column's bounds; over 5 m it is drawn out to 150 m
    spawn {
        box {
            x -0.3 0.3
            y 0 0.2
            z -0.3 0.3
        }
        distance 1
        speed 0.2 0.4
        size 0 0.6 0.9
        red 0 150 180
        green 0 150 180
        blue 0 150 180
        alpha 0 170
        rotation_speed 0 -20 20
    }
    transform {
        lifetime 3
        position {
            lifetime 3
            accelerate 0 1.2 0
        }
        size 0 {
            lifetime 3
            to 2.5
        }
        color 0 {
            lifetime 3
            to 110 110 110 0
        }
    }
    draw {
        texture "tst_puff"
        type "Particle"
    }
}

# Burst: 24 sparks thrown out at once that fall under gravity and cool from
# yellow to red, with a few slow embers ("tst_ember") running alongside.
emitter "tst_burst" {
    total_count 24
    batch_size 24
    batch_interval 1
    radius 6
    spawn {
        Circle {
            x -1 1
            y 0 1
            z -1 1
        }
        distance 0.1
        speed 6 10
        size 0 0.08 0.15
        red 0 255
        green 0 180 230
        blue 0 40 90
        alpha 0 255
    }
    transform {
        lifetime 1.5
        position {
            lifetime 1.5
            accelerate 0 -14.7 0
        }
        color 0 {
            lifetime 1.5
            to 255 60 0 0
        }
    }
    draw {
        texture "white"
        BlendMode "Additive"
        type "Spark"
        streak_length 0.05
    }
    # tst_ember
    emitter {
        total_count 8
        batch_size 8
        batch_interval 1
        spawn {
            Circle {
                x -1 1
                y 0.5 1
                z -1 1
            }
            distance 0.2
            speed 1 2
            size 0 0.2 0.3
            red 0 255
            green 0 120
            blue 0 20
            alpha 0 220
        }
        transform {
            lifetime 2.5
            position {
                lifetime 2.5
                accelerate 0 -3 0
            }
            color 0 {
                lifetime 2.5
                to 120 20 0 0
            }
        }
        draw {
            texture "white"
            BlendMode "Additive"
        }
    }
}

# The pond's water: a translucent base map scrolling one way (and, mirrored,
# the other), four frames of moving crests over it, a blue-green tint and the
# colour an eye under the surface sees; the shader option adds the sun's
# glint through the crests' alpha (at water detail 2).
water {
    map "tst_water"
    scroll 0.03 0.015
    repeat 1 1
    frames_a "tst_wave" 4 6
    anim_repeat 0.5 0.5
    anim_scroll 0.01 0.02
    colour 150 200 220 190
    colour2 60 110 150
    under_colour 40 90 120 150
    shader_option 1
}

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
# Nothing falls in the "rainshadow" box round bunker1 (worlds/tst1.wld).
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
    0xC393FFF1 12             # sprites in each 256 m cell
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
