"""Draws every image of Kestrova's icons the way Windows draws icons (draw_icon_images: the
image through CreateIconFromResourceEx, then DrawIconEx over black and over white) and compares
each pixel with what an independent reader (Pillow) decodes, laid over the same background:
an opaque pixel shows its colour, a transparent one the background, a partly transparent one a
blend of the two. As check_test_icons.py checks Pillow's decode against what each transparency
mode promises, the two together check Windows' drawing against the mode.

The icons: the table that make_test_icons writes (every depth and mode, tables without black,
images whose alpha is 0 everywhere) and the bundled examples. Differences with a known cause are
listed, not failed: mode 2 keeps the bitmap's pixels as they are, as an icon's own image must
stay (cursors invert the screen on purpose where a colour lies under a set AND bit), so where such
a pixel is not black Windows draws the background XOR its colour while Pillow shows nothing; a
32-bit image whose alpha is 0 everywhere is drawn by Windows through its AND mask, while Pillow
takes the alpha; and Wine loses the AND mask of 5-6-5 images.

Usage: check_windows_drawing.py DRAW_ICON_IMAGES MAKE_TEST_ICONS KESTROVA SOURCE_DIR WORK_DIR
       [RUNNER...]
RUNNER is a command that runs the Windows programs, such as Wine.
"""

import pathlib
import shutil
import struct
import subprocess
import sys
import warnings

from PIL import Image

TM_MASK, TM_ALPHA = 2, 3
BACKGROUNDS = ((0, 0, 0), (255, 255, 255))
# Windows blends a partly transparent pixel after premultiplying its colour: two roundings.
TOLERANCE = 2


def draw_all(runner, draw, icons):
    """Has Windows draw every image of every icon, in one run of draw_icon_images."""
    pairs = [part for icon in icons for part in (icon, icon.with_suffix(".drawn"))]
    subprocess.run([*runner, draw, *pairs], check=True)


def windows_drawings(icon):
    """Per image: (width, height, [pixels over black, pixels over white]) as (r, g, b)."""
    data = icon.with_suffix(".drawn").read_bytes()
    images, at = [], 0
    while at < len(data):
        width, height = struct.unpack_from("<II", data, at)
        at += 8
        drawings = []
        for _ in BACKGROUNDS:
            raw = data[at:at + 4 * width * height]
            at += 4 * width * height
            drawings.append([(raw[i + 2], raw[i + 1], raw[i]) for i in range(0, len(raw), 4)])
        images.append((width, height, drawings))
    return images


def blend(colour, alpha, background):
    return tuple((c * alpha + b * (255 - alpha) + 127) // 255 for c, b in zip(colour, background))


def bitmap_images(icon):
    """Per image of the icon: None for a PNG image, else (bit count, compression, AND bits as a
    flat list, rows from the top)."""
    data = icon.read_bytes()
    images = []
    for index in range(struct.unpack_from("<H", data, 4)[0]):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
        block = data[offset:offset + size]
        if block[:4] == b"\x89PNG":
            images.append(None)
            continue
        width, height2, _, bits, compression = struct.unpack_from("<iiHHI", block, 4)
        height = height2 // 2
        stride = (width + 31) // 32 * 4
        rows = block[len(block) - stride * height:]
        and_bits = [(rows[(height - 1 - y) * stride + x // 8] >> (7 - x % 8)) & 1
                    for y in range(height) for x in range(width)]
        images.append((bits, compression, and_bits))
    return images


def check_icon(icon, mode):
    """Problems found, and notes on pixels drawn otherwise for a known reason. `mode` is the
    transparency mode of the icon's bitmap images, None where it is not known."""
    with Image.open(icon) as opened:
        frames = [opened.ico.frame(i).convert("RGBA") for i in range(len(opened.ico.entry))]
    drawn = windows_drawings(icon)
    if len(drawn) != len(frames):
        return [f"{icon.name}: Windows drew {len(drawn)} images of {len(frames)}"], []
    problems, notes = [], []
    for index, (frame, bitmap, (width, height, drawings)) in \
            enumerate(zip(frames, bitmap_images(icon), drawn)):
        name = f"{icon.name} image {index + 1}"
        if frame.size != (width, height):
            problems.append(f"{name}: {width}x{height}, Pillow {frame.size}")
            continue
        pixels = list(frame.getdata())
        # Windows ignores an alpha that is 0 everywhere and draws through the AND mask; Pillow
        # takes such an alpha as it is and shows nothing. Where the mode gives the transparency
        # through the AND mask, Windows is right; in mode 3 the alpha is what must show.
        alpha_ignored = mode not in (None, TM_ALPHA) and bitmap and bitmap[0] == 32 and \
            all(a == 0 for *_, a in pixels)
        if alpha_ignored:
            pixels = [(r, g, b, 0 if bit else 255) for (r, g, b, _), bit in zip(pixels, bitmap[2])]
            shown_by_windows_only = bitmap[2].count(0)
            if shown_by_windows_only:
                notes.append(f"{name}: {shown_by_windows_only} pixels under AND bit 0 opaque, "
                             f"which Pillow shows transparent (alpha 0 everywhere)")
        # Wine turns a 5-6-5 image's header to 1 bit for the mask and keeps its bit-field
        # compression, which 1-bit images cannot have: the mask is lost and every pixel opaque.
        wine_opaque = bitmap and bitmap[1] == 3
        inverted = opaque = 0
        for i, (r, g, b, a) in enumerate(pixels):
            shown = [drawing[i] for drawing in drawings]
            if near(shown, [blend((r, g, b), a, bg) for bg in BACKGROUNDS]):
                continue
            if mode == TM_MASK and a == 0 and \
                    shown == [tuple(c ^ v for c, v in zip((r, g, b), bg)) for bg in BACKGROUNDS]:
                inverted += 1
            elif wine_opaque and shown == [(r, g, b)] * len(BACKGROUNDS):
                opaque += 1
            else:
                problems.append(f"{name} ({i % width},{i // width}): Windows draws {shown} over "
                                f"black and white, Pillow shows {(r, g, b, a)}")
        if inverted:
            notes.append(f"{name}: {inverted} pixels invert the background (mode 2 keeps the "
                         f"colours under the mask)")
        if opaque:
            notes.append(f"{name}: {opaque} transparent pixels opaque (Wine loses the AND mask "
                         f"of 5-6-5 images)")
    return problems, notes


def near(shown, expected):
    return all(max(abs(s - e) for s, e in zip(got, want)) <= TOLERANCE
               for got, want in zip(shown, expected))


def main():
    draw, make_icons, kestrova, source_dir, work = sys.argv[1:6]
    runner = sys.argv[6:]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    (work / "table").mkdir(parents=True)
    subprocess.run([*runner, make_icons, work / "table"], check=True)
    examples = work / "app.ico"
    subprocess.run([*runner, kestrova, "examples/app.lst", examples], cwd=source_dir, check=True)

    icons = [(examples, None)]
    for line in (work / "table" / "manifest.txt").read_text().splitlines():
        name, mode, _ = line.split()
        icons.append((work / "table" / (name + ".ico"), int(mode)))

    draw_all(runner, draw, [icon for icon, _ in icons])
    warnings.simplefilter("ignore")  # Pillow warns about PNG images whose size bytes are 0
    failures = 0
    for icon, mode in icons:
        problems, notes = check_icon(icon, mode)
        failures += bool(problems)
        print(f"{'FAIL' if problems else 'ok  '} {icon.name}")
        for line in problems[:4] + notes:
            print(f"     {line}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
