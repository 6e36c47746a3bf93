#!/usr/bin/python3
"""Writes the hostile files of the fuzz corpora (fuzz/corpus/{bmp,icon,png,list_file}): small
files, each named after its defect. Names starting with broken_ must be refused with a clear
error; names starting with tolerated_ break a rule that the loader tolerates and load as the rules
say. tests/batch/hostile_files_test.cpp states the outcome of every file of these folders."""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_bmp_seeds import bmp, GREYS_16, GREYS_256  # noqa: E402

INT32_MIN = -2**31


def with_u32(data, offset, value):
    return data[:offset] + struct.pack("<I", value) + data[offset + 4:]


# ---- BMP ---------------------------------------------------------------------------------------

def rle8(codes, width=4, height=4):
    return bmp(width, height, 8, bytes(codes), compression=1, colours_used=4,
               palette=GREYS_256[:4])


def rle4(codes, width=4, height=4):
    return bmp(width, height, 4, bytes(codes), compression=2, colours_used=4,
               palette=GREYS_16[:4])


PIXEL = bytes([1, 2, 3, 0])  # one 24-bit pixel and its row padding
RGB555 = struct.pack("<HH", 0x7FFF, 0)
RGB32 = bytes([1, 2, 3, 4])

BMP = {
    "broken_width_zero.bmp": bmp(0, 1, 24, PIXEL),
    "broken_width_negative.bmp": bmp(-3, 1, 24, PIXEL),
    "broken_width_int32_min.bmp": bmp(INT32_MIN, 1, 24, PIXEL),
    "broken_core_width_zero.bmp": bmp(0, 1, 24, PIXEL, header_size=12),
    "broken_height_zero.bmp": bmp(1, 0, 24, PIXEL),
    "broken_height_int32_min.bmp": bmp(1, INT32_MIN, 24, PIXEL),
    # 65536 x 65536 at 32 bits: 2^34 bytes, 0 when the product is taken in 32 bits.
    "broken_stride_times_height_wraps_32_bits.bmp": bmp(65536, 65536, 32),
    # A row of 2^30 pixels at 32 bits is 2^32 bytes, 0 in 32 bits.
    "broken_stride_wraps_32_bits.bmp": bmp(2**30, 1, 32),
    "broken_bit_count_0.bmp": bmp(1, 1, 0, PIXEL),
    "broken_bit_count_2.bmp": bmp(1, 1, 2, PIXEL),
    "broken_bit_count_64.bmp": bmp(1, 1, 64, PIXEL * 2),
    "broken_rle4_at_8_bits.bmp": bmp(1, 1, 8, bytes([1, 0, 0, 1]), compression=2,
                                     colours_used=1, palette=[(0, 0, 0)]),
    "broken_rle8_at_4_bits.bmp": bmp(1, 1, 4, bytes([1, 0, 0, 1]), compression=1,
                                     colours_used=1, palette=[(0, 0, 0)]),
    "broken_bitfields_at_24_bits.bmp": bmp(1, 1, 24, PIXEL, compression=3,
                                           masks=(0xFF0000, 0xFF00, 0xFF)),
    "broken_alpha_bitfields_at_8_bits.bmp": bmp(1, 1, 8, bytes(4), compression=6,
                                                colours_used=1, palette=[(0, 0, 0)]),
    "broken_compression_jpeg.bmp": bmp(1, 1, 24, PIXEL, compression=4),
    "broken_compression_png.bmp": bmp(1, 1, 32, RGB32, compression=5),
    "broken_compression_ffffffff.bmp": bmp(1, 1, 24, PIXEL, compression=0xFFFFFFFF),
    "broken_top_down_rle8.bmp": bmp(2, -2, 8, bytes([2, 1, 0, 1]), compression=1,
                                    colours_used=2, palette=GREYS_256[:2]),
    "broken_colours_used_257_at_8_bits.bmp": bmp(1, 1, 8, bytes(4), colours_used=257,
                                                 palette=GREYS_256 + [(0, 0, 0)]),
    "broken_colours_used_ffffffff_at_8_bits.bmp": bmp(1, 1, 8, bytes(4),
                                                      colours_used=0xFFFFFFFF),
    # A true-colour image may carry a table, which is passed over; this one is not there.
    "broken_colours_used_ffffffff_at_24_bits.bmp": bmp(1, 1, 24, PIXEL,
                                                       colours_used=0xFFFFFFFF),
    "broken_colour_table_past_end.bmp": bmp(1, 1, 8, colours_used=16,
                                            palette=GREYS_256[:3]),
    "broken_bitfields_masks_cut.bmp": bmp(1, 1, 16, compression=3,
                                          masks=(0xF800, 0x07E0, 0x001F))[:54 + 8],
    "broken_header_size_0.bmp": with_u32(bmp(1, 1, 24, PIXEL), 14, 0),
    "broken_header_size_39_odd.bmp": with_u32(bmp(1, 1, 24, PIXEL), 14, 39),
    "broken_header_size_ffffffff.bmp": with_u32(bmp(1, 1, 24, PIXEL), 14, 0xFFFFFFFF),
    "broken_file_header_cut.bmp": bmp(1, 1, 24, PIXEL)[:10],
    "broken_info_header_cut.bmp": bmp(1, 1, 24, PIXEL)[:40],
    # Stacked images whose layout the icon writer cannot store are refused when they load.
    "broken_stacked_bitfields_masks_zero.bmp": bmp(1, 2, 16, RGB555 * 2, compression=3,
                                                   masks=(0, 0, 0)),
    "broken_stacked_32_bit_masks.bmp": bmp(1, 2, 32, RGB32 * 2, compression=3,
                                           masks=(0xFF, 0xFF00, 0xFF0000)),
    # A header of 41 bytes is one of "40 bytes or more": the table follows at offset 55.
    "tolerated_header_size_41_odd.bmp": bmp(1, 1, 8, bytes([1, 0, 0, 0]), header_size=41,
                                            colours_used=2, palette=GREYS_256[:2]),
    # A pixel offset that the rows do not fit behind, or one inside the colour table, is wrong:
    # the rows are read from right after the table.
    "tolerated_pixel_offset_past_end.bmp": with_u32(bmp(1, 1, 24, PIXEL), 10, 0xFFFFFFF0),
    "tolerated_pixel_offset_zero.bmp": with_u32(bmp(1, 1, 24, PIXEL), 10, 0),
    "tolerated_pixel_offset_inside_table.bmp": with_u32(
        bmp(1, 1, 8, bytes([1, 0, 0, 0]), colours_used=2, palette=GREYS_256[:2]), 10, 54 + 4),
    "tolerated_no_pixel_rows.bmp": bmp(2, 2, 24),
    # The decoder keeps any declared masks; layouts that no icon can hold are refused when the
    # file is loaded.
    "broken_bitfields_masks_zero.bmp": bmp(1, 1, 16, RGB555, compression=3, masks=(0, 0, 0)),
    "broken_bitfields_masks_overlapping.bmp": bmp(1, 1, 32, RGB32, compression=3,
                                                  masks=(0xFFFF, 0xFF00, 0xFFFFFF)),
    "broken_bitfields_masks_wider_than_16_bits.bmp": bmp(1, 1, 16, RGB555, compression=3,
                                                         masks=(0xFFFF0000, 0x0001FFFF,
                                                                0x80000000)),
    "broken_bitfields_masks_all_32_bits.bmp": bmp(1, 1, 32, RGB32, compression=3,
                                                  masks=(0xFFFFFFFF,) * 3),
    # Plain colour masks with an alpha mask over a colour's bits.
    "broken_bitfields_alpha_mask_over_blue.bmp": bmp(1, 1, 32, RGB32, header_size=56,
                                                     compression=3,
                                                     masks=(0xFF0000, 0xFF00, 0xFF, 0xFF)),
    # Runs, literals and deltas reaching past the right edge or the top are clipped.
    "tolerated_rle8_literal_past_row_end.bmp": rle8([0, 7, 1, 2, 3, 1, 2, 3, 1, 0, 0, 1]),
    "tolerated_rle8_delta_past_right_edge.bmp": rle8([0, 2, 200, 0, 3, 1, 0, 1]),
    "tolerated_rle8_delta_past_top.bmp": rle8([2, 1, 0, 2, 0, 255, 2, 3, 0, 1]),
    "tolerated_rle8_end_of_lines_past_top.bmp": rle8([0, 0] * 40 + [2, 2, 0, 1]),
    "tolerated_rle8_literal_past_input_end.bmp": rle8([1, 1, 0, 200, 1, 2, 3]),
    "tolerated_rle8_delta_cut_at_input_end.bmp": rle8([1, 1, 0, 2, 1]),
    "tolerated_rle8_no_end_of_bitmap.bmp": rle8([4, 1, 0, 0, 4, 2]),
    "tolerated_rle8_index_past_table.bmp": rle8([4, 200, 0, 1]),
    "tolerated_rle4_run_past_row_end.bmp": rle4([255, 0x12, 0, 0, 3, 0x30, 0, 1]),
    "tolerated_rle4_literal_past_row_end.bmp": rle4([0, 9, 0x12, 0x31, 0x23, 0x12, 0x30, 0,
                                                     0, 1]),
    "tolerated_rle4_literal_padding_missing_at_end.bmp": rle4([0, 5, 0x12, 0x34, 0x50]),
}


