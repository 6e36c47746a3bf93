"""Checks the icons that make_test_icons writes with an independent reader (Pillow), against
what each transparency mode means for the source bitmap, which Pillow reads as well:

  0 corner    pixels of the corner pixel's colour are transparent
  1 colour    pixels of the given colour are transparent
  2 mask      the lower half of the source is the mask: white is transparent; a 1-bit mask
              is taken by its bits, 1 transparent, whatever colours its table gives them
  3 alpha     the lower half gives the alpha: its green component
  4 original  every pixel is opaque

Visible pixels keep their colour. An alpha of 0 everywhere sets every AND bit and makes every
colour black. In modes 0 and 1 transparent pixels (AND bit 1) are black in
the XOR image, so that they change nothing on the screen; mode 2 keeps the bitmap's pixels as
they are, as an icon's own XOR image must stay.

Usage: check_test_icons.py MAKE_TEST_ICONS WORK_DIR [RUNNER...]
RUNNER is a command that runs the tool, such as Wine for a Windows build.
"""

import pathlib
import shutil
import struct
import subprocess
import sys

from PIL import Image

TM_CORNER, TM_COLOR, TM_MASK, TM_ALPHA, TM_ORIGINAL = range(5)


def and_mask(data, width, height):
    """The AND bits of the first image of an icon, rows from the top, read from the raw bytes:
    Pillow takes the transparency of a 32-bit image from its 4th bytes alone."""
    size, offset = struct.unpack_from("<II", data, 6 + 8)
    stride = (width + 31) // 32 * 4
    rows = data[offset + size - stride * height:offset + size]
    return [[(rows[(height - 1 - y) * stride + x // 8] >> (7 - x % 8)) & 1 for x in range(width)]
            for y in range(height)]


def expected_image(source_path, mode, value):
    """Per pixel (rgb, transparent, alpha or None) of what the icon must show."""
    with Image.open(source_path) as source:
        rgb = source.convert("RGB")
    # The colour a set bit stands for in a 1-bit source: the second entry of its colour table.
    raw = source_path.read_bytes()
    set_bit = None
    if struct.unpack_from("<H", raw, 28)[0] == 1:
        blue, green, red = raw[14 + struct.unpack_from("<I", raw, 14)[0] + 4:][:3]
        set_bit = (red, green, blue)
    width, height = rgb.size
    stacked = mode in (TM_MASK, TM_ALPHA)
    if stacked:
        height //= 2
    pixels = [[rgb.getpixel((x, y)) for x in range(width)] for y in range(height)]
    mask = [[rgb.getpixel((x, y + height)) for x in range(width)] for y in range(height)] \
        if stacked else None
    if mode == TM_CORNER:
        corner = {0: (0, 0), 1: (0, height - 1), 2: (width - 1, 0), 3: (width - 1, height - 1)}
        cx, cy = corner[value]
        key = pixels[cy][cx]
    elif mode == TM_COLOR:
        key = (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)
    result = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = pixels[y][x]
            if mode in (TM_CORNER, TM_COLOR):
                row.append((colour, colour == key, None))
            elif mode == TM_MASK:
                row.append((colour, mask[y][x] == (set_bit or (255, 255, 255)), None))
            elif mode == TM_ALPHA:
                row.append((colour, False, mask[y][x][1]))
            else:
                row.append((colour, False, None))
        result.append(row)
    return width, height, result


def check(folder, name, mode, value):
    width, height, expected = expected_image(folder / (name + ".bmp"), mode, value)
    icon_path = folder / (name + ".ico")
    data = icon_path.read_bytes()
    count = struct.unpack_from("<H", data, 4)[0]
    assert count == 1, f"{count} images"
    bits = struct.unpack_from("<H", data, 6 + 6)[0]
    with Image.open(icon_path) as icon:
        frame = icon.ico.frame(0).convert("RGBA")
    assert frame.size == (width, height), f"size {frame.size}, expected {(width, height)}"
    and_bits = and_mask(data, width, height)
    if mode == TM_ALPHA:
        assert bits == 32, f"bit count {bits}"
    # An alpha of 0 everywhere, which Windows ignores, is carried by the AND mask as well, with
    # black colours: the image is hidden for readers that use the alpha and those that do not.
    hidden = mode == TM_ALPHA and all(alpha == 0 for row in expected for _, _, alpha in row)
    problems = []
    for y in range(height):
        for x in range(width):
            colour, transparent, alpha = expected[y][x]
            r, g, b, a = frame.getpixel((x, y))
            shown = (r, g, b)
            if hidden:
                ok = a == 0 and shown == (0, 0, 0) and and_bits[y][x] == 1
            elif alpha is not None:
                ok = a == alpha and shown == colour and and_bits[y][x] == 0
            else:
                # Pillow applies the AND mask except at 32 bits; the raw AND bit counts alike.
                seen_transparent = and_bits[y][x] == 1
                if bits != 32:
                    seen_transparent = seen_transparent and a == 0
                cleared = transparent and mode != TM_MASK
                ok = seen_transparent == transparent and \
                    shown == ((0, 0, 0) if cleared else colour)
            if not ok:
                problems.append(f"({x},{y}) shows {(r, g, b, a)} AND {and_bits[y][x]}, "
                                f"expected {colour} transparent={transparent} alpha={alpha}")
    assert not problems, "; ".join(problems[:4])


def main():
    tool, work = sys.argv[3:] + [sys.argv[1]], pathlib.Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    result = subprocess.run([*tool, work], capture_output=True, text=True)
    if result.returncode != 0:
        print(f"make_test_icons failed: {result.stderr.strip()}")
        return 1
    cases = [line.split() for line in (work / "manifest.txt").read_text().splitlines()]
    failures = 0
    for name, mode, value in cases:
        try:
            check(work, name, int(mode), int(value))
            print(f"ok   {name}")
        except AssertionError as error:  # report every case, then fail
            failures += 1
            print(f"FAIL {name}: {error}")
    return 1 if failures or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
