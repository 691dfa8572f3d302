# The plume check's effects (tools/lvlbuild/EffectSource.h has the format).

# A rising column of soft magenta puffs, the generator's exhaust in a colour of its own: the plume check
# counts its pixels.
emitter "tstbar_plume" {
    total_count -1
    batch_interval 0.1 0.15
    batch_size 1
    radius 8
    spawn {
        box {
            x -0.4 0.4
            y 1 1.4
            z -0.4 0.4
        }
        distance 1
        speed 0.3 0.5
        size 0 1.0 1.3
        red 0 255 255
        green 0 0 0
        blue 0 255 255
        alpha 0 255
        rotation_speed 0 -15 15
    }
    transform {
        lifetime 4
        position {
            lifetime 4
            accelerate 0 1.0 0
        }
        size 0 {
            lifetime 4
            to 3
        }
        color 0 {
            lifetime 4
            to 255 0 255 0
        }
    }
    draw {
        texture "tstbar_magenta_puff"
        type "Particle"
    }
}
