"""Compiles the bundled examples with the kestrova executable and reads the icon back with
readers that no one here wrote: Pillow and, where installed, icoutils' icotool. Every image must
decode at its size, transparent in the corner and opaque in the middle of the disc."""

import shutil
import subprocess
import sys
import tempfile
import warnings
from pathlib import Path

from PIL import Image

binary, source_dir = sys.argv[1], Path(sys.argv[2])
expected_sizes = [256, 64, 48, 32, 24, 16, 16]

with tempfile.TemporaryDirectory() as tmp:
    icon = Path(tmp) / "app.ico"
    subprocess.run([binary, "examples/app.lst", str(icon)], cwd=source_dir, check=True)

    warnings.simplefilter("ignore")  # Pillow warns about PNG images whose size bytes are 0
    ico = Image.open(icon).ico
    assert len(ico.entry) == len(expected_sizes), len(ico.entry)
    for index, size in enumerate(expected_sizes):
        frame = ico.frame(index).convert("RGBA")
        assert frame.size == (size, size), (index, frame.size)
        corner, middle = frame.getpixel((0, 0)), frame.getpixel((size // 2, size // 2))
        assert corner[3] == 0, (index, "corner not transparent", corner)
        assert middle[3] == 255, (index, "middle not opaque", middle)

    if shutil.which("icotool"):
        listing = subprocess.run(["icotool", "-l", str(icon)], check=True, capture_output=True,
                                 text=True).stdout
        assert listing.count("--icon") == len(expected_sizes), listing
        subprocess.run(["icotool", "-x", "-o", tmp, str(icon)], check=True)

print("examples icon read back by independent readers")