# ---- Icons -------------------------------------------------------------------------------------

def dib(width, bits, xor_rows=None, and_rows=None, compression=0, colours_used=None,
        palette=None, height=None, planes=1, masks=()):
    """An icon's bitmap image: info header, masks or table, XOR rows, AND rows."""
    stride = (width * bits + 31) // 32 * 4 if width > 0 and bits > 0 else 0
    mask_stride = (width + 31) // 32 * 4 if width > 0 else 0
    if xor_rows is None:
        xor_rows = bytes((i * 37 + 5) & 0xFF for i in range(stride * abs(width)))
    if and_rows is None:
        and_rows = bytes(mask_stride * abs(width))
    if colours_used is None:
        colours_used = 1 << bits if bits <= 8 else 0
    if palette is None:
        palette = bytes(4 * colours_used)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * width if height is None else height,
                         planes, bits, compression, len(xor_rows), 0, 0, colours_used, 0)
    return (header + b"".join(struct.pack("<I", m) for m in masks) + palette + xor_rows +
            and_rows)


def icon(images, count=None, type_=1):
    """An icon file; images are (width byte, data) or (width byte, data, bytes, offset)."""
    count = len(images) if count is None else count
    out = struct.pack("<HHH", 0, type_, count)
    offset = 6 + 16 * len(images)
    directory = b""
    for image in images:
        width, data = image[0], image[1]
        size = image[2] if len(image) > 2 else len(data)
        at = image[3] if len(image) > 3 else offset
        directory += struct.pack("<BBBBHHII", width, width, 0, 0, 1, 32, size, at)
        offset += len(data)
    return out + directory + b"".join(image[1] for image in images)


