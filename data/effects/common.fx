# Effect classes the common classes name (tools/lvlbuild/EffectSource.h has the format). They are read
# before those classes, which look their effects up by name as they are read.

# The arc caster's arc: a short burst of blue sparks shot along the arc from its origin, paling as they go;
# they cover the 6 m of the longest hop in their 0.2 s.
emitter "tst_arc_bolt" {
    total_count 30
    batch_size 10
    batch_interval 0.03
    radius 8
    spawn {
        box {
            x -0.06 0.06
            y -0.06 0.06
            z 1 1
        }
        distance 0 0.5
        speed 28 34
        size 0 0.15 0.25
        red 0 30 90
        green 0 110 190
        blue 0 255
        alpha 0 255
    }
    transform {
        lifetime 0.2
        color 0 {
            lifetime 0.2
            to 150 200 255 60
        }
    }
    draw {
        texture "white"
        type "Particle"
    }
}

# A struck target: a flash of blue sparks thrown out round it that fade in half a second.
emitter "tst_arc_hit" {
    total_count 16
    batch_size 16
    batch_interval 1
    radius 3
    spawn {
        Circle {
            x -1 1
            y 0 1
            z -1 1
        }
        distance 0.2
        speed 2 5
        size 0 0.12 0.2
        red 0 40 120
        green 0 120 200
        blue 0 255
        alpha 0 255
    }
    transform {
        lifetime 0.5
        position {
            lifetime 0.5
            accelerate 0 -6 0
        }
        color 0 {
            lifetime 0.5
            to 60 90 255 0
        }
    }
    draw {
        texture "white"
        type "Particle"
    }
}

# A missile's trail (and a beacon strike's): grey puffs left behind where the shot was, growing and fading
# in 0.8 s, with a hot spark at the head.
emitter "tst_missile_trail" {
    total_count -1
    batch_interval 0.02
    batch_size 1
    radius 6
    spawn {
        box {
            x -0.05 0.05
            y -0.05 0.05
            z -0.05 0.05
        }
        distance 1
        speed 0 0.3
        size 0 0.15 0.25
        red 0 170 200
        green 0 170 200
        blue 0 170 200
        alpha 0 200
        rotation_speed 0 -30 30
    }
    transform {
        lifetime 0.8
        size 0 {
            lifetime 0.8
            to 0.8
        }
        color 0 {
            lifetime 0.8
            to 120 120 120 0
        }
    }
    draw {
        texture "white"
        type "Particle"
    }
}

# A rifle's muzzle burst: six hot sparks thrown forward out of the barrel in 0.1 s.
emitter "tst_muzzle" {
    total_count 6
    batch_size 6
    batch_interval 1
    radius 2
    spawn {
        box {
            x -0.05 0.05
            y -0.05 0.05
            z 1 1
        }
        distance 0 0.1
        speed 6 10
        size 0 0.08 0.14
        red 0 255
        green 0 200 240
        blue 0 90 140
        alpha 0 255
    }
    transform {
        lifetime 0.1
        color 0 {
            lifetime 0.1
            to 255 120 40 0
        }
    }
    draw {
        texture "white"
        type "Particle"
    }
}

# A generator's exhaust: a slow column of soft grey puffs rising from its root.
emitter "tst_plume" {
    total_count -1
    batch_interval 0.15 0.25
    batch_size 1
    radius 8
    spawn {
        box {
            x -0.4 0.4
            y 2 2.4
            z -0.4 0.4
        }
        distance 1
        speed 0.3 0.5
        size 0 0.8 1.1
        red 0 120 150
        green 0 120 150
        blue 0 130 160
        alpha 0 160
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
            to 90 90 95 0
        }
    }
    draw {
        texture "tst_puff"
        type "Particle"
    }
}

# Water thrown up where a grenade meets the surface: sixteen pale drops that rise, fall back and fade in
# 0.8 s.
emitter "tst_splash" {
    total_count 16
    batch_size 16
    batch_interval 1
    radius 3
    spawn {
        box {
            x -0.4 0.4
            y 1 1
            z -0.4 0.4
        }
        distance 0 0.2
        speed 2 3.5
        size 0 0.15 0.25
        red 0 200 230
        green 0 220 240
        blue 0 255
        alpha 0 200
    }
    transform {
        lifetime 0.8
        position {
            lifetime 0.8
            accelerate 0 -9 0
        }
        color 0 {
            lifetime 0.8
            to 200 220 255 0
        }
    }
    draw {
        texture "tst_puff"
        type "Particle"
    }
}

# A shield bubble: a pale blue shell of radius 3 that fades in over half a second and out over one; its rim
# glows where the shell runs edge-on to the view. The sample mission puts one round its generator.
class Shield "tst_shield" {
    radius 3
    height 3
    color 150 200 255
    SpecularColor 40 60 90
    0x08AAB3AA 0.5      # fade-in time
    0xC8A9E3C6 1        # fade-out time
    ScrollRate 0.25
}

# A scorch mark: a decal class (nothing in the game lays decals yet) that lives 30 s and fades over its last 10.
class Decal "tst_scorch" {
    LifeTime 30
    FadeOutTime 10
    texture "tst_scorch"
}
