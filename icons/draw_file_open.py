#!/usr/bin/env python3
"""Draws icons/file_open64x64.png: an opened folder, 64 x 64 RGBA.

Run from anywhere: python3 icons/draw_file_open.py. Only the standard library
is used (the PNG is written by hand with zlib), so the picture is ours and
reproducible.
"""
import os
import struct
import zlib

SIZE = 64
OUTLINE = (96, 64, 16, 255)
BACK = (214, 160, 52, 255)
PAPER = (250, 250, 245, 255)
FRONT = (246, 200, 84, 255)
FRONT_LIGHT = (252, 222, 130, 255)


def inside_polygon(x, y, points):
    """Even-odd rule for the pixel centre (x + 0.5, y + 0.5)."""
    px, py = x + 0.5, y + 0.5
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def fill(pixels, points, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if inside_polygon(x, y, points):
                pixels[y][x] = colour


def outline(pixels, points, colour):
    """Marks the polygon's border pixels: inside, with a 4-neighbour outside."""
    for y in range(SIZE):
        for x in range(SIZE):
            if not inside_polygon(x, y, points):
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if not inside_polygon(x + dx, y + dy, points):
                    pixels[y][x] = colour
                    break


def draw():
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    back = [(4, 14), (22, 14), (27, 19), (54, 19), (54, 54), (4, 54)]
    paper = [(10, 10), (46, 10), (46, 44), (10, 44)]
    front = [(14, 28), (62, 28), (52, 56), (4, 56)]
    for shape, colour in ((back, BACK), (paper, PAPER), (front, FRONT)):
        fill(pixels, shape, colour)
        outline(pixels, shape, OUTLINE)
    # Lines of text on the sheet and a highlight along the front flap.
    for y in (15, 19, 23):
        for x in range(15, 42):
            pixels[y][x] = (150, 150, 150, 255)
    for x in range(17, 58):
        pixels[30][x] = FRONT_LIGHT
    return pixels


def png(pixels):
    """The rows of RGBA tuples as a PNG file's bytes (any square size)."""
    size = len(pixels)
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "file_open64x64.png")
    with open(target, "wb") as out:
        out.write(png(draw()))
    print(target)
