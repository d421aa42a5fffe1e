#!/usr/bin/env python3
"""Draws the program's pictures: toolbar and window icons, the browser's desktop
icons (resources/desktop/icons), splash pictures.

The outputs are committed, so a build never needs this script's tools.
Icons use only the Python standard library (shapes are distance functions
sampled at pixel centres, written as palette PNGs with one transparent
entry), each also at twice the size as NAME@2x.png for scaled screens.
The splash JPEGs need ImageMagick and the Noto CJK fonts.

Run from anywhere:  python3 scripts/draw-pictures.py
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICTURES = os.path.join(ROOT, "resources", "pictures")
SPLASH = os.path.join(ROOT, "resources", "splash")
APP = os.path.join(ROOT, "resources", "app")

SIZE = 32  # design units across a picture, and its pixels at scale 1
SCALES = [(1, ""), (2, "@2x")]

WHITE = (255, 255, 255)
YELLOW = (255, 255, 0)
SOFT_YELLOW = (225, 225, 0)
GREY = (128, 128, 128)
DARK_GREY = (100, 100, 100)
GREEN = (0, 185, 0)
RED = (200, 0, 0)
BROWN = (175, 75, 0)
FOLDER = (255, 197, 0)
FOLDER_EDGE = (175, 130, 0)
PLUS_GREEN = (0, 150, 0)


# ---------------------------------------------------------------- geometry
# Every shape is a signed distance function f(x, y): negative inside.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return f


def segment(ax, ay, bx, by, width):
    def f(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - width / 2
    return f


def polyline(points, width):
    return union(*[segment(*points[i], *points[i + 1], width)
                   for i in range(len(points) - 1)])


def polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    return f


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def mirror(shape):
    return lambda x, y: shape(SIZE - x, y)


def ring(cx, cy, r, width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - width / 2


def arc(cx, cy, r, width, start, end):
    """Ring part from angle start to end, degrees, clockwise on screen."""
    band = ring(cx, cy, r, width)

    def f(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        if (a - start) % 360 <= (end - start) % 360:
            return band(x, y)
        return 1.0
    return f


def arrow_tip(cx, cy, r, angle, length, half_width):
    """Triangle at the end of an arc, pointing along the clockwise turn."""
    a = math.radians(angle)
    nx, ny = math.cos(a), math.sin(a)
    tx, ty = -ny, nx
    ex, ey = cx + r * nx, cy + r * ny
    return polygon([
        (ex + tx * length, ey + ty * length),
        (ex - tx + nx * half_width, ey - ty + ny * half_width),
        (ex - tx - nx * half_width, ey - ty - ny * half_width),
    ])


# Pixel membership predicates built from shapes.

def inside(shape):
    return lambda x, y: shape(x, y) <= 0


def rim(shape, width):
    """The inner band of a shape: its edge."""
    return lambda x, y: -width < shape(x, y) <= 0


def halo(shape, width):
    """A band just outside a shape: an outline around it."""
    return lambda x, y: 0 < shape(x, y) <= width


def both(*preds):
    return lambda x, y: all(p(x, y) for p in preds)


# ---------------------------------------------------------------- raster

def render(layers, scale=1):
    """Paints (colour, predicate) layers in order; None is transparent.

    The shapes stay in SIZE design units whatever the scale, so a larger
    scale gives the same picture with finer edges.
    """
    n = SIZE * scale
    grid = [[None] * n for _ in range(n)]
    for colour, pred in layers:
        for j in range(n):
            for i in range(n):
                if pred((i + 0.5) / scale, (j + 0.5) / scale):
                    grid[j][i] = colour
    return grid


def write_png(path, grid):
    palette = [None]
    for row in grid:
        for c in row:
            if c not in palette:
                palette.append(c)
    if len(palette) > 16:
        raise SystemExit(f"{path}: {len(palette)} colours")
    index = {c: k for k, c in enumerate(palette)}
    raw = b"".join(b"\x00" + bytes(index[c] for c in row) for row in grid)

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    plte = b"".join(bytes(c or (0, 0, 0)) for c in palette)
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", len(grid[0]), len(grid),
                                           8, 3, 0, 0, 0))
           + chunk(b"PLTE", plte)
           + chunk(b"tRNS", b"\x00")
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


# ---------------------------------------------------------------- icons

BUTTON = box(1, 1, 31, 31, 6)  # the rounded square behind the coloured buttons


def button(colour, white, hover, inner_glow=None):
    """A coloured rounded square with a white sign; hover adds yellow."""
    layers = [(colour, inside(BUTTON)), (WHITE, inside(white))]
    if hover:
        layers.append((YELLOW, rim(BUTTON, 1.6)))
        if inner_glow is not None:
            layers.append((YELLOW, inner_glow))
    return layers


LEFT_ARROW = polygon([(5, 16), (15, 6), (15, 12), (27, 12),
                      (27, 20), (15, 20), (15, 26)])
RIGHT_ARROW = mirror(LEFT_ARROW)


def arrow_button(shape, hover):
    return button(DARK_GREY, shape, hover,
                  both(halo(shape, 1.3), inside(box(2.6, 2.6, 29.4, 29.4))))


REFRESH = union(
    arc(16, 16, 8.5, 3, 200, 312), arrow_tip(16, 16, 8.5, 312, 6.5, 5),
    arc(16, 16, 8.5, 3, 20, 132), arrow_tip(16, 16, 8.5, 132, 6.5, 5),
)

STOP = union(ring(16, 16, 8.5, 3.2),
             intersect(segment(10, 10, 22, 22, 3.2), circle(16, 16, 8.5)))


def stop_button(hover):
    glow = both(halo(STOP, 1.2), inside(circle(16, 16, 6.9)))
    return button(RED, STOP, hover, glow)


HOUSE_BODY = box(8, 15, 24, 29)
HOUSE_WINDOW = box(12, 18, 20, 26)
HOUSE = union(
    polyline([(4, 15.5), (16, 4), (28, 15.5)], 2.2),
    lambda x, y: abs(HOUSE_BODY(x, y) + 1) - 1,
    lambda x, y: abs(HOUSE_WINDOW(x, y) + 0.5) - 0.5,
    box(15, 18, 17, 26),
    box(12, 21, 20, 23),
)


def home_button(hover):
    glow = both(halo(HOUSE, 1), inside(box(2.6, 2.6, 29.4, 29.4)),
                lambda x, y: HOUSE_WINDOW(x, y) > 0)
    return button(BROWN, HOUSE, hover, glow)


SCREEN_OUTER = box(2, 3, 30, 23, 2.5)
SCREEN_INNER = box(4.5, 5.5, 27.5, 19)
MONITOR = subtract(SCREEN_OUTER, SCREEN_INNER)
STAND = union(box(13, 23, 19, 27), box(8, 26.5, 24, 29.5, 1))


def site_button(hover):
    if not hover:
        return [(RED, inside(MONITOR)), (RED, inside(STAND))]
    chin_line = both(inside(MONITOR), lambda x, y: 20.5 < y < 21.5)
    stand_line = union(box(15, 23, 17, 27.5), box(10, 27.5, 22, 28.5))
    return [(YELLOW, inside(MONITOR)), (YELLOW, inside(STAND)),
            (RED, chin_line),
            (RED, both(inside(stand_line), inside(STAND),
                       lambda x, y: STAND(x, y) < -0.6))]


FOLDER_BACK = polygon([(2.5, 6.5), (12, 6.5), (14.5, 9.5), (29.5, 9.5),
                       (29.5, 26.5), (2.5, 26.5)])
FOLDER_FRONT = polygon([(2.5, 26.5), (5, 13), (29.5, 13), (29.5, 26.5)])
PLUS = union(box(19.5, 23, 30.5, 26), box(23.5, 19, 26.5, 30))


def folder_button(hover):
    edge = YELLOW if hover else FOLDER_EDGE
    return [
        (edge, inside(FOLDER_BACK)),
        (FOLDER, lambda x, y: FOLDER_BACK(x, y) < -1),
        (edge, lambda x, y: abs(FOLDER_FRONT(x, y)) < 0.5 and y < 26),
        (WHITE, halo(PLUS, 1.2)),
        (PLUS_GREEN, inside(PLUS)),
    ]


TILES = [((150, 0, 0), 5), ((0, 150, 0), 18), ((0, 0, 160), 5),
         ((128, 128, 0), 18)]


def more_button(hover):
    layers = []
    for k, (colour, x0) in enumerate(TILES):
        y0 = 5 if k < 2 else 18
        tile = box(x0, y0, x0 + 9, y0 + 9)
        if hover:
            layers.append((YELLOW, halo(tile, 1)))
        layers.append((colour, inside(tile)))
    return layers


LENS = union(ring(13, 13, 7.5, 3), segment(19, 19, 27, 27, 4.2))


def go_button(hover):
    return [(SOFT_YELLOW if hover else GREY, inside(LENS))]


# The address box pieces are stretched wide and short, so their lines sit on
# the outermost rows and columns and join into one rounded frame.
EDGE = 2
LEFT_CAP = lambda x, y: abs(box(0, 0, 64, 32, 8)(x, y) + EDGE / 2) - EDGE / 2
RIGHT_CAP = mirror(LEFT_CAP)


def address_piece(shape, hover):
    return [(SOFT_YELLOW if hover else GREY, inside(shape))]


def middle_piece(hover):
    return [(SOFT_YELLOW if hover else GREY,
             lambda x, y: y < EDGE or y > SIZE - EDGE)]


GLOBE = circle(16, 16, 13.5)
GLOBE_EDGE = (10, 45, 130)
SEA = (30, 110, 225)
SEA_RADIUS = 13.5 - 1.2
GLOBE_LINES = union(
    segment(2.5, 16, 29.5, 16, 1.2),
    lambda x, y: abs(abs(y - 16) - 6.5) - 0.55,
    lambda x, y: abs(x - 16) - 0.6,
    lambda x, y: abs(math.hypot((x - 16) / 6.5, (y - 16) / 13.5) - 1) * 6.5
    - 0.6,
)


def window_icon_layers():
    return [
        (GLOBE_EDGE, inside(GLOBE)),
        (SEA, lambda x, y: GLOBE(x, y) < -1.2),
        (WHITE, both(inside(GLOBE_LINES), lambda x, y: GLOBE(x, y) < -1.2)),
    ]


def window_icon():
    return window_icon_layers()


ICONS = {
    "leftml3": lambda: arrow_button(LEFT_ARROW, False),
    "leftml2": lambda: arrow_button(LEFT_ARROW, True),
    "rightml3": lambda: arrow_button(RIGHT_ARROW, False),
    "rightml2": lambda: arrow_button(RIGHT_ARROW, True),
    "refreashml3": lambda: button(GREEN, REFRESH, False),
    "refreashml2": lambda: button(GREEN, REFRESH, True),
    "stopml3": lambda: stop_button(False),
    "stopml2": lambda: stop_button(True),
    "homeml3": lambda: home_button(False),
    "homeml2": lambda: home_button(True),
    "quorin3": lambda: site_button(False),
    "quorin2": lambda: site_button(True),
    "shoucang3": lambda: folder_button(False),
    "shoucang2": lambda: folder_button(True),
    "moreml3": lambda: more_button(False),
    "moreml2": lambda: more_button(True),
    "zhuandao3": lambda: go_button(False),
    "zhuandao2": lambda: go_button(True),
    "image1": lambda: address_piece(LEFT_CAP, False),
    "image5": lambda: address_piece(LEFT_CAP, True),
    "image3": lambda: address_piece(RIGHT_CAP, False),
    "image9": lambda: address_piece(RIGHT_CAP, True),
    "kuang3": lambda: middle_piece(False),
    "kuang2": lambda: middle_piece(True),
    "windowicon": window_icon,
}


# ---------------------------------------------------------------- desktop icons
# The window icon again for menus and launchers, at every size the icon theme
# asks for and as SVG.  Small palette pictures look ragged when large, so these
# are RGBA with smooth edges: each pixel averages a grid of samples.

DESKTOP_ICONS = os.path.join(ROOT, "resources", "desktop", "icons", "hicolor")
DESKTOP_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
BROWSER_ID = "example.lunvale.Quorincom"


def render_smooth(layers, size):
    """RGBA rows of the layers drawn at size x size pixels; the top layer wins."""
    samples = max(4, 64 // size)
    scale = SIZE / size
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            r = g = b = hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (i + (sx + 0.5) / samples) * scale
                    y = (j + (sy + 0.5) / samples) * scale
                    for colour, pred in reversed(layers):
                        if pred(x, y):
                            r, g, b = r + colour[0], g + colour[1], b + colour[2]
                            hits += 1
                            break
            if hits:
                row += bytes((round(r / hits), round(g / hits), round(b / hits),
                              round(255 * hits / samples ** 2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_rgba_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    size = len(rows)
    raw = b"".join(b"\x00" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def band_in_sea(y0, y1):
    """SVG path of the horizontal band y0..y1 cut to the sea, as the lines are."""
    r = SEA_RADIUS
    w0, w1 = (math.sqrt(r * r - (y - 16) ** 2) for y in (y0, y1))
    return (f"M{16 - w0:.3f} {y0:g}H{16 + w0:.3f}"
            f"A{r:g} {r:g} 0 0 1 {16 + w1:.3f} {y1:g}H{16 - w1:.3f}"
            f"A{r:g} {r:g} 0 0 1 {16 - w0:.3f} {y0:g}Z")


def meridian_in_sea():
    """SVG path of the curved meridians: the ring between two ellipses, cut to the sea."""
    k = 0.6 / 6.5
    ax, ay = 6.5 * (1 + k), 13.5 * (1 + k)
    bx, by = 6.5 * (1 - k), 13.5 * (1 - k)
    r = SEA_RADIUS
    # Where the outer ellipse leaves the sea; the inner one stays inside it.
    s = math.sqrt((r * r - ax * ax) / (ay * ay - ax * ax))
    px, py = ax * math.sqrt(1 - s * s), ay * s
    right, left, top, bottom = 16 + px, 16 - px, 16 - py, 16 + py
    return (f"M{right:.3f} {top:.3f}"
            f"A{ax:.3f} {ay:.3f} 0 0 1 {right:.3f} {bottom:.3f}"
            f"A{r:g} {r:g} 0 0 1 {left:.3f} {bottom:.3f}"
            f"A{ax:.3f} {ay:.3f} 0 0 1 {left:.3f} {top:.3f}"
            f"A{r:g} {r:g} 0 0 1 {right:.3f} {top:.3f}Z"
            f"M{16 + bx:.3f} 16A{bx:.3f} {by:.3f} 0 1 1 {16 - bx:.3f} 16"
            f"A{bx:.3f} {by:.3f} 0 1 1 {16 + bx:.3f} 16Z")


def window_icon_svg():
    """The same globe as window_icon_layers, in the same 32 x 32 units."""
    lines = [band_in_sea(15.4, 16.6), band_in_sea(8.95, 10.05),
             band_in_sea(21.95, 23.05)]
    white = hex_colour(WHITE)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <circle cx="16" cy="16" r="13.5" fill="{hex_colour(GLOBE_EDGE)}"/>
  <circle cx="16" cy="16" r="{SEA_RADIUS:g}" fill="{hex_colour(SEA)}"/>
  <path fill="{white}" d="{''.join(lines)}"/>
  <path fill="{white}" transform="rotate(90 16 16)" d="{band_in_sea(15.4, 16.6)}"/>
  <path fill="{white}" fill-rule="evenodd" d="{meridian_in_sea()}"/>
</svg>
"""


