#!/usr/bin/python3
"""The icon of a list does not depend on how many cores the run may use: the benchmark's typical
and many sets, and a smaller set of the large set's shape (noisy RGBA PNG files, a few of them
far larger than the rest, all left in place and written ahead), are compiled pinned to one core
(every source read on the run's own thread), to two and to every core the test may use (a thread
per core), and the icons compared byte for byte. The runs are pinned as `taskset` pins them.

    check_any_core_count.py KESTROVA MAKE_SETS WORKDIR
"""

import importlib.machinery
import importlib.util
import json
import os
import subprocess
import sys
from pathlib import Path


def load_make_sets(path):
    loader = importlib.machinery.SourceFileLoader("make_sets", str(path))
    module_description = importlib.util.spec_from_loader("make_sets", loader)
    module = importlib.util.module_from_spec(module_description)
    loader.exec_module(module)
    return module


def large_shaped_list(make_sets, folder):
    """20 small and 4 large noisy RGBA PNG files, as in the large set but a twentieth its size."""
    folder.mkdir(parents=True, exist_ok=True)
    lines = []
    for i, size in enumerate([256] * 20 + [1024] * 4):
        source = folder / f"noise{size}_{i:02d}.png"
        if not source.exists():
            source.write_bytes(make_sets.noise_png(size, 500 + i))
        lines.append(f'"{source}"')
    listing = folder.parent / "large-shaped.lst"
    listing.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return listing


def compile_pinned(kestrova, listing, cpus, output):
    os.sched_setaffinity(0, cpus)  # inherited by the run, as taskset passes it on
    try:
        subprocess.run([kestrova, listing, output], check=True)
    finally:
        os.sched_setaffinity(0, ALL_CPUS)
    return output.read_bytes()


ALL_CPUS = sorted(os.sched_getaffinity(0))


def main():
    kestrova, make_sets_path, work = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    work.mkdir(parents=True, exist_ok=True)
    subprocess.run([sys.executable, make_sets_path, work, "typical", "many"], check=True)
    lists = {name: Path(json.loads((work / f"{name}.json").read_text())["list"])
             for name in ("typical", "many")}
    lists["large-shaped"] = large_shaped_list(load_make_sets(make_sets_path), work / "large-shaped")

    core_sets = {1: ALL_CPUS[:1], 2: ALL_CPUS[:2], len(ALL_CPUS): ALL_CPUS}
    failures = []
    for name, listing in lists.items():
        icons = {cores: compile_pinned(kestrova, listing, cpus, work / f"{name}-{cores}.ico")
                 for cores, cpus in core_sets.items()}
        one = icons[1]
        if len(one) < 1000:
            failures.append(f"{name}: an icon of only {len(one)} bytes")
        for cores, icon in icons.items():
            if icon != one:
                failures.append(f"{name}: the icon written on {cores} cores differs from the one "
                                f"written on one core")
        print(f"{name}: {len(one)} bytes on {', '.join(map(str, icons))} cores")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
