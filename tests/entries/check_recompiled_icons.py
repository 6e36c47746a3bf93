"""Recompiles every icon and cursor file of a folder with Kestrova and hands the results to
independent readers: Pillow must open every image, icotool must list and extract them all, and
every image must look to Pillow as it did in the original file, at its size and pixel for pixel,
transparency included: 32-bit images keep their own alpha, soft edges too, and 24-bit ones come
back as 32-bit images whose alpha their AND mask gave.

Usage: check_recompiled_icons.py RECOMPILE_TOOL FIXTURE_DIR WORK_DIR [RUNNER...]
RUNNER is a command that runs the tool, such as Wine for a Windows build.
"""

import io
import pathlib
import shutil
import struct
import subprocess
import sys
import warnings

from PIL import IcoImagePlugin

def offsets(data):
    """The offset of each image, in directory order."""
    (count,) = struct.unpack_from("<H", data, 4)
    return [struct.unpack_from("<I", data, 6 + 16 * i + 12)[0] for i in range(count)]


def frames(data):
    """Pillow's decoding of every image, in directory order. Cursor files are read as icons:
    Pillow's icon reader accepts only the icon type, and the two differ in nothing else here."""
    data = data[:2] + b"\x01\x00" + data[4:]
    icon = IcoImagePlugin.IcoFile(io.BytesIO(data))
    by_offset = {entry["offset"]: index for index, entry in enumerate(icon.entry)}
    with warnings.catch_warnings():
        # Other writers give some images size bytes that are not their size.
        warnings.filterwarnings("ignore", "Image was not the expected size")
        return [icon.frame(by_offset[offset]).convert("RGBA") for offset in offsets(data)]


def run(*args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, args))} failed: {result.stderr.strip()}")
    return result.stdout


def check(tool, source, work):
    target = work / (source.stem + ".ico")
    run(*tool, source, target)
    original = source.read_bytes()
    images = offsets(original)

    listed = run("icotool", "-l", target).splitlines()
    assert len(listed) == len(images), f"icotool lists {len(listed)} images, not {len(images)}"
    extracted = work / (source.stem + "_x")
    extracted.mkdir()
    run("icotool", "-x", "-o", extracted, target)
    assert len(list(extracted.iterdir())) == len(images), "icotool did not extract every image"

    for number, (before, after) in enumerate(
            zip(frames(original), frames(target.read_bytes()), strict=True), start=1):
        assert after.size == before.size, f"image {number}: size {after.size}"
        changed = [i for i, (old, new) in enumerate(zip(before.getdata(), after.getdata()))
                   if old != new]
        assert not changed, f"image {number}: {len(changed)} pixels changed, the first at " \
            f"({changed[0] % before.width},{changed[0] // before.width})"


def main():
    fixtures, work = map(pathlib.Path, sys.argv[2:4])
    tool = sys.argv[4:] + [sys.argv[1]]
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