def draw_desktop_icons():
    for size in DESKTOP_SIZES:
        write_rgba_png(os.path.join(DESKTOP_ICONS, f"{size}x{size}", "apps",
                                    BROWSER_ID + ".png"),
                       render_smooth(window_icon_layers(), size))
    svg = os.path.join(DESKTOP_ICONS, "scalable", "apps", BROWSER_ID + ".svg")
    os.makedirs(os.path.dirname(svg), exist_ok=True)
    with open(svg, "w", encoding="utf-8") as out:
        out.write(window_icon_svg())


# ---------------------------------------------------------------- splashes

def imagemagick():
    for name in ("/usr/bin/convert", "magick", "convert"):
        found = shutil.which(name)
        if found:
            return found
    raise SystemExit("ImageMagick is needed for the splash pictures")


def draw_splashes():
    im = imagemagick()
    title = "爱Lunvale浏览器"
    w, h = 1680, 1050

    subprocess.run([
        im, "-size", f"{w}x{h}", "-define", "gradient:angle=135",
        "gradient:#ffdce8-#ddd6ff",
        "(", "-size", f"{w}x{h}", "radial-gradient:#ffffff-#ffffff00", ")",
        "-compose", "soft-light", "-composite",
        "-gravity", "center",
        "-font", "Noto-Sans-CJK-SC-Bold", "-pointsize", "150",
        "-fill", "#ffffffb0", "-annotate", "+4+-56", title,
        "-fill", "#6a4a8c", "-annotate", "+0-60", title,
        "-font", "DejaVu-Serif-Bold-Italic", "-pointsize", "64",
        "-kerning", "12",
        "-fill", "#ffffffa0", "-annotate", "+3+113", "Lunvale",
        "-fill", "#c0608e", "-annotate", "+0+110", "Lunvale",
        "-stroke", "#c0608e", "-strokewidth", "3",
        "-draw", "line 640,665 1040,665",
        "-strip", "-sampling-factor", "4:2:0", "-quality", "85",
        os.path.join(SPLASH, "builtin.jpg"),
    ], check=True)

    # Stars from a fixed seed, so the picture is the same on every run.
    rnd = random.Random(20240601)
    stars = []
    for _ in range(260):
        x, y = rnd.randrange(w), rnd.randrange(int(h * 0.8))
        r = rnd.choice((1, 1, 1, 1.5, 2, 2.5))
        shade = rnd.choice(("#ffffff", "#fff6d0", "#d8e6ff"))
        stars.append(f"fill {shade} circle {x},{y} {x + r},{y}")
    subprocess.run([
        im, "-size", f"{w}x{h}", "gradient:#050a24-#1d3f7a",
        "-draw", " ".join(stars),
        # A crescent: a full moon with a second disc cut out of it.
        "(", "-size", f"{w}x{h}", "xc:none",
        "-fill", "#fff8d8", "-draw", "circle 1380,200 1380,262",
        "(", "-size", f"{w}x{h}", "xc:none",
        "-fill", "white", "-draw", "circle 1408,186 1408,246", ")",
        "-compose", "dst-out", "-composite", ")",
        "-compose", "over", "-composite",
        "-gravity", "center",
        "-font", "Noto-Sans-CJK-SC-Bold", "-pointsize", "140",
        "-fill", "#0a1230", "-annotate", "+5-35", title,
        "-fill", "#f4f0ff", "-annotate", "+0-40", title,
        "-font", "Noto-Sans-CJK-SC", "-pointsize", "40",
        "-fill", "#b8c8ee",
        "-annotate", "+0+90", "把你喜欢的图片命名为 Logo.jpg 放在程序旁边即可替换",
        "-strip", "-sampling-factor", "4:2:0", "-quality", "85",
        os.path.join(APP, "Logo.jpg"),
    ], check=True)


def main():
    for folder in (PICTURES, SPLASH, APP):
        os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS.items():
        layers = draw()
        # Qt takes NAME@2x.png by itself on screens scaled above 100 %.
        for scale, suffix in SCALES:
            write_png(os.path.join(PICTURES, name + suffix + ".png"),
                      render(layers, scale))
    draw_desktop_icons()
    if "--icons-only" not in sys.argv:
        draw_splashes()


if __name__ == "__main__":
    main()
