"""Draws every image of Kestrova's icons the way Windows draws icons (draw_icon_images: the
image through CreateIconFromResourceEx, then DrawIconEx over black and over white) and checks
what it shows:

- the table that make_test_icons writes (every depth and mode, tables with and without black,
  32-bit images with alpha and without, images whose alpha is 0 everywhere, a PNG image) against
  what each transparency mode promises for the source (mode_promise.py), as check_test_icons.py
  checks the other readers;
- the bundled examples against Pillow's decode of the same icon laid over the same background.

Prints how many images of each layout and mode agree, and the limits met; fails on any other
disagreement, and on a limit that does not show.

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

import mode_promise
from mode_promise import Limit

READER = "Windows"


def draw_all(runner, draw, icons):
    """Has Windows draw every image of every icon, in as few runs of draw_icon_images as the
    length of a Windows command line (32767 characters) allows."""
    arguments = [str(part) for icon in icons for part in (icon, icon.with_suffix(".drawn"))]
    while arguments:
        batch, length = [], 0
        while arguments and length < 16384:
            batch += arguments[:2]
            length += len(arguments[0]) + len(arguments[1]) + 2
            del arguments[:2]
        subprocess.run([*runner, draw, *batch], check=True)


def windows_drawings(icon):
    """Per image: ((width, height), [pixels over black, pixels over white]) as (r, g, b)."""
    data = icon.with_suffix(".drawn").read_bytes()
    images, at = [], 0
    while at < len(data):
        width, height = struct.unpack_from("<II", data, at)
        at += 8
        drawings = []
        for _ in mode_promise.BACKGROUNDS:
            raw = data[at:at + 4 * width * height]
            at += 4 * width * height
            drawings.append([(raw[i + 2], raw[i + 1], raw[i]) for i in range(0, len(raw), 4)])
        images.append(((width, height), drawings))
    return images


def transparent_565(case):
    """A 5-6-5 image with transparent pixels."""
    written = mode_promise.written_image(case.icon)
    return written is not None and (written.bits, written.compression) == (16, 3) and \
        any(mode_promise.promise(case)[3])


def no_entry_for_black(case):
    """A 1-bit image with transparent pixels whose written table has no black: both its colours
    stay visible, so neither entry could turn black without changing visible pixels."""
    written = mode_promise.written_image(case.icon)
    return written is not None and written.bits == 1 and (0, 0, 0) not in written.table and \
        any(mode_promise.promise(case)[3])


LIMITS = [
    Limit(transparent_565, "Wine turns a 5-6-5 image's header to 1 bit for the AND mask and "
                           "keeps its bit-field compression, which 1-bit images cannot have: "
                           "the mask is lost and every pixel opaque"),
    Limit(no_entry_for_black, "in a 1-bit image without black whose two colours both stay "
                              "visible, transparent pixels keep the entry nearest to black, and "
                              "Windows draws the background XOR that colour there"),
]


def check_examples(icon):
    """Problems where Windows draws an image of the examples otherwise than Pillow decodes it."""
    with Image.open(icon) as opened:
        frames = [opened.ico.frame(i).convert("RGBA") for i in range(len(opened.ico.entry))]
    drawn = windows_drawings(icon)
    if len(drawn) != len(frames):
        return [f"Windows drew {len(drawn)} images of {len(frames)}"]
    problems = []
    for index, (frame, (size, drawings)) in enumerate(zip(frames, drawn)):
        if frame.size != size:
            problems.append(f"image {index + 1}: {size}, Pillow {frame.size}")
            continue
        wanted = mode_promise.shown_over_backgrounds(list(frame.getdata()))
        for i, (black, white) in enumerate(zip(*wanted)):
            got = [drawing[i] for drawing in drawings]
            if any(max(abs(g - w) for g, w in zip(a, b)) > mode_promise.TOLERANCE
                   for a, b in zip(got, (black, white))):
                problems.append(f"image {index + 1} ({i % size[0]},{i // size[0]}): Windows "
                                f"draws {got}, Pillow shows {[black, white]}")
    return problems


def main():
    draw, make_icons, kestrova, source_dir, work = sys.argv[1:6]
    runner = sys.argv[6:]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    (work / "table").mkdir(parents=True)
    subprocess.run([*runner, make_icons, work / "table"], check=True)
    examples = work / "app.ico"
    subprocess.run([*runner, kestrova, "examples/app.lst", examples], cwd=source_dir, check=True)
    cases = mode_promise.read_manifest(work / "table")
    draw_all(runner, draw, [examples] + [case.icon for case in cases])

    tally = mode_promise.Tally()
    for case in cases:
        drawn = windows_drawings(case.icon)
        if len(drawn) != 1:
            outcome = [f"Windows drew {len(drawn)} images"]
        else:
            outcome = mode_promise.disagreements(case, *drawn[0]) or None
        tally.record(READER, case, outcome, LIMITS)
    print(tally.report([READER], cases))

    warnings.simplefilter("ignore")  # Pillow warns about PNG images whose size bytes are 0
    problems = check_examples(examples)
    print(f"{'FAIL' if problems else 'ok  '} the examples, drawn by Windows as Pillow decodes them")
    for line in problems[:4]:
        print(f"     {line}")
    return 1 if tally.failures or problems else 0


if __name__ == "__main__":
    sys.exit(main())
