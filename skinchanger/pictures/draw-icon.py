#!/usr/bin/env python3
"""Draws the skin changer's window icon, skinchanger.png: a painter's palette and a brush.
The same design at every size the desktop's icon theme asks for, and as SVG, goes to
resources/desktop/icons.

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


def render(size=SIZE):
    """RGBA rows of the icon drawn at size x size pixels."""
    rows = []
    scale = SIZE / size
    for j in range(size):
        row = bytearray()
        for i in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (i + (sx + 0.5) / SAMPLES) * scale
                    y = (j + (sy + 0.5) / SAMPLES) * scale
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

    size = len(rows)
    raw = b"".join(b"\x00" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


# ---------------------------------------------------------------- desktop icons

DESKTOP_ICONS = os.path.join(os.path.dirname(os.path.dirname(HERE)),
                             "resources", "desktop", "icons", "hicolor")
DESKTOP_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICON_ID = "example.lunvale.Vovu"


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def notch_corners():
    """Where the notch's edge crosses the board's, left point first."""
    def outside_board(t):
        x, y = 24 + 4.5 * math.cos(t), 24 + 3.5 * math.sin(t)
        return ((x - 15) / 14) ** 2 + ((y - 17) / 11.5) ** 2 - 1

    steps = 720
    corners = []
    for k in range(steps):
        t0, t1 = 2 * math.pi * k / steps, 2 * math.pi * (k + 1) / steps
        if (outside_board(t0) > 0) != (outside_board(t1) > 0):
            for _ in range(60):
                middle = (t0 + t1) / 2
                if (outside_board(t0) > 0) == (outside_board(middle) > 0):
                    t0 = middle
                else:
                    t1 = middle
            corners.append((24 + 4.5 * math.cos(t0), 24 + 3.5 * math.sin(t0)))
    assert len(corners) == 2
    return sorted(corners)


def board_path():
    """The board: its ellipse, without the notch and with the thumb hole (even-odd)."""
    (lx, ly), (rx, ry) = notch_corners()
    return (f"M{rx:.3f} {ry:.3f}"
            # The long way round the board, through its top, to the notch's left corner...
            f"A14 11.5 0 1 0 {lx:.3f} {ly:.3f}"
            # ...and back along the part of the notch inside the board.
            f"A4.5 3.5 0 1 1 {rx:.3f} {ry:.3f}Z"
            "M13 22A3 2.4 0 1 0 7 22A3 2.4 0 1 0 13 22Z")


def icon_svg():
    """The same layers as LAYERS, in the same 32 x 32 units: an outline is a wide stroke under the shape."""
    brush = [((29, 3), (19, 17), 3.2, (180, 70, 40)),
             ((19.5, 16.3), (17.6, 19), 3.6, (200, 200, 210)),
             ((17.2, 19.6), (14.8, 23.6), 3.0, (125, 60, 180))]
    parts = [
        f'<path d="{board_path()}" fill="none" stroke="{hex_colour((96, 62, 30))}" stroke-width="1.8"/>',
        f'<path d="{board_path()}" fill="{hex_colour((226, 184, 130))}" fill-rule="evenodd"/>',
    ]
    parts += [f'<circle cx="{cx:g}" cy="{cy:g}" r="3.5" fill="{hex_colour((60, 35, 15))}"/>'
              for (cx, cy), _ in DOTS]
    parts += [f'<circle cx="{cx:g}" cy="{cy:g}" r="2.6" fill="{hex_colour(colour)}"/>'
              for (cx, cy), colour in DOTS]
    parts += [f'<line x1="{a[0]:g}" y1="{a[1]:g}" x2="{b[0]:g}" y2="{b[1]:g}" '
              f'stroke="{hex_colour((40, 40, 40))}" stroke-width="{width + 1.4:g}" stroke-linecap="round"/>'
              for a, b, width, _ in brush]
    parts += [f'<line x1="{a[0]:g}" y1="{a[1]:g}" x2="{b[0]:g}" y2="{b[1]:g}" '
              f'stroke="{hex_colour(colour)}" stroke-width="{width:g}" stroke-linecap="round"/>'
              for a, b, width, colour in brush]
    body = "\n".join("  " + part for part in parts)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
            f"{body}\n</svg>\n")


def draw_desktop_icons():
    for size in DESKTOP_SIZES:
        folder = os.path.join(DESKTOP_ICONS, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, ICON_ID + ".png"), render(size))
    folder = os.path.join(DESKTOP_ICONS, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ICON_ID + ".svg"), "w", encoding="utf-8") as out:
        out.write(icon_svg())


if __name__ == "__main__":
    # Qt takes the @2x file by itself on screens scaled above 100 %.
    for scale, suffix in ((1, ""), (2, "@2x")):
        write_png(os.path.join(HERE, "skinchanger" + suffix + ".png"), render(SIZE * scale))
    draw_desktop_icons()
