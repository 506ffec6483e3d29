#!/usr/bin/env python3
"""Draws the interface's tiled background patterns and the preferences toolbar icons as small PNG files.

Run from the source tree: python3 tools/make_pattern_images.py  (writes resources/images/Pat_*.png and
PrefIcon_*.png). Everything is drawn from fixed seeds, so running it again gives the same files.
"""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def tile(name, base, noise=0, fibres=0, fibre_tone=0, lines=None, dots=0, dot_tone=0, size=32, seed=0):
    """A tile of the base colour with grain, short fibres, ruled lines and dots, all wrapping at the edges."""
    rnd = random.Random(seed or sum(map(ord, name)))
    px = [[list(base) for _ in range(size)] for _ in range(size)]
    for y in range(size):
        for x in range(size):
            d = rnd.uniform(-noise, noise)
            for c in range(3):
                px[y][x][c] += d
    for _ in range(fibres):
        x, y = rnd.uniform(0, size), rnd.uniform(0, size)
        angle = rnd.uniform(0, math.pi)
        length = rnd.uniform(3, 9)
        tone = rnd.uniform(-fibre_tone, fibre_tone)
        for s in range(int(length * 2)):
            fx = int(x + math.cos(angle) * s / 2) % size
            fy = int(y + math.sin(angle) * s / 2) % size
            for c in range(3):
                px[fy][fx][c] += tone
    if lines:
        every, colour = lines
        for y in range(0, size, every):
            for x in range(size):
                px[y][x][:3] = colour
    for _ in range(dots):
        x, y = rnd.randrange(size), rnd.randrange(size)
        for c in range(3):
            px[y][x][c] += dot_tone
    rows = [[(clamp(p[0]), clamp(p[1]), clamp(p[2]), 255) for p in row] for row in px]
    write_png(os.path.join(OUT, name + ".png"), size, size, rows)


PATTERNS = [
    # The default stays the plain grey the document views always had.
    ("Pat_textured", (128, 128, 134), dict()),
    ("Pat_Tavren_Tradition", (170, 170, 174), dict(noise=4)),
    ("Pat_almost_white", (244, 244, 242), dict(noise=3)),
    ("Pat_black_and_snow", (24, 24, 26), dict(noise=3, dots=18, dot_tone=200)),
    ("Pat_blue_fibers", (62, 88, 140), dict(noise=6, fibres=20, fibre_tone=30)),
    ("Pat_texturedb", (104, 116, 140), dict(noise=9, fibres=8, fibre_tone=12)),
    ("Pat_cant_concentrate", (210, 60, 60), dict(noise=20, dots=60, dot_tone=-120)),
    ("Pat_fibers", (64, 64, 66), dict(noise=5, fibres=24, fibre_tone=26)),
    ("Pat_deep_blue", (20, 34, 86), dict(noise=5)),
    ("Pat_cloth", (132, 132, 130), dict(noise=4, lines=(2, (120, 120, 118)))),
    ("Pat_crumpled", (150, 150, 150), dict(noise=18, fibres=10, fibre_tone=20)),
    ("Pat_light_fibers", (180, 180, 182), dict(noise=5, fibres=20, fibre_tone=20)),
    ("Pat_marbleleaves", (196, 200, 186), dict(noise=12, fibres=14, fibre_tone=40)),
    ("Pat_notebook", (248, 248, 240), dict(noise=2, lines=(8, (170, 190, 220)))),
    ("Pat_flies", (214, 208, 196), dict(noise=5, dots=6, dot_tone=-170)),
    ("Pat_parchment", (226, 208, 168), dict(noise=12, fibres=8, fibre_tone=18)),
    ("Pat_Tavren_purple", (176, 160, 196), dict(noise=4)),
    ("Pat_purplish_text", (110, 86, 130), dict(noise=10, fibres=10, fibre_tone=16)),
    ("Pat_set_in_stone", (128, 126, 120), dict(noise=24, dots=30, dot_tone=-40)),
    ("Pat_Black", (0, 0, 0), dict()),
    ("Pat_quite_white", (255, 255, 255), dict()),
    ("Pat_white_text", (238, 236, 232), dict(noise=8, fibres=8, fibre_tone=10)),
    ("Pat_yellow_text", (232, 214, 130), dict(noise=10, fibres=8, fibre_tone=14)),
]


def icon(name, draw):
    """A 32 by 32 icon on a transparent ground; draw(x, y) gives a colour or None."""
    rows = []
    for y in range(32):
        row = []
        for x in range(32):
            c = draw(x + 0.5, y + 0.5)
            row.append((0, 0, 0, 0) if c is None else c)
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), 32, 32, rows)


def inside_rect(x, y, l, t, r, b):
    return l <= x < r and t <= y < b


def gear(x, y):
    dx, dy = x - 16, y - 16
    r = math.hypot(dx, dy)
    teeth = 12 + 2.5 * (math.cos(8 * math.atan2(dy, dx)) > 0)
    if r < 4:
        return None
    return (90, 96, 110, 255) if r < teeth else None


def disk(x, y):
    if inside_rect(x, y, 5, 5, 27, 27):
        if inside_rect(x, y, 10, 5, 22, 13):
            return (220, 224, 230, 255)
        if inside_rect(x, y, 9, 17, 23, 27):
            return (240, 240, 240, 255)
        return (60, 90, 150, 255)
    return None


def page(x, y):
    if inside_rect(x, y, 7, 3, 25, 29):
        if 8 <= x < 24 and int(y) % 4 == 0 and 7 <= y < 26:
            return (150, 150, 160, 255)
        return (250, 250, 250, 255) if inside_rect(x, y, 8, 4, 24, 28) else (80, 80, 90, 255)
    return None


def quotes(x, y):
    for cx in (11, 21):
        if math.hypot(x - cx, y - 12) < 4.5 or (abs(x - (cx - 2 + (y - 12) * 0.4)) < 1.6 and 12 <= y < 21):
            return (40, 40, 48, 255)
    return None


def hyphen(x, y):
    if inside_rect(x, y, 6, 14, 26, 19):
        return (170, 60, 40, 255)
    if inside_rect(x, y, 4, 8, 8, 24) or inside_rect(x, y, 24, 8, 28, 24):
        return (60, 60, 70, 255)
    return None


def globe(x, y):
    r = math.hypot(x - 16, y - 16)
    if r > 13:
        return None
    if r > 11.8 or abs(x - 16) < 0.8 or abs(y - 16) < 0.8 or abs(math.hypot((x - 16) * 2.2, y - 16) - 12) < 1:
        return (30, 80, 140, 255)
    return (170, 205, 235, 255)


ICONS = [
    ("PrefIcon_appearance", gear),
    ("PrefIcon_openAndSave", disk),
    ("PrefIcon_documentSetup", page),
    ("PrefIcon_typography", quotes),
    ("PrefIcon_hyphenation", hyphen),
    ("PrefIcon_language", globe),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, base, options in PATTERNS:
        tile(name, base, **options)
    for name, draw in ICONS:
        icon(name, draw)


if __name__ == "__main__":
    main()
