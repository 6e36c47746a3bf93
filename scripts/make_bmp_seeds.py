#!/usr/bin/python3
"""Writes the seed corpus of the BMP fuzz target (fuzz/corpus/bmp): small valid files of every
header kind, depth and encoding, and broken files whose names say what is wrong with them."""

import os
import struct
import sys


def bmp(width, height, bits, pixels=b"", header_size=40, compression=0, colours_used=0,
        masks=(), palette=(), planes=1, gap=b""):
    """A BMP file; palette entries are (r, g, b); masks follow the first 40 header bytes; the gap
    lies between the table and the rows, which the pixel offset points at."""
    if header_size == 12:
        header = struct.pack("<IHHHH", 12, width, height, planes, bits)
        table = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in palette)
    else:
        header = struct.pack("<IiiHHIIiiII", header_size, width, height, planes, bits,
                             compression, len(pixels), 0, 0, colours_used, 0)
        header += b"".join(struct.pack("<I", m) for m in masks)
        header += bytes(max(0, header_size - len(header)))
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + len(header) + len(table) + len(gap)
    body = header + table + gap + pixels
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, offset) + body


GREYS_16 = [(i * 17, i * 17, i * 17) for i in range(16)]
GREYS_256 = [(i, i, i) for i in range(256)]

SEEDS = {
    "core_1bit.bmp": bmp(3, 2, 1, bytes([0xA0, 0, 0, 0, 0x40, 0, 0, 0]), header_size=12,
                         palette=[(0, 0, 0), (255, 255, 255)]),
    "info_4bit.bmp": bmp(3, 2, 4, bytes([0x12, 0x30, 0, 0, 0xFE, 0xD0, 0, 0]),
                         palette=GREYS_16),
    "info_8bit_short_table.bmp": bmp(2, 1, 8, bytes([0, 1, 0, 0]), colours_used=2,
                                     palette=[(255, 0, 0), (0, 0, 255)]),
    "rle8_delta_eol.bmp": bmp(4, 3, 8, bytes([3, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 1, 1, 2, 4,
                                              0, 0, 0, 1]),
                              compression=1, colours_used=16, palette=GREYS_256[:16]),
    "rle4_delta.bmp": bmp(5, 2, 4, bytes([5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 1, 0, 1, 0x60,
                                          0, 1]),
                          compression=2, palette=GREYS_16),
    "info_555.bmp": bmp(3, 1, 16, struct.pack("<HHHH", 0x7FFF, 0x7C00, 0x801F, 0)),
    "v4_565.bmp": bmp(2, 2, 16, struct.pack("<HHHH", 0xF800, 0x07E0, 0x001F, 0xFFFF),
                      header_size=108, compression=3, masks=(0xF800, 0x07E0, 0x001F)),
    "info_bitfields_444.bmp": bmp(1, 1, 16, struct.pack("<HH", 0x0F0F, 0), compression=3,
                                  masks=(0x0F00, 0x00F0, 0x000F)),
    "v5_24bit_top_down.bmp": bmp(2, -2, 24, bytes(range(1, 7)) + bytes(2) +
                                 bytes(range(7, 13)) + bytes(2), header_size=124),
    "info_32bit.bmp": bmp(2, 1, 32, bytes([1, 2, 3, 4, 5, 6, 7, 8])),
    "info_32bit_alpha_bitfields.bmp": bmp(1, 1, 32, bytes([1, 2, 3, 4]), compression=6,
                                          masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
    # Masks that restate the plain layouts, as paint programs write 32-bit and 5-5-5 files.
    "v5_32bit_bitfields.bmp": bmp(2, 1, 32, bytes([1, 2, 3, 4, 5, 6, 7, 8]), header_size=124,
                                  compression=3, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
    "v5_555_bitfields.bmp": bmp(2, 1, 16, struct.pack("<HH", 0x7C00, 0x801F), header_size=124,
                                compression=3, masks=(0x7C00, 0x03E0, 0x001F)),
    # Rows behind a gap, and an OS/2 table of fewer than 2^bits entries: the pixel offset says
    # where the rows start.
    "info_24bit_gap_before_rows.bmp": bmp(1, 1, 24, bytes([1, 2, 3, 0]), gap=bytes(10)),
    "core_8bit_short_table.bmp": bmp(2, 1, 8, bytes([2, 1, 0, 0]), header_size=12,
                                     palette=[(255, 0, 0), (0, 255, 0), (0, 0, 255)]),
    "info_24bit_with_table.bmp": bmp(1, 1, 24, bytes([1, 2, 3, 0]), colours_used=1,
                                     palette=[(9, 9, 9)]),
    "tolerated_rows_cut_short.bmp": bmp(4, 4, 24, bytes(range(20))),
    "tolerated_rle8_runs_past_edges.bmp": bmp(2, 2, 8, bytes([255, 1, 0, 3, 9, 9, 9, 0, 0, 2,
                                                              255, 255, 1, 1]),
                                              compression=1, colours_used=2,
                                              palette=[(0, 0, 0), (1, 1, 1)]),
    "broken_colour_table_cut.bmp": bmp(1, 1, 8, palette=[(1, 2, 3)] * 10),
    "broken_huge_dimensions.bmp": bmp(32768, 32769, 32),
    "broken_two_planes.bmp": bmp(1, 1, 24, bytes(4), planes=2),
    "broken_header_size_20.bmp": bmp(1, 1, 24, bytes(4), header_size=20)[:34],
    "broken_rle8_at_24_bits.bmp": bmp(1, 1, 24, bytes([1, 0, 0, 1]), compression=1),
    "broken_too_many_colours.bmp": bmp(1, 1, 1, bytes(4), colours_used=3,
                                       palette=[(0, 0, 0)] * 3),
    "broken_not_bm.bmp": b"BA" + bmp(1, 1, 24, bytes(4))[2:],
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "fuzz", "corpus", "bmp")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
