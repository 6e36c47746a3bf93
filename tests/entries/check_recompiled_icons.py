"""Recompiles every icon and cursor file of a folder with Kestrova and hands the results to
independent readers: Pillow must open every image, icotool must list and extract them all.
Images that Kestrova stores unchanged (PNG images, and bitmaps of up to 8 bits read with their
AND mask) must also look the same to Pillow as in the original file.

Usage: check_recompiled_icons.py RECOMPILE_TOOL FIXTURE_DIR WORK_DIR
"""

import pathlib
import shutil
import struct
import subprocess
import sys

from PIL import Image

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def stored_unchanged(path):
    """For each image of an icon file: whether Kestrova keeps its pixels and mask as they are."""
    data = path.read_bytes()
    (count,) = struct.unpack_from("<H", data, 4)
    kept = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        image = data[offset:offset + size]
        kept.append(image.startswith(PNG_SIGNATURE) or struct.unpack_from("<H", image, 14)[0] <= 8)
    return kept


def run(*args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, args))} failed: {result.stderr.strip()}")
    return result.stdout


def check(tool, source, work):
    target = work / (source.stem + ".ico")
    run(tool, source, target)
    kept = stored_unchanged(source)

    listed = run("icotool", "-l", target).splitlines()
    assert len(listed) == len(kept), f"icotool lists {len(listed)} images, expected {len(kept)}"
    extracted = work / (source.stem + "_x")
    extracted.mkdir()
    run("icotool", "-x", "-o", extracted, target)
    assert len(list(extracted.iterdir())) == len(kept), "icotool did not extract every image"

    with Image.open(source) as original, Image.open(target) as recompiled:
        assert len(recompiled.ico.entry) == len(kept)
        for index, unchanged in enumerate(kept):
            frame = recompiled.ico.frame(index).convert("RGBA")
            if unchanged:
                expected = original.ico.frame(index).convert("RGBA")
                assert frame.size == expected.size, f"image {index + 1}: size {frame.size}"
                assert frame.tobytes() == expected.tobytes(), f"image {index + 1} differs"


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