GOOD_DIB = dib(4, 32)

ICON = {
    "broken_header_cut.ico": struct.pack("<HH", 0, 1),
    "broken_count_larger_than_directory.ico": icon([(4, GOOD_DIB)], count=200),
    "broken_offset_past_end.ico": icon([(4, GOOD_DIB, len(GOOD_DIB), 0xFFFF)]),
    "broken_size_past_end.ico": icon([(4, GOOD_DIB, len(GOOD_DIB) + 1)]),
    "broken_size_wraps_32_bits.ico": icon([(4, GOOD_DIB, 0xFFFFFFFF)]),
    "broken_dib_header_cut.ico": icon([(1, GOOD_DIB[:20])]),
    # A height the data do not agree with leaves the size to the directory's width byte, whose
    # mask the data cannot hold.
    "broken_dib_height_wrong_mask_longer_than_data.ico": icon([(64, dib(4, 32, height=-7))]),
    "broken_dib_xor_rows_missing.ico": icon([(4, dib(4, 32, xor_rows=bytes(20)))]),
    "broken_dib_width_zero.ico": icon([(4, dib(0, 32, xor_rows=b"", and_rows=bytes(16)))]),
    "broken_dib_width_negative.ico": icon([(4, dib(-4, 32, and_rows=bytes(16)))]),
    "broken_dib_bit_count_7.ico": icon([(4, dib(4, 7, colours_used=0))]),
    "broken_dib_planes_2.ico": icon([(4, dib(4, 32, planes=2))]),
    "broken_dib_rle8.ico": icon([(4, dib(4, 8, compression=1))]),
    "broken_dib_bitfields_at_8_bits.ico": icon([(4, dib(4, 8, compression=3,
                                                        masks=(0xE0, 0x1C, 0x03)))]),
    "broken_dib_after_a_good_image.ico": icon([(4, GOOD_DIB), (4, dib(4, 24, planes=0))]),
    # The header's own size, which the data agree with, wins over the directory's width byte.
    "tolerated_dib_width_byte_disagrees.ico": icon([(32, dib(4, 32, and_rows=bytes(128)))]),
    "tolerated_dib_width_byte_past_data.ico": icon([(64, GOOD_DIB)]),
    # A height field the data do not agree with leaves the size to the directory: the image is
    # taken as square.
    "tolerated_dib_height_field_wrong.ico": icon([(4, dib(4, 32, height=-7))]),
    # Data that end with the XOR rows (Pillow writes 32-bit images so) have no AND mask.
    "tolerated_dib_and_rows_missing.ico": icon([(4, dib(4, 32, and_rows=b""))]),
    # Sizes that the directory cannot tell: a cursor taller than wide, an image wider than 256.
    "cursor_16x24.cur": icon([(16, dib(16, 4, height=48, xor_rows=bytes(range(8)) * 24,
                                        and_rows=bytes(4 * 24)))], type_=2),
    "bitmap_300x2_width_byte_0.ico": icon([(0, dib(300, 1, height=4, xor_rows=bytes(40 * 2),
                                                   and_rows=bytes(40 * 2)))]),
}


