"""What each transparency mode promises for the sources that make_test_icons writes, and the
comparison of what a reader shows with that promise, over black and over white.

  0 corner    pixels of the corner pixel's colour are transparent
  1 colour    pixels of the given colour are transparent
  2 mask      the lower half of the source is the mask: white is transparent; a 1-bit mask
              is taken by its bits, 1 transparent, whatever colours its table gives them
  3 alpha     the lower half gives the alpha: its green component; an alpha of 0 everywhere
              hides the whole image
  4 original  nothing is transparent

Every other pixel shows its colour: opaque, or at a 32-bit source's own alpha where the pixels
that stay visible have one (a 32-bit source whose 4th bytes are all 0 there has none). A PNG
source shows its own pixels. The source's colours are Pillow's reading of it; its alpha bytes
and 1-bit colour table are read from its bytes.

A reader agrees with the promise when every pixel it shows over black and over white is within
TOLERANCE of the promised pixel laid over the same background. A reader's limit names the cases
it cannot show and why; those are reported as its limit, never passed over in silence.
"""

import collections
import pathlib
import struct

from PIL import Image

TM_CORNER, TM_COLOR, TM_MASK, TM_ALPHA, TM_ORIGINAL = range(5)
BACKGROUNDS = ((0, 0, 0), (255, 255, 255))
# Windows blends a partly transparent pixel after premultiplying its colour: two roundings.
TOLERANCE = 2

Case = collections.namedtuple("Case", "name layout mode_name mode value source icon")
Limit = collections.namedtuple("Limit", "applies reason")


class Refused(Exception):
    """The reader does not decode the image; the message is its own."""


def read_manifest(folder):
    folder = pathlib.Path(folder)
    cases = []
    for line in (folder / "manifest.txt").read_text().splitlines():
        name, layout, mode_name, mode, value = line.split()
        source = folder / (name + (".png" if layout == "png" else ".bmp"))
        cases.append(Case(name, layout, mode_name, int(mode), int(value), source,
                          folder / (name + ".ico")))
    return cases


Written = collections.namedtuple("Written", "bits compression table")


def written_image(icon):
    """The bit count, compression and colour table, as (r, g, b), of the first image of an icon;
    None for PNG data."""
    data = icon.read_bytes()
    offset = struct.unpack_from("<I", data, 6 + 12)[0]
    if data[offset:offset + 4] == b"\x89PNG":
        return None
    bits, compression = struct.unpack_from("<HI", data, offset + 14)
    table = data[offset + 40:offset + 40 + 4 * (1 << bits)] if bits <= 8 else b""
    return Written(bits, compression,
                   [(table[i + 2], table[i + 1], table[i]) for i in range(0, len(table), 4)])


