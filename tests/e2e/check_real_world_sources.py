"""Builds sources with the tools people make them with (ImageMagick's BMP2, BMP3 and BMP4
writers and its icon writer, Pillow's BMP and icon writers, icotool), compiles them with the
kestrova executable and compares what Pillow decodes from Kestrova's icon with what it decodes
from the sources, every pixel, transparent ones included; icotool must extract the same pixels
from the icons as from the icon sources.

Bitmaps are compiled in mode 4 (the image as it is), so every image of the icon must show the
source's colours. Icons and cursors are compiled in their default modes, in which every image
must look as it did. Some sources are tools' files changed by hand the way other writers make
them: rows behind a gap, an OS/2 colour table shorter than 2^bits.

Usage: check_real_world_sources.py KESTROVA WORK_DIR [RUNNER...]
RUNNER is a command that runs kestrova, such as Wine for a Windows build.
"""

import io
import pathlib
import shutil
import struct
import subprocess
import sys
import warnings

from PIL import IcoImagePlugin, Image

CONVERT = "/usr/bin/convert"  # ImageMagick itself, whatever else is called convert on the PATH
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def run(*args, cwd=None):
    result = subprocess.run([str(a) for a in args], cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, args))} failed: {result.stderr.strip()}")
    return result.stdout


# ---- Pictures ----------------------------------------------------------------------------------

def picture(width, height):
    """Colours that change from pixel to pixel, opaque inside, fading out towards the edges."""
    image = Image.new("RGBA", (width, height))
    for y in range(height):
        for x in range(width):
            edge = min(x, y, width - 1 - x, height - 1 - y)
            image.putpixel((x, y), ((x * 37) % 256, (y * 59) % 256, (x * y * 7) % 256,
                                    min(255, edge * 64)))
    return image


def few_colours(image, colours):
    """The picture in at most `colours` colours, each pixel opaque or transparent."""
    out = image.convert("RGB").quantize(colours - 1).convert("RGBA")
    out.putalpha(image.getchannel("A").point(lambda a: 255 if a >= 128 else 0))
    return out


def png(image, path):
    image.save(path)
    return path


# ---- Sources -----------------------------------------------------------------------------------

def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def with_file_header(body, pixel_offset):
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, pixel_offset) + body


def with_gap(bmp, gap):
    """The rows moved `gap` bytes further back, as writers that align them do."""
    offset = u32(bmp, 10)
    return with_file_header(bmp[14:offset] + bytes(range(gap)) + bmp[offset:], offset + gap)


def with_short_os2_table(bmp, entries):
    """An OS/2 bitmap whose colour table holds only the entries that its pixels use."""
    assert u32(bmp, 14) == 12, "not an OS/2 bitmap"
    table_end = 14 + 12 + 3 * entries
    return with_file_header(bmp[14:table_end] + bmp[u32(bmp, 10):], table_end)


def bitmap_sources(work):
    """Writes the bitmap sources into `work`; returns their names."""
    soft = png(picture(37, 23), work / "soft.png")
    opaque = Image.open(soft).convert("RGB")
    rgb = png(opaque, work / "rgb.png")
    pal16 = png(opaque.quantize(16), work / "pal16.png")
    pal20 = png(opaque.quantize(20), work / "pal20.png")
    pal200 = png(opaque.quantize(200), work / "pal200.png")
    mono = png(opaque.convert("1"), work / "mono.png")
    names = []

    def magick(source, writer, name, *options):
        run(CONVERT, source, *options, f"{writer}:{work / name}")
        names.append(name)

    # BMP2 writes OS/2 (12-byte) headers, BMP3 40-byte ones, BMP (BMP4) V4 and V5 headers; 8-bit
    # images come out run-length encoded from the latter two.
    for writer in ("BMP2", "BMP3", "BMP"):
        for source in (rgb, pal16, pal200, mono):
            magick(source, writer, f"magick_{writer.lower()}_{source.stem}.bmp")
    # 32-bit BI_BITFIELDS V5 with an alpha mask, as Windows, GIMP and Paint.NET write it too, and
    # 16-bit bit fields.
    magick(soft, "BMP", "magick_bmp_argb32.bmp")
    for subtype, source in (("RGB555", rgb), ("RGB565", rgb), ("ARGB1555", soft)):
        magick(source, "BMP", f"magick_bmp_{subtype.lower()}.bmp", "-define",
               f"bmp:subtype={subtype}")

    # 40-byte headers; RGBA becomes 32-bit BI_RGB with the alpha in the 4th byte.
    for mode, source in (("1", mono), ("L", rgb), ("P", pal20), ("RGB", rgb), ("RGBA", soft)):
        name = f"pillow_{mode.lower()}.bmp"
        Image.open(source).convert(mode).save(work / name)
        names.append(name)

    for source, gap in (("magick_bmp3_rgb.bmp", 22), ("magick_bmp3_pal16.bmp", 6),
                        ("magick_bmp_argb32.bmp", 100), ("pillow_rgb.bmp", 2)):
        name = "gap_" + source
        (work / name).write_bytes(with_gap((work / source).read_bytes(), gap))
        names.append(name)
    run(CONVERT, pal20, f"BMP2:{work / 'os2_pal20.bmp'}")
    (work / "os2_short_table.bmp").write_bytes(
        with_short_os2_table((work / "os2_pal20.bmp").read_bytes(), 20))
    names.append("os2_short_table.bmp")
    return names


