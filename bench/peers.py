"""The tools that make an icon's sizes from one master image, as bench/quality and the master set
of bench/run run them: Kestrova (--sizes), ImageMagick (-define icon:auto-resize), Pillow
(Image.save with sizes) and icon-gen, an npm package, which set_up() installs into build/peers.

icon-gen takes an SVG file, or a folder of ready-made PNG files of each size, which it does not
resize; a raster master goes in as an SVG file that holds the PNG at its own size, the way to give
it one. It makes only the sizes 16, 24, 32, 48, 64, 128 and 256. sharp, the image library icon-gen
resizes with, is also run on the PNG itself, writing PNG files rather than an icon.
"""

import base64
import shutil
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PEERS = ROOT / "build" / "peers"
ICON_GEN_VERSION = "5.0.0"
ICON_GEN = PEERS / "node_modules" / "icon-gen" / "dist" / "bin" / "index.js"
SHARP = PEERS / "node_modules" / "sharp"
ICON_GEN_SIZES = (16, 24, 32, 48, 64, 128, 256)
CONVERT = "/usr/bin/convert"  # ImageMagick's own, not a wrapper earlier on the PATH
PYTHON = "/usr/bin/python3"  # the Python that Debian's Pillow is for

PILLOW_SCRIPT = ("import sys; from PIL import Image; "
                 "Image.open(sys.argv[1]).save(sys.argv[2], "
                 "sizes=[(int(s), int(s)) for s in sys.argv[3].split(',')])")
SHARP_SCRIPT = ("const [sharpPath, input, prefix, sizes] = process.argv.slice(1);"
                "const sharp = require(sharpPath);"
                "(async () => { for (const s of sizes.split(',').map(Number)) {"
                " await sharp(input).resize(s, s).png().toFile(prefix + s + '.png'); } })()"
                ".catch((e) => { console.error(e); process.exit(1); });")


def set_up(icon_gen=True):
    """Installs the packages the benchmarks use (scripts/bootstrap bench) and, with `icon_gen`,
    icon-gen from the npm registry, once."""
    subprocess.run([ROOT / "scripts" / "bootstrap", "bench"], check=True)
    if icon_gen and not ICON_GEN.exists():
        PEERS.mkdir(parents=True, exist_ok=True)
        subprocess.run(["npm", "install", "--prefix", PEERS, "--no-audit", "--no-fund",
                        "--loglevel=error", f"icon-gen@{ICON_GEN_VERSION}"], check=True)


def svg_holding(png, side, svg):
    """Writes an SVG file that shows the PNG file at its own size."""
    data = base64.b64encode(Path(png).read_bytes()).decode()
    Path(svg).write_text(
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{side}" height="{side}" viewBox="0 0 {side} {side}">'
        f'<image width="{side}" height="{side}" xlink:href="data:image/png;base64,{data}"/></svg>')


def icon_makers(kestrova, master, side, sizes, out):
    """(name, argv, icon) for each tool that makes an icon of `sizes` from the PNG `master`;
    writes what the tools read besides the master (a list file, an SVG file) into `out`."""
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    stem = Path(master).stem
    listing = out / f"{stem}.lst"
    listing.write_text(f'"{Path(master).resolve()}"\n')
    text = ",".join(map(str, sizes))
    makers = [("kestrova", [kestrova, "--sizes", text, listing, out / f"{stem}.kestrova.ico"],
               out / f"{stem}.kestrova.ico")]
    makers.append(("ImageMagick", [CONVERT, master, "-define",
                                   "icon:auto-resize=" + ",".join(map(str, sorted(sizes)[::-1])),
                                   out / f"{stem}.convert.ico"], out / f"{stem}.convert.ico"))
    makers.append(("Pillow", [PYTHON, "-c", PILLOW_SCRIPT, master, out / f"{stem}.pillow.ico",
                              text], out / f"{stem}.pillow.ico"))
    node = shutil.which("node")
    if node and ICON_GEN.exists():
        svg = out / f"{stem}.svg"
        svg_holding(master, side, svg)
        made = [s for s in sizes if s in ICON_GEN_SIZES]
        makers.append(("icon-gen", [node, ICON_GEN, "-i", svg, "-o", out, "--ico", "--ico-name",
                                    f"{stem}.icon-gen", "--ico-sizes", ",".join(map(str, made))],
                       out / f"{stem}.icon-gen.ico"))
    return makers


def sharp_maker(master, sizes, out):
    """(argv, {size: png}) for sharp resizing the master to each size, or None without node."""
    node = shutil.which("node")
    if not node or not SHARP.exists():
        return None
    prefix = Path(out) / f"{Path(master).stem}.sharp-"
    argv = [node, "-e", SHARP_SCRIPT, SHARP, master, prefix, ",".join(map(str, sizes))]
    return argv, {s: Path(f"{prefix}{s}.png") for s in sizes}
