"""Seeded value noise: smooth, tileable 2D noise for textures and height maps."""

import math
import random


class ValueNoise:
    def __init__(self, seed, period=16):
        rng = random.Random(seed)
        self.period = period
        self.grid = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        """Noise at (x, y) in grid cells; tiles every `period` cells."""
        p = self.period
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = self.grid
        a = g[y0 % p][x0 % p]
        b = g[y0 % p][(x0 + 1) % p]
        c = g[(y0 + 1) % p][x0 % p]
        d = g[(y0 + 1) % p][(x0 + 1) % p]
        return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy

    def fractal(self, x, y, octaves=4):
        total, amplitude, norm, f = 0.0, 1.0, 0.0, 1.0
        for _ in range(octaves):
            total += amplitude * self.at(x * f, y * f)
            norm += amplitude
            amplitude *= 0.5
            f *= 2
        return total / norm
