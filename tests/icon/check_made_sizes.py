"""Checks the sizes that `kestrova --sizes` makes with the independent readers: Pillow, icotool,
ImageMagick and gdk-pixbuf (which reads no PNG image inside an icon, so only the bitmaps) must
each show every made image as the reference shows it, a
Lanczos-3 resize of premultiplied RGBA in double precision (tests/support/lanczos_reference.py):
within a mean absolute difference of 0.3 and a largest one of 8 in the premultiplied channels
(0-255). The masters are those of the quality benchmark (bench/make_masters.py), drawn at
320 x 320, so that the icons hold made PNG images (256) and made bitmaps (64 to 16). The AND
mask of each made bitmap is read from the icon's bytes: set exactly where alpha is below 128.

Usage: check_made_sizes.py KESTROVA WORK_DIR
"""

import io
import shutil
import struct
import subprocess
import sys
from pathlib import Path

import numpy as np
from PIL import Image
from PIL.IcoImagePlugin import IcoFile

ROOT = Path(__file__).resolve().parents[2]
sys.path[:0] = [str(ROOT / "bench"), str(ROOT / "tests" / "support")]
import lanczos_reference  # noqa: E402
import make_masters  # noqa: E402

SIDE = 320
SIZES = [256, 64, 48, 40, 32, 24, 20, 16]
MEAN_LIMIT, MAX_LIMIT = 0.3, 8.0


def directory(icon):
    count = struct.unpack_from("<H", icon, 4)[0]
    return [struct.unpack_from("<BBBBHHII", icon, 6 + 16 * i) for i in range(count)]


def single_image_icon(icon, index):
    """The icon's image `index` alone, as an icon of its own: gdk-pixbuf shows one image of an
    icon, of its own choice."""
    entry = list(directory(icon)[index])
    data = icon[entry[7]:entry[7] + entry[6]]
    entry[7] = 6 + 16
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", *entry) + data


def as_array(image):
    return np.asarray(image.convert("RGBA"))


def pillow(icon, work):
    frames = IcoFile(io.BytesIO(icon))
    # Pillow keeps its frames by size; they are found by the data's offset.
    by_offset = {entry["offset"]: i for i, entry in enumerate(frames.entry)}
    return [as_array(frames.frame(by_offset[entry[7]])) for entry in directory(icon)]


def icotool(icon, work):
    folder = work / "icotool"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    (work / "icotool.ico").write_bytes(icon)
    subprocess.run(["icotool", "-x", "-o", folder, work / "icotool.ico"], check=True)
    by_index = {int(p.name.split("_")[1]): p for p in folder.glob("*.png")}
    return [as_array(Image.open(by_index[i + 1])) for i in range(len(by_index))]


def imagemagick(icon, work):
    folder = work / "imagemagick"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    (work / "imagemagick.ico").write_bytes(icon)
    subprocess.run(["/usr/bin/convert", work / "imagemagick.ico", f"PNG32:{folder}/%d.png"],
                   check=True)
    return [as_array(Image.open(folder / f"{i}.png")) for i in range(len(directory(icon)))]


def is_png(icon, index):
    return icon[directory(icon)[index][7]:][1:4] == b"PNG"


def gdk_pixbuf(icon, work):
    """None for the PNG images, which gdk-pixbuf's icon loader does not read."""
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf

    images = []
    for i in range(len(directory(icon))):
        if is_png(icon, i):
            images.append(None)
            continue
        path = work / f"gdk-{i}.ico"
        path.write_bytes(single_image_icon(icon, i))
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(str(path))
        assert pixbuf.get_has_alpha() and pixbuf.get_n_channels() == 4, "no alpha"
        width, height, stride = pixbuf.get_width(), pixbuf.get_height(), pixbuf.get_rowstride()
        rows = np.frombuffer(pixbuf.get_pixels(), dtype=np.uint8)
        images.append(np.stack([rows[y * stride:y * stride + width * 4].reshape(width, 4)
                                for y in range(height)]))
    return images


READERS = {"Pillow": pillow, "icotool": icotool, "ImageMagick": imagemagick,
           "gdk-pixbuf": gdk_pixbuf}


def and_mask_faults(icon, index, side):
    """Pixels whose AND bit disagrees with alpha < 128, read from the bitmap's own bytes."""
    _, _, _, _, _, _, size, offset = directory(icon)[index]
    data = icon[offset:offset + size]
    xor_stride, and_stride = side * 4, (side + 31) // 32 * 4
    faults = 0
    for row in range(side):  # bottom row first
        for x in range(side):
            alpha = data[40 + row * xor_stride + x * 4 + 3]
            bit = data[40 + side * xor_stride + row * and_stride + x // 8] >> (7 - x % 8) & 1
            faults += bit != (alpha < 128)
    return faults


def main():
    kestrova, work = sys.argv[1], Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    failures = []
    for name, path in make_masters.write_masters(work / "masters", SIDE).items():
        listing = work / f"{name}.lst"
        listing.write_text(f'"{path}"\n')
        out = work / f"{name}.ico"
        subprocess.run([kestrova, "--sizes", "windows", listing, out], check=True)
        icon = out.read_bytes()
        master = np.asarray(Image.open(path).convert("RGBA"))
        reference = {s: lanczos_reference.resize(master, s, s) for s in SIZES}
        kinds = {}
        shown = {reader: read(icon, work) for reader, read in READERS.items()}
        for index, entry in enumerate(directory(icon)):
            side = shown["Pillow"][index].shape[0]
            if side == SIDE:
                continue  # the master itself, stored as it is
            png = is_png(icon, index)
            kinds[side] = "PNG" if png else "bitmap"
            if not png and and_mask_faults(icon, index, side):
                failures.append(f"{name} {side}: the AND mask is not alpha < 128")
            for reader, images in shown.items():
                if images[index] is None:
                    continue
                mean, largest = lanczos_reference.difference(images[index], reference[side])
                line = f"{name:5} {side:3} {kinds[side]:6} {reader:11} mean {mean:.3f} max {largest:.0f}"
                print(line)
                if mean > MEAN_LIMIT or largest > MAX_LIMIT:
                    failures.append(line)
        if sorted(kinds) != sorted(SIZES) or kinds[256] != "PNG" or \
                any(kinds[s] != "bitmap" for s in SIZES if s < 256):
            failures.append(f"{name}: made images {kinds}")
    if failures:
        sys.exit("made sizes shown unlike the reference:\n  " + "\n  ".join(failures))
    print("every reader shows every made image as the reference does")


if __name__ == "__main__":
    main()
