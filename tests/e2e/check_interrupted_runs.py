#!/usr/bin/python3
"""Batch runs that are interrupted or starved, as a busy build machine would: killed with SIGKILL,
SIGTERM, SIGINT or SIGHUP at moments spread over a run that writes a large icon, and run under a
limit of 64 open files with 300 large PNG sources. A killed run leaves the old icon (or, where
there was none, no icon) or the complete new one, and no other file; a starved run succeeds.

    check_interrupted_runs.py KESTROVA
"""

import os
import random
import resource
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path


def png(width, height, seed):
    """An RGBA PNG of noise, which does not compress: its file is about width * height * 4."""
    rng = random.Random(seed)
    rows = b"".join(b"\0" + rng.randbytes(width * 4) for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def write_list(folder, name, sources):
    path = folder / name
    path.write_text("".join(f'"{s}"\n' for s in sources))
    return path


def check_kills(kestrova, folder):
    sources = []
    for i in range(8):
        source = folder / f"big{i}.png"
        source.write_bytes(png(1024, 1024, i))  # 4 MiB each
        sources.append(source)
    listing = write_list(folder, "big.lst", sources)
    target = folder / "out.ico"
    others = sorted(p.name for p in folder.iterdir())

    start = time.perf_counter()
    subprocess.run([kestrova, listing, target], check=True)
    duration = time.perf_counter() - start
    complete = target.read_bytes()

    # An old icon must stay or be replaced whole; where there was none, the icon appears whole
    # or not at all.
    failures = []
    rng = random.Random(1)
    for old in (b"old icon", None):
        for sig in (signal.SIGKILL, signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            for attempt in range(12 if old else 6):
                if old:
                    target.write_bytes(old)
                else:
                    target.unlink(missing_ok=True)
                process = subprocess.Popen([kestrova, listing, target])
                time.sleep(rng.uniform(0, duration))
                process.send_signal(sig)
                process.wait()
                left = sorted(p.name for p in folder.iterdir() if p != target)
                content = target.read_bytes() if target.exists() else None
                if left != others or content not in (old, complete):
                    failures.append(f"{sig.name} #{attempt} (old icon: {old is not None}): files "
                                    f"{left}, icon of {len(content or b'')} bytes, exit "
                                    f"{process.returncode}")
    return failures


def check_descriptor_limit(kestrova, folder):
    sources = []
    for i in range(300):
        source = folder / f"s{i:03}.png"
        source.write_bytes(png(128, 128, 100 + i))  # 64 KiB and more each
        sources.append(source)
    listing = write_list(folder, "many.lst", sources)

    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (64, 64))

    failures = []
    for attempt in range(5):
        result = subprocess.run([kestrova, listing, folder / "many.ico"], preexec_fn=limit,
                                capture_output=True, text=True)
        if result.returncode != 0:
            failures.append(f"descriptor limit 64, run {attempt}: {result.stderr.strip()}")
    return failures


def main():
    kestrova = Path(sys.argv[1]).resolve()
    failures = []
    with tempfile.TemporaryDirectory() as kills, tempfile.TemporaryDirectory() as starved:
        failures += check_kills(kestrova, Path(kills))
        failures += check_descriptor_limit(kestrova, Path(starved))
    for failure in failures[:10]:
        print(failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
