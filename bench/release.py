"""The Release build of Kestrova that the benchmarks run."""

import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "release"
KESTROVA = BUILD / "bin" / "kestrova"


def build(micro=False):
    """Builds kestrova in Release (and the micro-benchmarks with `micro`); the batch run never
    starts the window program, so it is not built."""
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DKESTROVA_BUILD_TESTS=OFF", "-DKESTROVA_BUILD_UI=OFF",
                    f"-DKESTROVA_BUILD_BENCH={'ON' if micro else 'OFF'}"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "--", "-j2"], check=True)
