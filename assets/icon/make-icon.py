#!/usr/bin/env python3
"""Draws Teklifo's program icon into assets/icon/teklifo-<size>.png.

A dark green tile (the colour of the navigator's buttons) with a quotation sheet on it and, in
front of the sheet, the screen of an assembled PC. Every pixel is the average of 4 x 4 samples,
so the edges are smooth at each size; the corners outside the tile are see-through.
Run: python3 assets/icon/make-icon.py
"""
import os
import struct
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 4

GREEN_TOP = (20, 140, 96)
GREEN_BOTTOM = (0, 92, 60)
PAPER = (250, 250, 246)
FOLD = (205, 210, 204)
LINE = (150, 158, 152)
TOTAL = (214, 120, 20)
CASE = (44, 52, 60)
SCREEN_TOP = (70, 150, 220)
SCREEN_BOTTOM = (30, 90, 170)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sample(x, y):
    """The colour at (x, y) of the unit square, or None outside the tile."""
    if not in_rounded_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.18):
        return None
    colour = mix(GREEN_TOP, GREEN_BOTTOM, y)

    # The sheet, its top right corner folded over.
    left, top, right, bottom, fold = 0.18, 0.12, 0.66, 0.84, 0.13
    if left <= x <= right and top <= y <= bottom and (right - x) + (y - top) >= fold:
        colour = PAPER
        if x >= right - fold and y <= top + fold and (right - x) + (y - top) <= fold + 0.012:
            colour = FOLD
        for row, length in enumerate((0.36, 0.30, 0.34, 0.24, 0.30)):
            line_top = 0.30 + row * 0.085
            if left + 0.06 <= x <= left + 0.06 + length and line_top <= y <= line_top + 0.035:
                colour = LINE
        if left + 0.06 <= x <= left + 0.30 and 0.74 <= y <= 0.79:
            colour = TOTAL
    elif left + 0.02 <= x <= right + 0.02 and bottom < y <= bottom + 0.02:
        colour = mix(colour, (0, 0, 0), 0.35)  # the sheet's shadow

    # The screen in front: case, glass, stand and foot.
    if in_rounded_rect(x, y, 0.44, 0.46, 0.90, 0.78, 0.03):
        colour = CASE
        if 0.47 <= x <= 0.87 and 0.49 <= y <= 0.74:
            colour = mix(SCREEN_TOP, SCREEN_BOTTOM, (y - 0.49) / 0.25)
            if (x - 0.47) + (y - 0.49) * 1.6 < 0.12:
                colour = mix(colour, (255, 255, 255), 0.35)  # a glint on the glass
    if 0.63 <= x <= 0.71 and 0.78 < y <= 0.84:
        colour = CASE
    if in_rounded_rect(x, y, 0.54, 0.83, 0.80, 0.87, 0.02):
        colour = CASE
    return colour


def render(size):
    rows = []
    n = SAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    c = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0]) // 4

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        write_png(os.path.join(folder, "teklifo-%d.png" % size), render(size))


if __name__ == "__main__":
    main()
