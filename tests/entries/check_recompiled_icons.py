"""Recompiles every icon and cursor file of a folder with Kestrova and hands the results to
independent readers: Pillow must open every image, icotool must list and extract them all.
Images that Kestrova stores unchanged (PNG images, and bitmaps of up to 8 bits read with their
AND mask) must also look the same to Pillow as in the original file. 24-bit and 32-bit bitmaps
that hold their AND mask take it as their alpha mask: Pillow must see each of their pixels
transparent exactly where it was, and the visible ones in their colours (a partial alpha becomes
opaque).

Usage: check_recompiled_icons.py RECOMPILE_TOOL FIXTURE_DIR WORK_DIR
"""

import io
import pathlib
import shutil
import struct
import subprocess
import sys
import warnings

from PIL import IcoImagePlugin

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ALL, TRANSPARENCY = "all", "transparency"


def directory(data):
    """Offset of each image in directory order, and what a recompile keeps of it: ALL, only its
    TRANSPARENCY, or None."""
    (count,) = struct.unpack_from("<H", data, 4)
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        image = data[offset:offset + size]
        keeps = ALL
        if not image.startswith(PNG_SIGNATURE):
            bits = struct.unpack_from("<H", image, 14)[0]
            side = data[6 + 16 * i] or 256
            rows = ((side * bits + 31) // 32 + (side + 31) // 32) * 4 * side  # XOR and AND rows
            if bits > 8:
                keeps = TRANSPARENCY if bits >= 24 and size >= 40 + rows else None
        images.append((offset, keeps))
    return images


def transparency_changes(before, after):
    """Pixels that turned transparent or visible, or are visible in another colour."""
    return [i for i, (old, new) in enumerate(zip(before.getdata(), after.getdata()))
            if (old[3] == 0) != (new[3] == 0) or (old[3] != 0 and old[:3] != new[:3])]


def frames(data):
    """Pillow's decoding of every image, in directory order. Cursor files are read as icons:
    Pillow's icon reader accepts only the icon type, and the two differ in nothing else here."""
    data = data[:2] + b"\x01\x00" + data[4:]
    icon = IcoImagePlugin.IcoFile(io.BytesIO(data))
    by_offset = {entry["offset"]: index for index, entry in enumerate(icon.entry)}
    with warnings.catch_warnings():
        # Kestrova's writer gives PNG images the size bytes 0, which Pillow reads as 256.
        warnings.filterwarnings("ignore", "Image was not the expected size")
        return [icon.frame(by_offset[offset]).convert("RGBA") for offset, _ in directory(data)]


def run(*args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, args))} failed: {result.stderr.strip()}")
    return result.stdout


def check(tool, source, work):
    target = work / (source.stem + ".ico")
    run(tool, source, target)
    original = source.read_bytes()
    images = directory(original)

    listed = run("icotool", "-l", target).splitlines()
    assert len(listed) == len(images), f"icotool lists {len(listed)} images, not {len(images)}"
    extracted = work / (source.stem + "_x")
    extracted.mkdir()
    run("icotool", "-x", "-o", extracted, target)
    assert len(list(extracted.iterdir())) == len(images), "icotool did not extract every image"

    recompiled = frames(target.read_bytes())
    for number, (before, after, (_, keeps)) in enumerate(
            zip(frames(original), recompiled, images), start=1):
        if keeps:
            assert after.size == before.size, f"image {number}: size {after.size}"
        if keeps == ALL:
            assert after.tobytes() == before.tobytes(), f"image {number} differs"
        elif keeps == TRANSPARENCY:
            changed = transparency_changes(before, after)
            assert not changed, f"image {number}: {len(changed)} pixels changed, the first at " \
                f"({changed[0] % before.width},{changed[0] // before.width})"


def main():
    tool, fixtures, work = map(pathlib.Path, sys.argv[1:4])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    failures = 0
    sources = sorted(p for p in fixtures.iterdir() if p.suffix.lower() in (".ico", ".cur"))
    for source in sources:
        try:
            check(tool, source, work)
            print(f"ok   {source.name}")
        except Exception as error:  # report every file, then fail
            failures += 1
            print(f"FAIL {source.name}: {error}")
    return 1 if failures or not sources else 0


if __name__ == "__main__":
    sys.exit(main())
