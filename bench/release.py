"""The Release build of Kestrova that the benchmarks run."""

import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "release"
KESTROVA = BUILD / "bin" / "kestrova"
INFLATE_FLOOR = BUILD / "bin" / "kestrova_inflate_floor"


def build(micro=False):
    """Builds kestrova and the inflate-floor helper in Release (and the micro-benchmarks with
    `micro`); the batch run never starts the window program, so it is not built."""
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DKESTROVA_BUILD_TESTS=OFF", "-DKESTROVA_BUILD_UI=OFF",
                    "-DKESTROVA_BUILD_BENCH=ON"],
                   check=True, stdout=subprocess.DEVNULL)
    targets = ["kestrova", "kestrova_inflate_floor"] + (["kestrova_bench"] if micro else [])
    subprocess.run(["cmake", "--build", BUILD, "--target", *targets, "--", "-j2"], check=True)
