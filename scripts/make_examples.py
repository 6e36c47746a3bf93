#!/usr/bin/env python3
"""Writes the example sources in examples/: a small disc motif as bitmaps of every depth Kestrova
stores (1, 4, 8, 24 and 32 bits, two of them stacked over their masks) and as PNG.
Deterministic: running it again gives the same bytes. Needs only the standard library."""

import math
import struct
import sys
import zlib
from pathlib import Path

OUT = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "examples"

MAGENTA = (255, 0, 255)
TEAL = (0, 128, 128)
# A 16-colour table with black at 0 and white at 15, as the usual tables have them, and the
# motif's oranges, browns and magenta between.
PAL16 = [(0, 0, 0), (255, 190, 40), (255, 160, 30), (255, 130, 20), (255, 100, 15),
         (255, 75, 10), (140, 105, 22), (140, 85, 15), (140, 65, 10), (140, 45, 5),
         (255, 240, 200), (255, 0, 255), (90, 60, 10), (200, 120, 20), (192, 192, 192),
         (255, 255, 255)]


def coverage(x, y, size):
    """How much of pixel (x, y) lies inside the disc (0..1), with a soft edge."""
    c = (size - 1) / 2
    r = size * 0.45
    d = math.hypot(x - c, y - c)
    return max(0.0, min(1.0, r + 0.5 - d))


def disc_colour(x, y, size):
    """An orange-to-red diagonal gradient with a dark rim and a light highlight."""
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c) / (size * 0.45)
    t = (x + y) / (2 * (size - 1))
    r, g, b = 255, int(190 - 120 * t), int(40 - 30 * t)
    if d > 0.8:
        r, g, b = int(r * 0.55), int(g * 0.55), int(b * 0.55)
    hx, hy = c - size * 0.15, c - size * 0.15
    if math.hypot(x - hx, y - hy) < size * 0.1:
        r, g, b = 255, 240, 200
    return r, g, max(0, b)


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], colour)))


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def bmp(width, height, bits, pixel, palette=(), masks=None):
    """A BMP file; pixel(x, y) gives the stored value of the pixel, y counted from the top."""
    row_len = stride(width, bits)
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray(row_len)
        for x in range(width):
            v = pixel(x, y)
            if bits < 8:
                shift = 8 - bits - (x * bits) % 8
                row[x * bits // 8] |= v << shift
            else:
                row[x * bits // 8: x * bits // 8 + bits // 8] = v.to_bytes(bits // 8, "little")
        rows += row
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    extra = b"".join(struct.pack("<I", m) for m in masks) if masks else b""
    offset = 14 + 40 + len(extra) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 3 if masks else 0, len(rows),
                       2835, 2835, len(palette), 0)
    return header + info + extra + table + bytes(rows)


def png(size):
    """An RGBA PNG of the disc with a soft transparent edge."""
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            r, g, b = disc_colour(x, y, size)
            raw += bytes((r, g, b, int(round(255 * coverage(x, y, size)))))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def rgb_of(x, y, size, background):
    return disc_colour(x, y, size) if coverage(x, y, size) >= 0.5 else background


def bgr(colour):
    """The stored value of a 24/32-bit pixel, whose bytes are blue, green, red."""
    r, g, b = colour
    return r << 16 | g << 8 | b


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    files = {}

    # 16x16, 1 bit: black disc on white; the top-left corner (white) is transparent.
    files["disc16_1bit.bmp"] = bmp(16, 16, 1, lambda x, y: 0 if coverage(x, y, 16) >= 0.5 else 1,
                                   palette=[(0, 0, 0), (255, 255, 255)])
    # 16x16, 4 bits, standard table, magenta background taken from a corner.
    files["disc16_4bit.bmp"] = bmp(
        16, 16, 4, lambda x, y: nearest(PAL16, rgb_of(x, y, 16, MAGENTA)), palette=PAL16)
    # 24x24, 8 bits, teal background given as the transparent colour.
    pal8 = PAL16 + [TEAL] + [(255, int(190 - 120 * i / 30), int(40 - 30 * i / 30)) for i in range(31)]
    pal8 += [(int(r * 0.55), int(g * 0.55), int(b * 0.55)) for r, g, b in pal8[17:48]]
    pal8 += [(255, 240, 200)]
    files["disc24_8bit.bmp"] = bmp(
        24, 24, 8, lambda x, y: nearest(pal8, rgb_of(x, y, 24, TEAL)), palette=pal8)
    # 32x64, 24 bits: the image above, its alpha mask below (white opaque, black transparent).
    def stacked24(x, y):
        if y < 32:
            return bgr(rgb_of(x, y, 32, (0, 0, 0)))
        a = int(round(255 * coverage(x, y - 32, 32)))
        return a << 16 | a << 8 | a
    files["disc32_alpha_stacked.bmp"] = bmp(32, 64, 24, stacked24)
    # 48x96, 8 bits: the image above, its transparency mask below (white transparent).
    def stacked8(x, y):
        if y < 48:
            return nearest(pal8, rgb_of(x, y, 48, (0, 0, 0)))
        return 0 if coverage(x, y - 48, 48) >= 0.5 else 15
    files["disc48_mask_stacked.bmp"] = bmp(48, 96, 8, stacked8, palette=pal8)
    # 64x64, 32 bits with the alpha channel in the fourth byte, used unchanged.
    def argb(x, y):
        a = int(round(255 * coverage(x, y, 64)))
        return a << 24 | bgr(disc_colour(x, y, 64)) if a else 0
    files["disc64_32bit.bmp"] = bmp(64, 64, 32, argb)
    files["disc256.png"] = png(256)

    for name, data in files.items():
        (OUT / name).write_bytes(data)


if __name__ == "__main__":
    main()
