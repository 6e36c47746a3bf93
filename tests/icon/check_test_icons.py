"""Checks the icons that make_test_icons writes with independent readers (Pillow, icotool,
ImageMagick and gdk-pixbuf) against what each transparency mode promises for the source
(mode_promise.py), over black and over white, and checks the AND bits that readers without
alpha go by: set exactly where the mode makes a pixel transparent.

Prints, per reader, how many images of each layout and mode agree, and each reader's limits
met. Fails on any other disagreement, and on a limit that a reader turns out not to have.

Usage: check_test_icons.py MAKE_TEST_ICONS WORK_DIR [RUNNER...]
RUNNER is a command that runs the tool, such as Wine for a Windows build.
"""

import io
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

import gi
from PIL import Image

import mode_promise
from mode_promise import Limit, Refused

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib  # noqa: E402

CONVERT = "/usr/bin/convert"  # ImageMagick itself, whatever else is called convert on the PATH


def written_bits(case):
    written = mode_promise.written_image(case.icon)
    return written.bits if written else None


def is_png(case):
    return mode_promise.written_image(case.icon) is None


def is_16_bit(case):
    return written_bits(case) == 16


def is_565(case):
    written = mode_promise.written_image(case.icon)
    return written is not None and (written.bits, written.compression) == (16, 3)


def is_1_bit_not_black_and_white(case):
    written = mode_promise.written_image(case.icon)
    return written is not None and written.bits == 1 and \
        written.table != [(0, 0, 0), (255, 255, 255)]


def decoded(image):
    rgba = image.convert("RGBA")
    return rgba.size, mode_promise.shown_over_backgrounds(list(rgba.getdata()))


def pillow(case):
    with Image.open(case.icon) as icon:
        return decoded(icon.ico.frame(0))


def icotool(case):
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run(["icotool", "-x", "-o", folder, case.icon], capture_output=True,
                                text=True)
        extracted = list(pathlib.Path(folder).iterdir())
        if result.returncode != 0 or len(extracted) != 1:
            raise Refused(result.stderr.strip() or f"{len(extracted)} images extracted")
        with Image.open(extracted[0]) as image:
            return decoded(image)


def imagemagick(case):
    result = subprocess.run([CONVERT, f"{case.icon}[0]", "PNG32:-"], capture_output=True)
    if result.returncode != 0:
        raise Refused(result.stderr.decode(errors="replace").strip())
    with Image.open(io.BytesIO(result.stdout)) as image:
        return decoded(image)


def gdk_pixbuf(case):
    try:
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(str(case.icon))
    except GLib.Error as error:
        raise Refused(error.message) from None
    channels, stride = pixbuf.get_n_channels(), pixbuf.get_rowstride()
    width, height = pixbuf.get_width(), pixbuf.get_height()
    data = pixbuf.get_pixels()
    pixels = []
    for y in range(height):
        for x in range(width):
            at = y * stride + x * channels
            pixels.append(tuple(data[at:at + 3]) + ((data[at + 3],) if channels == 4 else (255,)))
    return (width, height), mode_promise.shown_over_backgrounds(pixels)


def and_bits_disagree(case):
    """None when the AND bits are set exactly where the mode makes pixels transparent (none in
    a PNG image), else the places where they are not."""
    data = case.icon.read_bytes()
    size, offset = struct.unpack_from("<II", data, 6 + 8)
    if data[offset:offset + 4] == b"\x89PNG":
        return None
    width, height, _, marked = mode_promise.promise(case)
    stride = (width + 31) // 32 * 4
    rows = data[offset + size - stride * height:offset + size]
    wrong = []
    for i, transparent in enumerate(marked):
        x, y = i % width, i // width
        bit = (rows[(height - 1 - y) * stride + x // 8] >> (7 - x % 8)) & 1
        if bit != transparent:
            wrong.append(f"({x},{y}) AND bit {bit}")
    return wrong or None


def is_24_bit_padded_by_1_or_2(case):
    return written_bits(case) == 24 and mode_promise.promise(case)[0] % 4 in (1, 2)


READERS = {
    "Pillow": (pillow, []),
    "icotool": (icotool, [
        Limit(is_16_bit, "refuses 16-bit images (5-5-5: 'palette too large', 5-6-5: "
                         "'compressed image data not supported')"),
        Limit(is_24_bit_padded_by_1_or_2,
              "misreads 24-bit images whose width is 1 or 2 more than a multiple of 4, whose "
              "rows end in 1 or 2 bytes of padding: the pixels shift from row to row"),
    ]),
    "ImageMagick": (imagemagick, [
        Limit(is_16_bit, "refuses 16-bit images ('insufficient image data')"),
    ]),
    "gdk-pixbuf": (gdk_pixbuf, [
        Limit(is_1_bit_not_black_and_white,
              "draws 1-bit images by their bits, 0 black and 1 white, whatever their colour "
              "table says"),
        Limit(is_png, "refuses PNG images in icons ('Compressed icons are not supported')"),
        Limit(is_565, "refuses 5-6-5 images, whose compression field says bit fields "
                      "('Compressed icons are not supported')"),
    ]),
}


def main():
    tool, work = sys.argv[3:] + [sys.argv[1]], pathlib.Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    result = subprocess.run([*tool, work], capture_output=True, text=True)
    if result.returncode != 0:
        print(f"make_test_icons failed: {result.stderr.strip()}")
        return 1
    cases = mode_promise.read_manifest(work)
    tally = mode_promise.Tally()
    for case in cases:
        for name, (read, limits) in READERS.items():
            try:
                size, shown = read(case)
                outcome = mode_promise.disagreements(case, size, shown) or None
            except Refused as refusal:
                outcome = [f"refused: {refusal}"]
            tally.record(name, case, outcome, limits)
        tally.record("AND bits", case, and_bits_disagree(case), [])
    print(tally.report([*READERS, "AND bits"], cases))
    return 1 if tally.failures or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