# ---- PNG ---------------------------------------------------------------------------------------

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def ihdr(width, height, depth=8, colour=6, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0,
                                      interlace))


def png(header, idat, extra=b"", end=True):
    return SIGNATURE + header + extra + chunk(b"IDAT", idat) + (chunk(b"IEND", b"")
                                                                if end else b"")


RGBA_2X2 = zlib.compress(bytes([0, 1, 2, 3, 4, 5, 6, 7, 8]) + bytes([0]) + bytes(8))
GOOD_PNG = png(ihdr(2, 2), RGBA_2X2)


def flip(data, offset):
    return data[:offset] + bytes([data[offset] ^ 1]) + data[offset + 1:]


PNG = {
    "broken_bad_signature.png": flip(GOOD_PNG, 1),
    "broken_ihdr_crc.png": flip(GOOD_PNG, 8 + 8 + 12),
    "broken_text_chunk_crc.png": flip(png(ihdr(2, 2), RGBA_2X2,
                                          extra=chunk(b"tEXt", b"k\x00v")), 33 + 10),
    "broken_file_cut_in_idat.png": GOOD_PNG[:33 + 8 + 5],
    "broken_idat_stream_too_short.png": png(ihdr(2, 2), RGBA_2X2[:-6]),
    "broken_zlib_stream_error.png": png(ihdr(2, 2), bytes([0x78, 0x9C]) + bytes([0xFF] * 12)),
    "broken_zlib_adler32.png": png(ihdr(2, 2), flip(RGBA_2X2, len(RGBA_2X2) - 1)),
    "broken_filter_type_5.png": png(ihdr(1, 1), zlib.compress(bytes([5, 1, 2, 3, 4]))),
    "broken_width_zero.png": png(ihdr(0, 1), zlib.compress(bytes(1))),
    "broken_width_65536.png": png(ihdr(65536, 1, 1, 0), zlib.compress(bytes(8193))),
    "broken_bit_depth_3.png": png(ihdr(1, 1, 3, 0), zlib.compress(bytes(2))),
    "broken_colour_type_5.png": png(ihdr(1, 1, 8, 5), zlib.compress(bytes(3))),
    "broken_palette_missing.png": png(ihdr(1, 1, 8, 3), zlib.compress(bytes(2))),
    "broken_unknown_critical_chunk.png": png(ihdr(2, 2), RGBA_2X2, extra=chunk(b"ABCD", b"")),
    "broken_chunk_length_ffffffff.png": SIGNATURE + ihdr(2, 2) + b"\xff\xff\xff\xffIDAT" +
                                        RGBA_2X2,
    "broken_no_end_marker.png": png(ihdr(2, 2), RGBA_2X2, end=False),
    "broken_end_marker_cut.png": GOOD_PNG[:-2],
    # 65535 x 65535 grey at 1 bit, with data for 40 rows: the decoder holds one row of 8 KiB.
    "broken_huge_image_40_rows.png": png(ihdr(65535, 65535, 1, 0),
                                         zlib.compress(bytes(40 * 8193), 9)),
}


