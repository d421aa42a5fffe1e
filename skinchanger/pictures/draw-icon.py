#!/usr/bin/env python3
"""Draws the skin changer's window icon, skinchanger.png: a painter's palette and a brush.

Standard library only; shapes are sampled 4 x 4 times per pixel for smooth edges.
Also draws skinchanger@2x.png, the same shapes at twice the size, for scaled screens.
Run from anywhere:  python3 skinchanger/pictures/draw-icon.py
"""

import math
import os
import struct
import zlib

SIZE = 32  # design units across the icon, and its pixels at scale 1
SAMPLES = 4
HERE = os.path.dirname(os.path.abspath(__file__))


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def capsule(ax, ay, bx, by, width):
    def inside(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) <= width / 2
    return inside


def grow(shape_at, amount):
    """Crude outline: the shape seen from points around each sample."""
    offsets = [(amount * math.cos(a), amount * math.sin(a)) for a in
               (k * math.pi / 4 for k in range(8))]
    return lambda x, y: any(shape_at(x + dx, y + dy) for dx, dy in offsets)


BOARD = ellipse(15, 17, 14, 11.5)
THUMB = ellipse(10, 22, 3, 2.4)
NOTCH = ellipse(24, 24, 4.5, 3.5)


def board(x, y):
    return BOARD(x, y) and not THUMB(x, y) and not NOTCH(x, y)


DOTS = [((9, 12), (220, 50, 47)), ((15, 9.5), (38, 139, 210)),
        ((21, 11), (133, 200, 40)), ((24.5, 16.5), (250, 190, 20))]
HANDLE = capsule(29, 3, 19, 17, 3.2)
FERRULE = capsule(19.5, 16.3, 17.6, 19, 3.6)
TIP = capsule(17.2, 19.6, 14.8, 23.6, 3.0)

LAYERS = [
    ((96, 62, 30), grow(board, 0.9)),
    ((226, 184, 130), board),
    ((60, 35, 15), grow(lambda x, y: any(ellipse(cx, cy, 2.9, 2.9)(x, y) for (cx, cy), _ in DOTS), 0.6)),
] + [(colour, ellipse(cx, cy, 2.6, 2.6)) for (cx, cy), colour in DOTS] + [
    ((40, 40, 40), grow(lambda x, y: HANDLE(x, y) or FERRULE(x, y) or TIP(x, y), 0.7)),
    ((180, 70, 40), HANDLE),
    ((200, 200, 210), FERRULE),
    ((125, 60, 180), TIP),
]


def render(scale=1):
    """The shapes stay in SIZE design units; a larger scale only adds pixels."""
    rows = []
    step = 1 / SAMPLES
    for j in range(SIZE * scale):
        row = bytearray()
        for i in range(SIZE * scale):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = (i + (sx + 0.5) * step) / scale, (j + (sy + 0.5) * step) / scale
                    colour = None
                    for c, inside in LAYERS:
                        if inside(x, y):
                            colour = c
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            n = SAMPLES * SAMPLES
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]) // 4, len(rows), 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    # Qt takes the @2x file by itself on screens scaled above 100 %.
    for scale, suffix in ((1, ""), (2, "@2x")):
        write_png(os.path.join(HERE, "skinchanger" + suffix + ".png"), render(scale))
