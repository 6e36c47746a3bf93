#!/usr/bin/python3
"""Draws Kestrova's own application icon into data/icon/: three stacked tiles, the front one
kestrel red with a white K, standing for several images compiled into one icon.

Writes what the build compiles with Kestrova itself (data/icon/kestrova.lst): a 256-pixel PNG and
24-bit bitmaps of 16, 24, 32 and 48 pixels, each stacked over its alpha mask (white opaque, black
transparent, greys between), which Kestrova stores as 32-bit images with soft edges. The two
smallest sizes are drawn simpler, as a reduced copy of the large design would be a blur there.
Needs Debian's Pillow (python3-pil): run it with /usr/bin/python3. Deterministic for one Pillow
version; its output is committed, so the build needs neither Python nor Pillow.
"""

import sys
from pathlib import Path

from PIL import Image, ImageDraw

OUT = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "icon"

# Drawn this many times larger, then reduced: the reduction gives the soft edges.
OVERSAMPLE = 8

# Each tile's colour and the darker rim that keeps it apart from a light desktop.
SLATE = ((62, 92, 122), (38, 58, 80))
CREAM = ((242, 227, 198), (150, 128, 96))
RUST = ((196, 86, 42), (128, 50, 22))
WHITE = (255, 255, 255)

# Tiles as (left, top, right, bottom, corner radius) in parts of the icon's side.
FULL_TILES = [
    ((0.03, 0.03, 0.60, 0.60, 0.08), SLATE),
    ((0.19, 0.19, 0.76, 0.76, 0.08), CREAM),
    ((0.34, 0.34, 0.97, 0.97, 0.10), RUST),
]
FULL_LETTER = (0.34, 0.34, 0.97, 0.97)
SMALL_TILES = [
    ((0.0, 0.0, 0.68, 0.68, 0.12), SLATE),
    ((0.18, 0.18, 1.0, 1.0, 0.14), RUST),
]
SMALL_LETTER = (0.18, 0.18, 1.0, 1.0)


def letter_k(box):
    """The K as three polygons inside a tile, in parts of the icon's side."""
    left, top, right, bottom = box
    w, h = right - left, bottom - top

    def at(x, y):
        return (left + x * w, top + y * h)

    stem = [at(0.24, 0.18), at(0.40, 0.18), at(0.40, 0.82), at(0.24, 0.82)]
    upper = [at(0.38, 0.50), at(0.62, 0.18), at(0.81, 0.18), at(0.50, 0.58)]
    lower = [at(0.46, 0.48), at(0.81, 0.82), at(0.61, 0.82), at(0.38, 0.58)]
    return [stem, upper, lower]


def draw(size, tiles, letter_box):
    """The colour image and its alpha mask at `size` pixels."""
    big = size * OVERSAMPLE
    colour = Image.new("RGB", (big, big), (0, 0, 0))
    alpha = Image.new("L", (big, big), 0)
    paint, cover = ImageDraw.Draw(colour), ImageDraw.Draw(alpha)
    rim = max(OVERSAMPLE, big // 40)
    for (l, t, r, b, radius), (fill, rim_colour) in tiles:
        rect = [l * big, t * big, r * big - 1, b * big - 1]
        paint.rounded_rectangle(rect, radius * big, fill=rim_colour)
        inner = [rect[0] + rim, rect[1] + rim, rect[2] - rim, rect[3] - rim]
        paint.rounded_rectangle(inner, radius * big - rim, fill=fill)
        cover.rounded_rectangle(rect, radius * big, fill=255)
    for polygon in letter_k(letter_box):
        paint.polygon([(x * big, y * big) for x, y in polygon], fill=WHITE)
    colour = colour.resize((size, size), Image.Resampling.LANCZOS)
    alpha = alpha.resize((size, size), Image.Resampling.LANCZOS)
    # Pixels that are fully transparent are stored black, as icons keep them.
    colour.paste((0, 0, 0), mask=alpha.point(lambda a: 255 if a == 0 else 0))
    return colour, alpha


def stacked(colour, alpha):
    """The colour image above its mask, as one bitmap twice as high as wide."""
    size = colour.width
    image = Image.new("RGB", (size, 2 * size))
    image.paste(colour, (0, 0))
    image.paste(alpha.convert("RGB"), (0, size))
    return image


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    lines = []
    colour, alpha = draw(256, FULL_TILES, FULL_LETTER)
    png = colour.convert("RGBA")
    png.putalpha(alpha)
    png.save(OUT / "kestrova_256.png", optimize=True)
    lines.append("kestrova_256.png")
    for size in (48, 32, 24, 16):
        small = size < 32
        colour, alpha = draw(size, SMALL_TILES if small else FULL_TILES,
                             SMALL_LETTER if small else FULL_LETTER)
        name = f"kestrova_{size}_stacked.bmp"
        stacked(colour, alpha).save(OUT / name)
        lines.append(name)
    # Paths in a list file are taken from the current folder: the build runs Kestrova here.
    (OUT / "kestrova.lst").write_text("\n".join(lines) + "\n", encoding="ascii")


if __name__ == "__main__":
    main()
