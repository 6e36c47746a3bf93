#!/usr/bin/python3
"""Writes the seed corpus of the round-trip fuzz target (fuzz/corpus/round_trip): a choice byte
(source kind + 3 x mode choice + 21 x field 2, as fuzz/fuzz_round_trip.cpp reads it) followed by a
small source file: bitmaps of every shape, square, stacked, taller or wider than square and wider
than 256 pixels; PNG files and icons come from the other seed corpora."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_bmp_seeds import bmp, GREYS_16, GREYS_256  # noqa: E402

BITMAP, PNG, ICON = 0, 1, 2
# Mode choices: 0 to 4 set field 1 to that mode, 5 leaves it out, 6 sets the mode 9.
NO_MODE = 5
ODD_MODE = 6


def choice(kind, mode=NO_MODE, field2=0):
    return bytes([kind + 3 * mode + 21 * field2])


def rows(width, height, bits, seed):
    """Bottom-up rows of a simple pattern, each padded with zeros to 4 bytes."""
    stride = (width * bits + 31) // 32 * 4
    used = (width * bits + 7) // 8
    out = b""
    for y in range(height):
        row = bytes((seed + 7 * y + 3 * x) & 0xFF for x in range(used))
        out += row + bytes(stride - used)
    if bits < 8 and (width * bits) % 8:
        # Clear the bits after the last pixel of every row.
        keep = 0xFF00 >> ((width * bits) % 8) & 0xFF
        fixed = bytearray(out)
        for y in range(height):
            fixed[y * stride + used - 1] &= keep
        out = bytes(fixed)
    return out


def seeds(root):
    corpus = os.path.join(root, "fuzz", "corpus")

    def read(kind, name):
        with open(os.path.join(corpus, kind, name), "rb") as f:
            return f.read()

    return {
        "bitmap_8bit_square_corner_3.bin":
            choice(BITMAP, 0, 3) + bmp(4, 4, 8, rows(4, 4, 8, 1), palette=GREYS_256),
        "bitmap_24bit_square_colour.bin":
            choice(BITMAP, 1, 0) + bmp(3, 3, 24, rows(3, 3, 24, 5)),
        "bitmap_4bit_stacked_mask.bin":
            choice(BITMAP) + bmp(5, 10, 4, rows(5, 10, 4, 9), palette=GREYS_16),
        "bitmap_24bit_stacked_alpha.bin":
            choice(BITMAP) + bmp(2, 5, 24, rows(2, 5, 24, 11)),
        "bitmap_32bit_square_original.bin":
            choice(BITMAP, 4) + bmp(2, 2, 32, rows(2, 2, 32, 13)),
        "bitmap_565_square_mode_9.bin":
            choice(BITMAP, ODD_MODE) + bmp(2, 2, 16, rows(2, 2, 16, 17), compression=3,
                                           masks=(0xF800, 0x07E0, 0x001F)),
        "bitmap_1bit_stacked_alpha_mode.bin":
            choice(BITMAP, 3) + bmp(9, 18, 1, rows(9, 18, 1, 19),
                                    palette=[(0, 0, 0), (255, 255, 255)]),
        "bitmap_rle8_square.bin":
            choice(BITMAP, 0, 1) + bmp(4, 4, 8, bytes([4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 0, 4, 1, 2,
                                                       3, 4, 0, 1]),
                                       compression=1, palette=GREYS_256[:8], colours_used=8),
        "bitmap_24bit_3x7_corner_1.bin":
            choice(BITMAP, 0, 1) + bmp(3, 7, 24, rows(3, 7, 24, 23)),
        "bitmap_1bit_300x2_colour.bin":
            choice(BITMAP, 1, 1) + bmp(300, 2, 1, rows(300, 2, 1, 29),
                                       palette=[(0, 0, 0), (255, 255, 255)]),
        "bitmap_v5_32bit_bitfields_alpha.bin":
            choice(BITMAP, 3) + read("bmp", "v5_32bit_bitfields.bmp"),
        "png_rgba_2x2.bin": choice(PNG) + read("png", "rgba_2x2_filters.png"),
        "png_palette_interlaced.bin": choice(PNG) + read("png", "palette_4bit_interlaced_3x3.png"),
        "icon_565.bin": choice(ICON) + read("icon", "bitfields_565.ico"),
        "icon_4bit_corner.bin": choice(ICON, 0, 2) + read("icon", "clang_bugcatcher.ico"),
        "icon_png_and_bitmap.bin": choice(ICON) + read("icon", "icotool_png.ico"),
        "cursor_two_images_colour.bin": choice(ICON, 1, 0) + read("icon", "cursor_two_images.cur"),
        "cursor_16x24.bin": choice(ICON) + read("icon", "cursor_16x24.cur"),
        "icon_300x2.bin": choice(ICON) + read("icon", "bitmap_300x2_width_byte_0.ico"),
        "icon_and_rows_missing.bin":
            choice(ICON) + read("icon", "tolerated_dib_and_rows_missing.ico"),
    }


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "fuzz", "corpus",
                                                                "round_trip")
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds(root).items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
