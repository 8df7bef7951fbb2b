#!/usr/bin/env python3
"""Draws the application icon, icons/velmora_<size>.png, at the hicolor sizes.

A translucent shell (the skin) around a shaded sphere (the bone) on a dark
rounded square: a volume seen through its transfer functions. Run from
anywhere: python3 icons/draw_velmora.py. Only the standard library is used,
so the pictures are ours and reproducible; each pixel averages a grid of
samples, so the small sizes stay smooth.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_file_open import png  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
LIGHT = (-0.45, -0.55, 0.70)


def rounded_square(u, v, radius=0.19, margin=0.04):
    """True inside the background tile (u, v in 0..1)."""
    lo, hi = margin + radius, 1.0 - margin - radius
    du = max(lo - u, 0.0, u - hi)
    dv = max(lo - v, 0.0, v - hi)
    return du * du + dv * dv <= radius * radius


def over(below, colour, alpha):
    return tuple(b * (1.0 - alpha) + c * alpha for b, c in zip(below, colour))


def sample(u, v):
    """RGBA (0..1 floats) of the icon at one point."""
    if not rounded_square(u, v):
        return (0.0, 0.0, 0.0, 0.0)
    top, bottom = (0.16, 0.24, 0.40), (0.04, 0.07, 0.14)
    rgb = tuple(t + (b - t) * v for t, b in zip(top, bottom))
    dx, dy = u - 0.5, v - 0.52
    r = math.hypot(dx, dy)
    shell, bone = 0.37, 0.22
    if r < shell:
        # The skin: thin in the middle, dense at its silhouette.
        edge = r / shell
        alpha = 0.18 + 0.55 * edge ** 6
        rgb = over(rgb, (0.45, 0.80, 0.92), alpha)
    if r < bone:
        x, y = dx / bone, dy / bone
        z = math.sqrt(max(0.0, 1.0 - x * x - y * y))
        length = math.sqrt(sum(c * c for c in LIGHT))
        diffuse = max(0.0, (x * LIGHT[0] + y * LIGHT[1] + z * LIGHT[2]) / length)
        shade = 0.25 + 0.75 * diffuse
        ivory = (0.98 * shade, 0.88 * shade, 0.68 * shade)
        rgb = over(rgb, ivory, 1.0)
    return rgb + (1.0,)


def draw(size):
    grid = 4 if size <= 64 else 3
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(grid):
                for sx in range(grid):
                    s = sample((px + (sx + 0.5) / grid) / size, (py + (sy + 0.5) / grid) / size)
                    # Premultiplied, so the tile's edge blends into transparency.
                    for i in range(3):
                        total[i] += s[i] * s[3]
                    total[3] += s[3]
            n = grid * grid
            alpha = total[3] / n
            colour = [total[i] / total[3] if total[3] else 0.0 for i in range(3)]
            row.append(tuple(int(round(c * 255)) for c in colour) + (int(round(alpha * 255)),))
        pixels.append(row)
    return pixels


if __name__ == "__main__":
    folder = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        target = os.path.join(folder, "velmora_%d.png" % size)
        with open(target, "wb") as out:
            out.write(png(draw(size)))
        print(target)
