#!/usr/bin/python3
"""Writes the benchmark inputs: the source sets "typical", "many" and "large" and the PNG bombs,
each with its Kestrova list file and the arguments the comparison tools get.

    make_sets.py OUTDIR [SET...]

Deterministic: the same script writes the same bytes on every machine. A set whose folder was
written by this very script is not written again. Needs only Python's standard library.

For each set OUTDIR/SET/ holds the sources, and OUTDIR/SET.json describes the run:
  list      the Kestrova list file (one quoted path per line, some with a transparency mode)
  sources   every file Kestrova reads, in list order (what `cat` and ImageMagick get)
  icotool   the arguments for `icotool -c`: PNG sources as `--raw=FILE` (stored unchanged, as
            Kestrova stores them); bitmaps, and the images inside .ico sources, as PNG twins with
            the same pixels (icotool reads nothing but PNG), which icotool turns into bitmaps
"""

import hashlib
import json
import random
import struct
import sys
import zlib
from pathlib import Path

# --------------------------------------------------------------------------------------------
# PNG writing


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
IDAT_SIZE = 32768  # a common encoder's IDAT chunk length

# colour type, channels, bit depth
PNG_FORMATS = {
    "rgba8": (6, 4, 8),
    "rgb8": (2, 3, 8),
    "pal8": (3, 1, 8),
    "pal4": (3, 1, 4),
    "gray8": (0, 1, 8),
    "gray1": (0, 1, 1),
    "graya8": (4, 2, 8),
    "rgba16": (6, 4, 16),
}


def png_file(width, height, colour_type, bit_depth, idat, interlaced=False, palette=None,
             trns=None):
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, int(interlaced))
    out = bytearray(PNG_SIGNATURE + chunk(b"IHDR", ihdr))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    for i in range(0, len(idat), IDAT_SIZE):
        out += chunk(b"IDAT", idat[i:i + IDAT_SIZE])
    out += chunk(b"IEND", b"")
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prior, bpp):
    """The row filtered with PNG filter `kind` (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth)."""
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        pred = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
        out[i] = (x - pred) & 0xFF
    return bytes([kind]) + bytes(out)


def pack_samples(samples, bit_depth):
    """One row of samples as stored: packed MSB first below 8 bits, big-endian at 16."""
    if bit_depth == 8:
        return bytes(samples)
    if bit_depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    per_byte = 8 // bit_depth
    out = bytearray((len(samples) + per_byte - 1) // per_byte)
    for i, s in enumerate(samples):
        out[i // per_byte] |= s << (8 - bit_depth - (i % per_byte) * bit_depth)
    return bytes(out)


ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2))