def bmp_header(raw):
    """(pixel offset, width, height, bit count, compression) of a BMP file."""
    offset = struct.unpack_from("<I", raw, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", raw, 18)
    return offset, width, height, bits, compression


def fourth_bytes(raw):
    """The 4th byte of every pixel of an uncompressed 32-bit BMP, rows from the top."""
    offset, width, height, _, _ = bmp_header(raw)
    rows = [raw[offset + 4 * width * r:offset + 4 * width * (r + 1)] for r in range(abs(height))]
    if height > 0:
        rows.reverse()
    return [[row[4 * x + 3] for x in range(width)] for row in rows]


def promise(case):
    """(width, height, pixels, marked): per pixel from the top (r, g, b, a) as the mode promises
    it, and whether the AND mask must mark it transparent."""
    if case.layout == "png":
        with Image.open(case.source) as source:
            rgba = source.convert("RGBA")
        return (*rgba.size, list(rgba.getdata()), [False] * (rgba.size[0] * rgba.size[1]))
    with Image.open(case.source) as source:
        rgb = source.convert("RGB")
    raw = case.source.read_bytes()
    _, _, _, bits, _ = bmp_header(raw)
    # The colour a set bit stands for in a 1-bit source: the second entry of its colour table.
    set_bit = None
    if bits == 1:
        blue, green, red = raw[14 + struct.unpack_from("<I", raw, 14)[0] + 4:][:3]
        set_bit = (red, green, blue)
    width, height = rgb.size
    stacked = case.mode in (TM_MASK, TM_ALPHA)
    if stacked:
        height //= 2
    colour = [[rgb.getpixel((x, y)) for x in range(width)] for y in range(height)]
    lower = [[rgb.getpixel((x, y + height)) for x in range(width)] for y in range(height)] \
        if stacked else None
    if case.mode == TM_CORNER:
        corner = {0: (0, 0), 1: (0, height - 1), 2: (width - 1, 0), 3: (width - 1, height - 1)}
        cx, cy = corner[case.value]
        key = colour[cy][cx]
    elif case.mode == TM_COLOR:
        key = (case.value & 0xFF, (case.value >> 8) & 0xFF, (case.value >> 16) & 0xFF)

    def transparent(x, y):
        if case.mode in (TM_CORNER, TM_COLOR):
            return colour[y][x] == key
        if case.mode == TM_MASK:
            return lower[y][x] == (set_bit or (255, 255, 255))
        return False

    marked = [[transparent(x, y) for x in range(width)] for y in range(height)]
    if case.mode == TM_ALPHA:
        alpha = [[lower[y][x][1] for x in range(width)] for y in range(height)]
        if not any(any(row) for row in alpha):
            marked = [[True] * width for _ in range(height)]
    else:
        alpha = [[255] * width for _ in range(height)]
        if bits == 32:
            own = fourth_bytes(raw)
            if any(own[y][x] for y in range(height) for x in range(width) if not marked[y][x]):
                alpha = own
    pixels = [(*colour[y][x], 0 if marked[y][x] else alpha[y][x])
              for y in range(height) for x in range(width)]
    return width, height, pixels, [m for row in marked for m in row]


def over(pixel, background):
    """An (r, g, b, a) pixel laid over a background colour."""
    *colour, alpha = pixel
    return tuple((c * alpha + b * (255 - alpha) + 127) // 255 for c, b in zip(colour, background))


def shown_over_backgrounds(pixels):
    """What RGBA pixels show over each background."""
    return [[over(p, bg) for p in pixels] for bg in BACKGROUNDS]


def disagreements(case, size, shown):
    """Where `shown` (the reader's pixels over each background, at `size`) differs from the
    promise by more than TOLERANCE: a list of texts, empty when the reader agrees."""
    width, height, pixels, _ = promise(case)
    if size != (width, height):
        return [f"{size[0]}x{size[1]} pixels, not {width}x{height}"]
    wanted = shown_over_backgrounds(pixels)
    problems = []
    for i, pixel in enumerate(pixels):
        got = [drawing[i] for drawing in shown]
        want = [drawing[i] for drawing in wanted]
        if any(max(abs(g - w) for g, w in zip(a, b)) > TOLERANCE for a, b in zip(got, want)):
            problems.append(f"({i % width},{i // width}) shows {got} over black and white, "
                            f"promised {pixel}")
    return problems


class Tally:
    """Per reader, layout and mode: how many images agree, out of how many; and every failure
    and limit met, for the report."""

    def __init__(self):
        self.agreeing = collections.Counter()
        self.total = collections.Counter()
        self.limited = collections.Counter()
        self.failures = []
        self.limits = collections.defaultdict(list)

    def record(self, reader, case, outcome, limits):
        """`outcome` is None when the reader agrees, else its problems (a list of texts).
        A disagreement that one of `limits` names counts as that limit, otherwise as a
        failure; a limit that names a case the reader does show right is a failure too, so
        that no limit is listed that is not seen."""
        key = (reader, case.layout, case.mode_name)
        self.total[key] += 1
        limit = next((limit for limit in limits if limit.applies(case)), None)
        if outcome is None:
            self.agreeing[key] += 1
            if limit:
                self.failures.append(f"{reader} {case.name}: agrees, though listed as a limit "
                                     f"({limit.reason})")
        elif limit:
            self.limited[key] += 1
            self.limits[(reader, limit.reason)].append(case.name)
        else:
            self.failures.append(f"{reader} {case.name}: " + "; ".join(outcome[:4]))

    def report(self, readers, cases):
        layouts = list(dict.fromkeys(case.layout for case in cases))
        modes = list(dict.fromkeys(case.mode_name for case in cases))
        lines = []
        for reader in readers:
            lines.append(f"{reader}: images that show what the mode promises, of all (and how "
                         f"many more it cannot show, a limit of its own)")
            lines.append("  " + f"{'':14}" + "".join(f"{mode:>10}" for mode in modes))
            for layout in layouts:
                cells = []
                for mode in modes:
                    key = (reader, layout, mode)
                    cell = f"{self.agreeing[key]}/{self.total[key]}" if self.total[key] else "-"
                    if self.limited[key]:
                        cell += f" ({self.limited[key]})"
                    cells.append(cell)
                lines.append("  " + f"{layout:14}" + "".join(f"{c:>10}" for c in cells))
        for (reader, reason), names in self.limits.items():
            lines.append(f"limit of {reader}: {reason}: {len(names)} images, such as "
                         f"{', '.join(names[:3])}")
        for failure in self.failures:
            lines.append(f"FAIL {failure}")
        return "\n".join(lines)