# An image that starts like a PNG file is one, whatever the directory says.
ICON["broken_png_image_cut.ico"] = icon([(0, GOOD_PNG[:-20])])
ICON["broken_png_image_bad_crc.ico"] = icon([(16, flip(GOOD_PNG, 33 + 8 + len(RGBA_2X2)))])


# ---- List files --------------------------------------------------------------------------------

LIST_FILE = {
    "broken_utf16le_low_surrogate_alone.lst": b"\xff\xfe" + "a".encode("utf-16-le") +
                                              b"\x00\xdc" + "b".encode("utf-16-le"),
    "broken_utf16be_high_surrogate_at_end.lst": b"\xfe\xff" + "a.bmp".encode("utf-16-be") +
                                                b"\xd8\x3d",
    "broken_utf16le_odd_length.lst": b"\xff\xfe" + "a.bmp".encode("utf-16-le") + b"b",
    "broken_utf8_invalid_byte.lst": b"\xef\xbb\xbfa.bmp\r\nb\xff.png\r\n",
    "broken_utf8_overlong_slash.lst": b"\xef\xbb\xbf..\xc0\xafa.bmp",
    "broken_utf8_encoded_surrogate.lst": b"\xef\xbb\xbf\xed\xa0\x80.bmp",
    "broken_utf8_above_10ffff.lst": b"\xef\xbb\xbf\xf4\x90\x80\x80.bmp",
    "broken_utf8_sequence_cut.lst": b"\xef\xbb\xbfa.bmp\n\xe3\x81",
    "broken_cp932_lead_byte_at_end.lst": b"a.bmp\r\n\x81",
    "broken_cp932_undefined_byte.lst": b"a\xa0b.bmp",
    "tolerated_lone_utf8_bom.lst": b"\xef\xbb\xbf",
    "tolerated_lone_utf16le_bom.lst": b"\xff\xfe",
    "tolerated_lone_utf16be_bom.lst": b"\xfe\xff",
    "tolerated_nul_in_first_line.lst": b"a.bmp\x00b.bmp\r\nc.png\r\n",
    "tolerated_nul_in_first_line_utf16le.lst": b"\xff\xfe" + "a.bmp\0\ud800".encode(
        "utf-16-le", "surrogatepass"),
    "tolerated_invalid_utf8_after_nul.lst": b"\xef\xbb\xbfa.bmp\x00\xff\xfe",
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "fuzz", "corpus")
    for folder, files in (("bmp", BMP), ("icon", ICON), ("png", PNG), ("list_file", LIST_FILE)):
        os.makedirs(os.path.join(corpus, folder), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(corpus, folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
