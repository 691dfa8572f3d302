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

# Object shadows on (with one view) at darkness 0.6 ("Intensity"; 0x1ED46057
# is the shadow flag).
effect "Shadow" {
    enable 1
    0x1ED46057 1
    Intensity 0.6
}

# A red glint on the lamp at command post cp3 (it hangs 4 m behind the post,
# 2.5 m up), seen up to 60 m away.
class LensFlare "tst_cp3_lamp_flare" {
    position 0 2.5 -77
    size 0.35
    color 255 60 40
    0x1612C34C 60
}

# A searchlight's beam class: a warm cone 12 m long from a 0.5 m lens,
# pointing forward (-z) and 17 degrees down, widening to 3 m, fading to a
# fifth at its far end, seen up to 120 m away, its flare shining within 30
# degrees of the beam's axis. The skirmish places one on bunker2's roof
# (classes/tst_searchlight_fx.odf).
class LightBeam "tst_searchlight" {
    position 0 0 0
    direction 0 -0.3 -0.954
    length 12
    color 255 230 170 200
    0x1414BF95 0.5
    0xAA671039 3
    0x20C351FB 1
    0xA939A4BC 0.2
    0x1612C34C 120
    0x633ED9D4 0.8
    0x75096FAB 1
    0x5AE03A9E 30
}

# The command posts' hologram beam (classes/tst_cp_holo.odf names it as its
# "BeamClass"): a pale shaft from a 0.8 m lens widening to 2.4 m, fading to
# 0.3 at the image, seen up to 200 m away, its flare faint (0.3) and shining
# within 45 degrees of the shaft. The hologram keeps its own length (its
# height), colour and build; a level without this class draws the beam from
# the hologram's own settings.
class LightBeam "tst_cp_holo_beam" {
    position 0 0 0
    length 6
    color 255 255 255
    0x1414BF95 0.8
    0xAA671039 2.4
    0x20C351FB 0.8
    0xA939A4BC 0.3
    0x1612C34C 200
    0x633ED9D4 0.3
    0x75096FAB 1
    0x5AE03A9E 45
}
