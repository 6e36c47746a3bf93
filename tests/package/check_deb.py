#!/usr/bin/python3
"""Checks the Debian package that scripts/package-deb built, as a user of it would meet it:
its file list and fields, its desktop entry, AppStream entry and manual page, the debugging
symbols beside it, and the installed program, unpacked into a scratch root (dpkg -x) and run from
a folder of its own on a copy of the examples.

    check_deb.py PACKAGE.deb SOURCE_TREE REFERENCE_KESTROVA

The icon the installed program writes must be the one the build tree's program writes, and no
installed file may name the source tree, so that nothing is found there."""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from check_support import check, finish
from check_support import run as run_bytes

DEB, SOURCE, REFERENCE = (Path(arg).resolve() for arg in sys.argv[1:4])

EXPECTED_FILES = {
    "usr/bin/kestrova",
    "usr/libexec/kestrova/kestrova_window",
    "usr/share/applications/kestrova.desktop",
    "usr/share/metainfo/kestrova.metainfo.xml",
    *(f"usr/share/icons/hicolor/{s}x{s}/apps/kestrova.png" for s in (16, 24, 32, 48, 256)),
    "usr/share/man/man1/kestrova.1.gz",
    "usr/share/doc/kestrova/README.md",
    "usr/share/doc/kestrova/copyright",
    "usr/share/doc/kestrova/changelog.gz",
    "usr/share/lintian/overrides/kestrova",
}


def run(args, **kwargs):
    return run_bytes(args, text=True, **kwargs)


def check_fields():
    depends = run(["dpkg-deb", "-f", str(DEB), "Depends"]).stdout
    # The window program's Qt, found by dpkg-shlibdeps; the batch executable's C library.
    for package in ("libc6", "libqt6widgets6", "libqt6gui6", "libqt6core6"):
        check(package in depends, f"Depends lacks {package}: {depends!r}")
    check("zlib" not in depends and "libspng" not in depends,
          f"Depends names a library that is compiled in: {depends!r}")


def check_file_list():
    listing = run(["dpkg-deb", "-c", str(DEB)]).stdout.splitlines()
    files = {line.split()[-1].lstrip("./") for line in listing if not line.startswith("d")}
    check(files == EXPECTED_FILES,
          f"file list differs: missing {sorted(EXPECTED_FILES - files)}, "
          f"unexpected {sorted(files - EXPECTED_FILES)}")
    for line in listing:
        check(line.split()[1] == "root/root", f"not owned by root: {line}")


def check_debug_symbols(root):
    """Each program's debugging information is in the dbgsym package, under its build ID."""
    dbgsym = DEB.with_name(DEB.name.replace("kestrova_", "kestrova-dbgsym_", 1))
    check(dbgsym.exists(), f"no {dbgsym.name} beside the package")
    if not dbgsym.exists():
        return
    listing = run(["dpkg-deb", "-c", str(dbgsym)]).stdout
    for program in ("usr/bin/kestrova", "usr/libexec/kestrova/kestrova_window"):
        notes = run(["readelf", "-n", str(root / program)]).stdout
        build_id = next((line.split()[-1] for line in notes.splitlines()
                         if "Build ID:" in line), "")
        debug_file = f"usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug"
        check(build_id and debug_file in listing, f"{program}: no {debug_file} in {dbgsym.name}")


def check_metainfo(usr):
    metainfo = usr / "share/metainfo/kestrova.metainfo.xml"
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo)])
    check(result.returncode == 0, f"AppStream entry not valid: {result.stdout}")
    component = ElementTree.parse(metainfo).getroot()
    version = run(["dpkg-deb", "-f", str(DEB), "Version"]).stdout.strip()
    release = component.find("releases/release")
    check(release is not None and release.get("version") == version,
          f"the newest AppStream release is not the package's version {version}")
    check(component.findtext("launchable") == "kestrova.desktop", "launchable")


def check_installed(root):
    usr = root / "usr"
    # Every installed file, the programs included, is free of the source tree's path.
    for path in usr.rglob("*"):
        if path.is_file():
            check(str(SOURCE).encode() not in path.read_bytes(), f"{path} names the source tree")
    check(run(["desktop-file-validate", str(usr / "share/applications/kestrova.desktop")])
          .returncode == 0, "desktop entry not valid")
    check_metainfo(usr)
    man = run(["man", "--warnings", "-E", "UTF-8", "-l", str(usr / "share/man/man1/kestrova.1.gz")],
              env={**os.environ, "MANWIDTH": "80", "LC_ALL": "C.UTF-8"})
    check(man.returncode == 0 and "LIST FILES" in man.stdout and not man.stderr,
          f"manual page: {man.stderr}")
    for size in (16, 24, 32, 48, 256):
        png = (usr / f"share/icons/hicolor/{size}x{size}/apps/kestrova.png").read_bytes()
        width = int.from_bytes(png[16:20], "big")
        check(png[:8] == b"\x89PNG\r\n\x1a\n" and width == size, f"{size} px icon: width {width}")


def check_runs(root):
    kestrova = root / "usr/bin/kestrova"
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        shutil.copytree(SOURCE / "examples", work / "examples")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY",
                                                                 "QT_QPA_PLATFORM")}
        batch = run([str(kestrova), "examples/app.lst", "app.ico"], cwd=work, env=env)
        check(batch.returncode == 0, f"batch run failed: {batch.stderr}")
        expected = run([str(REFERENCE), "examples/app.lst", "reference.ico"], cwd=work, env=env)
        check(expected.returncode == 0 and
              (work / "app.ico").read_bytes() == (work / "reference.ico").read_bytes(),
              "the installed program's icon differs from the build tree's")
        helped = run([str(kestrova), "--help"], cwd=work, env=env)
        check(helped.returncode == 0 and "man kestrova" in helped.stdout, "--help")
        # Without a display the window program itself answers: the launcher found it in the
        # installed helper folder.
        window = run([str(kestrova)], cwd=work, env=env)
        check(window.returncode == 1 and
              window.stderr == "kestrova: no display is available to show the window\n",
              f"window program not reached: {window.stderr!r}")


def main():
    check_fields()
    check_file_list()
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch)
        subprocess.run(["dpkg", "-x", str(DEB), str(root)], check=True)
        check_installed(root)
        check_debug_symbols(root)
        check_runs(root)
    finish("package check")


if __name__ == "__main__":
    main()