def icon_sources(work):
    """Writes the icon and cursor sources into `work`; returns their names."""
    art = {size: png(picture(size, size), work / f"art{size}.png") for size in (16, 24, 32, 48, 64,
                                                                                 256)}
    mono = png(few_colours(picture(16, 16), 2), work / "mono16.png")
    art16 = png(few_colours(picture(16, 16), 16), work / "few16.png")
    art24 = png(few_colours(picture(24, 24), 256), work / "few24.png")
    tall = png(picture(32, 48), work / "tall.png")
    wide = png(few_colours(picture(24, 16), 256), work / "wide.png")

    sizes = [(16, 16), (32, 32), (48, 48)]
    Image.open(art[48]).save(work / "pillow_png.ico", sizes=sizes)
    # 32-bit bitmaps whose data end with the XOR rows: no AND rows.
    Image.open(art[48]).save(work / "pillow_bmp.ico", sizes=sizes, bitmap_format="bmp")
    run("icotool", "-c", "-o", work / "icotool.ico", "-b", "1", mono, "-b", "4", art16, "-b", "8",
        art24, "-b", "24", art[32], "-b", "32", art[32], "-b", "32", art[48], "-r", art[64])
    # Cursors taller and wider than square, with a hotspot where icons keep planes and bit count.
    run("icotool", "-c", "--cursor", "-X", "3", "-Y", "5", "-o", work / "icotool.cur", "-b", "32",
        tall, "-b", "8", wide, "-r", tall)
    # 32-bit bitmaps with soft alpha; the 256-pixel image is a PNG.
    run(CONVERT, art[256], "-define", "icon:auto-resize=256,48,32,16", work / "magick.ico")
    return ["pillow_png.ico", "pillow_bmp.ico", "icotool.ico", "icotool.cur", "magick.ico"]


# ---- Reading back ------------------------------------------------------------------------------

def ico_frames(data):
    """Pillow's decoding of every image, in directory order. Pillow reads cursors as icons only,
    and takes a cursor's hotspot for the bit count: the copy it reads has the icon type and, for
    bitmap images, their own bit count there."""
    data = bytearray(data)
    data[2:4] = b"\x01\x00"
    (count,) = struct.unpack_from("<H", data, 4)
    offsets = []
    for i in range(count):
        entry = 6 + 16 * i
        (offset,) = struct.unpack_from("<I", data, entry + 12)
        if not data[offset:offset + 8] == PNG_SIGNATURE:
            data[entry + 6:entry + 8] = data[offset + 14:offset + 16]
        offsets.append(offset)
    icon = IcoImagePlugin.IcoFile(io.BytesIO(bytes(data)))
    by_offset = {entry["offset"]: index for index, entry in enumerate(icon.entry)}
    with warnings.catch_warnings():
        # Sizes from 256 up are 0 in the directory, which Pillow reads as 256.
        warnings.filterwarnings("ignore", "Image was not the expected size")
        return [icon.frame(by_offset[offset]).convert("RGBA") for offset in offsets]


def icotool_images(icon, folder):
    """icotool's extraction of every image, in directory order; None where icotool refuses the
    file (it takes Pillow's 32-bit images without AND rows for damaged ones)."""
    folder.mkdir()
    if subprocess.run(["icotool", "-x", "-o", folder, icon], capture_output=True).returncode:
        return None
    index = lambda path: int(path.stem.split("_")[-2])
    return [Image.open(p).convert("RGBA") for p in sorted(folder.iterdir(), key=index)]


def first_difference(before, after):
    if before.size != after.size:
        return f"size {after.size}, not {before.size}"
    for i, (old, new) in enumerate(zip(before.getdata(), after.getdata())):
        if old != new:
            return f"pixel ({i % before.width},{i // before.width}) is {new}, not {old}"
    return None


def compile_source(tool, work, line):
    """Kestrova's icon of the list line's source, made by the batch run; each source on its own,
    so that one that fails says so and the others are still checked."""
    name = line.split(",")[0]
    (work / f"{name}.lst").write_text(line + "\r\n", encoding="ascii")
    run(*tool, f"{name}.lst", f"{name}.out.ico", cwd=work)
    return work / f"{name}.out.ico"


def check_bitmap(tool, work, name):
    icon = compile_source(tool, work, f"{name}, 4")
    (frame,) = ico_frames(icon.read_bytes())
    source = Image.open(work / name)
    # Pillow gives 32-bit BI_RGB files no alpha; their 4th bytes become the icon's alpha.
    channels = "RGBA" if source.mode == "RGBA" else "RGB"
    return [first_difference(source.convert(channels), frame.convert(channels))]


def check_icon(tool, work, name):
    icon = compile_source(tool, work, name)
    differences = []
    for reader, read in (("Pillow", lambda path, _: ico_frames(path.read_bytes())),
                         ("icotool", icotool_images)):
        before = read(work / name, work / f"{name}.x")
        after = read(icon, work / f"{name}.out.x")
        if before is None:
            continue
        if after is None or len(after) != len(before):
            differences.append(f"{reader} reads {'no' if after is None else len(after)} images, "
                               f"not {len(before)}")
            continue
        differences += [f"image {number}, read by {reader}: {wrong}" if wrong else None
                        for number, wrong in enumerate(map(first_difference, before, after),
                                                       start=1)]
    return differences


def main():
    tool = sys.argv[3:] + [sys.argv[1]]
    work = pathlib.Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    failures = 0
    for sources, check in ((bitmap_sources, check_bitmap), (icon_sources, check_icon)):
        for name in sources(work):
            try:
                differences = [d for d in check(tool, work, name) if d]
            except AssertionError as error:
                differences = [str(error)]
            failures += bool(differences)
            print(f"{'FAIL' if differences else 'ok  '} {name}" +
                  "".join(f"\n     {d}" for d in differences))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