def png_image(width, height, fmt, rgba, interlaced=False):
    """A PNG of the picture rgba(x, y) -> (r, g, b, a) in one of PNG_FORMATS, rows filtered with
    all five filters in turn."""
    colour_type, channels, bit_depth = PNG_FORMATS[fmt]
    palette = trns = None
    if colour_type == 3:
        size = 1 << bit_depth
        palette = [cube_colour(i, size) for i in range(size)]
        trns = bytes([0] + [255] * (size - 1))

    def samples(x, y):
        r, g, b, a = rgba(x, y)
        if colour_type == 6:
            return (r, g, b, a) if bit_depth == 8 else (r * 257, g * 257, b * 257, a * 257)
        if colour_type == 2:
            return (r, g, b)
        if colour_type == 3:
            return (0,) if a < 128 else (nearest_cube(r, g, b, 1 << bit_depth),)
        grey = (r * 77 + g * 150 + b * 29) >> 8
        if colour_type == 4:
            return (grey, a)
        return (grey >> (8 - bit_depth),)

    bpp = max(1, channels * bit_depth // 8)
    passes = ADAM7 if interlaced else ((0, 0, 1, 1),)
    raw = bytearray()
    n = 0
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        prior = None
        for y in range(y0, height, dy):
            if not xs:
                break
            row = pack_samples([s for x in xs for s in samples(x, y)], bit_depth)
            prior = prior or bytes(len(row))
            raw += filter_row(n % 5, row, prior, bpp)
            prior = row
            n += 1
    return png_file(width, height, colour_type, bit_depth, zlib.compress(bytes(raw), 6),
                    interlaced, palette, trns)


# --------------------------------------------------------------------------------------------
# Colours and pictures

# The classic 16-colour table: black at 0, white at 15.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
MAGENTA = (255, 0, 255, 255)


def cube_colour(i, size):
    """Entry i of a table of `size` colours: a colour cube (6 levels for 256 entries, 2 below)."""
    if size == 256:
        if i < 216:
            return (i // 36 * 51, i // 6 % 6 * 51, i % 6 * 51)
        g = (i - 216) * 255 // 39
        return (g, g, g)
    return VGA16[i] if size == 16 else ((0, 0, 0), (255, 255, 255))[i % 2]


def nearest_cube(r, g, b, size):
    if size == 256:
        return (r + 25) // 51 * 36 + (g + 25) // 51 * 6 + (b + 25) // 51
    if size == 16:
        return vga_index(r, g, b)
    return int(r * 77 + g * 150 + b * 29 >= 128 * 256)


def vga_index(r, g, b):
    """A VGA colour close to (r, g, b): bright colours 9-15, dark ones 1-6, greys 0, 7, 8."""
    bits = (r >= 96) | (g >= 96) << 1 | (b >= 96) << 2
    bright = max(r, g, b) >= 192
    if bits == 0:
        return 0
    if bits == 7:
        return 15 if bright else (7 if min(r, g, b) >= 160 else 8)
    dark = {1: 1, 2: 2, 3: 3, 4: 4, 5: 5, 6: 6}[bits]
    light = {1: 9, 2: 10, 3: 11, 4: 12, 5: 13, 6: 14}[bits]
    return light if bright else dark


def picture(size, seed, noise=6, background=(0, 0, 0, 0)):
    """An icon-like picture: a rounded square with a diagonal gradient, a ring and some grain,
    on `background`. Returns rgba(x, y)."""
    rng = random.Random(seed)
    base = [rng.randrange(40, 256) for _ in range(3)]
    tint = [rng.randrange(-120, 120) for _ in range(3)]
    grain = [rng.randrange(-noise, noise + 1) if noise else 0 for _ in range(size * size)]
    c = (size - 1) / 2
    half = size * 0.42
    corner = size * 0.12

    def rgba(x, y):
        dx = max(0.0, abs(x - c) - (half - corner))
        dy = max(0.0, abs(y - c) - (half - corner))
        d = (dx * dx + dy * dy) ** 0.5
        if d > corner:
            return background
        t = (x + y) / (2 * size)
        g = grain[y * size + x]
        r, gr, b = (max(0, min(255, int(base[i] + tint[i] * t + g))) for i in range(3))
        if d > corner * 0.7:
            r, gr, b = r // 2, gr // 2, b // 2
        alpha = 255 if d < corner - 1 else int(255 * (corner - d))
        return (r, gr, b, max(alpha, 1))

    return rgba


# --------------------------------------------------------------------------------------------
# BMP and ICO writing


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def pack_row(values, bits):
    out = bytearray(stride(len(values), bits))
    for x, v in enumerate(values):
        if bits < 8:
            out[x * bits // 8] |= v << (8 - bits - (x * bits) % 8)
        else:
            out[x * bits // 8:x * bits // 8 + bits // 8] = v.to_bytes(bits // 8, "little")
    return out


class Layout:
    """How a bitmap of some depth stores a colour, and which colour a stored value stands for."""

    def __init__(self, bits, masks=None):
        self.bits = bits
        self.masks = masks
        self.palette = [cube_colour(i, 1 << bits) for i in range(1 << bits)] if bits <= 8 else []

    def value(self, r, g, b, a):
        if self.bits <= 8:
            return nearest_cube(r, g, b, 1 << self.bits)
        if self.bits == 16:
            if self.masks:
                return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
            return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3
        if self.bits == 24:
            return b | g << 8 | r << 16
        return b | g << 8 | r << 16 | a << 24

    def colour(self, v):
        if self.bits <= 8:
            return self.palette[v]
        if self.bits == 16:
            if self.masks:
                return ((v >> 11) * 255 // 31, (v >> 5 & 63) * 255 // 63, (v & 31) * 255 // 31)
            return ((v >> 10 & 31) * 255 // 31, (v >> 5 & 31) * 255 // 31, (v & 31) * 255 // 31)
        return (v >> 16 & 255, v >> 8 & 255, v & 255)


def dib(width, height, layout, values, header_height=None):
    """Info header, masks or colour table, and rows (values[y][x], y from the top)."""
    rows = b"".join(pack_row(values[y], layout.bits) for y in reversed(range(height)))
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F) if layout.masks else b""
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in layout.palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, header_height or height, 1, layout.bits,
                       3 if layout.masks else 0, len(rows), 0, 0, len(layout.palette), 0)
    return info + masks + table + rows


def bmp_file(width, height, layout, values):
    body = dib(width, height, layout, values)
    offset = 14 + len(body) - stride(width, layout.bits) * height
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, offset) + body


def sample(rgba, width, height, layout):
    """The stored values of the picture and the RGBA twin of what they show."""
    values = [[layout.value(*rgba(x, y)) for x in range(width)] for y in range(height)]
    twin = [[layout.colour(v) + (255,) for v in row] for row in values]
    return values, twin


def twin_png(width, height, pixels, fmt="rgba8"):
    return png_image(width, height, fmt, lambda x, y: pixels[y][x])


def ico_file(images):
    """An icon file of (width, height, bits, image data) entries."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for w, h, bits, data in images:
        colours = {1: 2, 4: 16}.get(bits, 0)
        out += struct.pack("<BBBBHHII", w & 255, h & 255, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    for *_, data in images:
        out += data
    return bytes(out)


def ico_bitmap_image(size, bits, rgba):
    """One icon image: XOR rows at `bits` and an AND mask from the picture's alpha; and its twin."""
    layout = Layout(bits)
    values, twin = sample(rgba, size, size, layout)
    and_rows = [[int(rgba(x, y)[3] < 128) for x in range(size)] for y in range(size)]
    data = dib(size, size, layout, values, 2 * size)
    data += b"".join(pack_row(and_rows[y], 1) for y in reversed(range(size)))
    for y in range(size):
        for x in range(size):
            if and_rows[y][x]:
                twin[y][x] = (0, 0, 0, 0)
            elif bits == 32:
                twin[y][x] = twin[y][x][:3] + (rgba(x, y)[3],)
    return (size, size, bits, data), twin


# --------------------------------------------------------------------------------------------
# The sets


class SetWriter:
    def __init__(self, root, name):
        self.name = name
        self.folder = root / name
        self.folder.mkdir(parents=True, exist_ok=True)
        (self.folder / "twins").mkdir(exist_ok=True)
        self.lines = []
        self.sources = []
        self.icotool = []

    def write(self, name, data):
        path = self.folder / name
        path.write_bytes(data)
        return path

    def add_png(self, name, data):
        path = self.write(name, data)
        self.lines.append(f'"{path}"')
        self.sources.append(str(path))
        self.icotool.append(f"--raw={path}")

    def add_bitmap(self, name, data, twin_data, fields=""):
        path = self.write(name, data)
        self.lines.append(f'"{path}"{fields}')
        self.sources.append(str(path))
        self.icotool.append(str(self.write(f"twins/{Path(name).stem}.png", twin_data)))

    def add_ico(self, name, data, twins):
        path = self.write(name, data)
        self.lines.append(f'"{path}"')
        self.sources.append(str(path))
        for i, (raw, twin_data) in enumerate(twins):
            twin = self.write(f"twins/{Path(name).stem}-{i}.png", twin_data)
            self.icotool.append(f"--raw={twin}" if raw else str(twin))

    def finish(self, root):
        listing = root / f"{self.name}.lst"
        listing.write_text("\n".join(self.lines) + "\n", encoding="utf-8")
        manifest = {"list": str(listing), "sources": self.sources, "icotool": self.icotool}
        (root / f"{self.name}.json").write_text(json.dumps(manifest, indent=1) + "\n")


def bitmap_source(size, bits, seed, masks=None, stacked=False):
    """A bitmap file of the picture on a magenta key colour (or stacked over its alpha mask) and
    its PNG twin."""
    layout = Layout(bits, masks)
    background = (0, 0, 0, 0) if stacked else MAGENTA
    rgba = picture(size, seed, background=background)
    values, twin = sample(rgba, size, size, layout)
    if stacked:
        mask_layout = Layout(bits, masks)
        white = mask_layout.value(255, 255, 255, 255)
        black = mask_layout.value(0, 0, 0, 0)
        values += [[white if rgba(x, y)[3] >= 128 else black for x in range(size)]
                   for y in range(size)]
        for y in range(size):
            for x in range(size):
                if rgba(x, y)[3] < 128:
                    twin[y][x] = (0, 0, 0, 0)
    else:
        key = layout.colour(layout.value(*MAGENTA))
        twin = [[(0, 0, 0, 0) if p[:3] == key else p for p in row] for row in twin]
    data = bmp_file(size, len(values), layout, values)
    return data, twin_png(size, size, twin)


def make_typical(root):
    s = SetWriter(root, "typical")
    s.add_png("app256.png", png_image(256, 256, "rgba8", picture(256, 1)))
    for bits in (32, 24, 8, 4):
        for size in (16, 24, 32, 48):
            data, twin = bitmap_source(size, bits, size * 100 + bits)
            s.add_bitmap(f"app{size}_{bits}bit.bmp", data, twin)
    s.finish(root)


def make_many(root):
    s = SetWriter(root, "many")
    png_sizes = (16, 20, 24, 32, 40, 48, 64, 96, 128, 256)
    png_formats = tuple(PNG_FORMATS)
    depths = ((1, None), (4, None), (8, None), (16, None), (16, (0xF800, 0x07E0, 0x001F)),
              (24, None), (32, None))
    bmp_sizes = (16, 20, 24, 32, 40, 48, 64)
    n_png = n_bmp = n_ico = 0
    for i in range(200):
        if i % 20 == 19:
            images, twins = [], []
            for j, (size, bits) in enumerate(((16, 32), (32, 32), (48, 8), (32, 4))):
                image, twin = ico_bitmap_image(size, bits, picture(size, 7000 + i * 10 + j))
                images.append(image)
                twins.append((False, twin_png(size, size, twin)))
            png = png_image(64, 64, "rgba8", picture(64, 7000 + i * 10 + 9))
            images.append((64, 64, 32, png))
            twins.append((True, png))
            s.add_ico(f"icon{n_ico:02d}.ico", ico_file(images), twins)
            n_ico += 1
        elif i % 4 == 1:
            size = png_sizes[n_png % len(png_sizes)]
            fmt = png_formats[n_png % len(png_formats)]
            data = png_image(size, size, fmt, picture(size, 5000 + i), interlaced=n_png % 6 == 5)
            s.add_png(f"png{n_png:03d}_{size}_{fmt}.png", data)
            n_png += 1
        else:
            bits, masks = depths[n_bmp % len(depths)]
            size = bmp_sizes[n_bmp // len(depths) % len(bmp_sizes)]
            stacked = n_bmp % 5 == 4
            data, twin = bitmap_source(size, bits, 3000 + i, masks, stacked)
            # Every transparency mode: the key colour by corner or by value, the mask, the alpha.
            fields = ("", ",0,3", ",1,$FF00FF", ",4")[n_bmp % 4] if not stacked else ""
            if stacked and bits in (24, 32):
                fields = ("", ",2")[n_bmp % 2]
            tag = f"{bits}bit" + ("565" if masks else "") + ("_stacked" if stacked else "")
            s.add_bitmap(f"bmp{n_bmp:03d}_{size}_{tag}.bmp", data, twin, fields)
            n_bmp += 1
    s.finish(root)


def noise_png(size, seed):
    """An RGBA PNG of grainy noise that compresses to about 62 %: each colour byte carries five
    random bits, alpha is opaque. Rows name the five filters in turn."""
    stream = hashlib.shake_256(f"kestrova-bench-{seed}".encode()).digest(size * size * 4)
    row_len = size * 4
    z = zlib.compressobj(6)
    idat = []
    for y in range(size):
        level = (y * 224 // size) & 0xE0
        table = bytes(level | (b & 0x1F) for b in range(256))
        row = bytearray(stream[y * row_len:(y + 1) * row_len].translate(table))
        row[3::4] = b"\xff" * size
        idat.append(z.compress(bytes([y % 5]) + row))
    idat.append(z.flush())
    return png_file(size, size, 6, 8, b"".join(idat))


def make_large(root):
    s = SetWriter(root, "large")
    for i in range(20):
        s.add_png(f"noise1024_{i:02d}.png", noise_png(1024, i))
    for i in range(4):
        s.add_png(f"noise4096_{i}.png", noise_png(4096, 100 + i))
    s.finish(root)


def bomb_png(size, colour_type, bit_depth, channels):
    """A valid PNG of size x size zero pixels: every row filter 0 and all samples 0."""
    row = bytes(1 + (size * channels * bit_depth + 7) // 8)
    z = zlib.compressobj(9)
    parts = [z.compress(row * 1000) for _ in range(size // 1000)]
    parts.append(z.compress(row * (size % 1000)))
    parts.append(z.flush())
    return png_file(size, size, colour_type, bit_depth, b"".join(parts))


def make_bomb(root):
    """30000 x 30000 pixels in 0.1 MiB (1-bit grey, 112 MB of rows) and in 3.3 MiB (RGBA,
    3.4 GiB of rows)."""
    s = SetWriter(root, "bomb")
    s.add_png("bomb30000_gray1.png", bomb_png(30000, 0, 1, 1))
    s.finish(root)
    r = SetWriter(root, "bomb-rgba")
    r.add_png("bomb30000_rgba8.png", bomb_png(30000, 6, 8, 4))
    r.finish(root)


SETS = {"typical": make_typical, "many": make_many, "large": make_large, "bomb": make_bomb}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = Path(sys.argv[1]).resolve()
    wanted = sys.argv[2:] or list(SETS)
    version = hashlib.sha256(Path(__file__).read_bytes()).hexdigest()
    for name in wanted:
        stamp = root / name / ".made-by"
        if stamp.exists() and stamp.read_text() == version:
            continue
        print(f"make_sets: writing {name} into {root}", file=sys.stderr)
        SETS[name](root)
        stamp.write_text(version)


if __name__ == "__main__":
    main()
