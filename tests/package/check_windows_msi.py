#!/usr/bin/python3
"""Checks the Windows installer that scripts/package-windows built, as a Windows user would meet
it under Wine: installed without questions (msiexec /i /qn), it puts the zip's files into
Program Files\\Kestrova, Kestrova into the Start menu and into the list of installed apps, and
the installed kestrova.com compiles the examples into the icon the Linux program writes;
uninstalled (msiexec /x /qn), it leaves none of them behind.

    check_windows_msi.py INSTALLER ZIP SOURCE_TREE HOST_KESTROVA

WINEPREFIX and a running Wine server come from scripts/test-windows."""

import os
import shutil
import sys
import tempfile
import zipfile
from pathlib import Path

from check_support import check, finish, run

MSI, ZIP, SOURCE, HOST = (Path(arg).resolve() for arg in sys.argv[1:5])
DRIVE_C = Path(os.environ["WINEPREFIX"]) / "drive_c"
INSTALLED = DRIVE_C / "Program Files" / "Kestrova"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


def start_menu_entries():
    """Kestrova's Start-menu entries, for all users or for the user, wherever the prefix keeps
    those folders (their names follow the locale)."""
    return list(DRIVE_C.rglob("Kestrova.lnk"))


def listed_as_installed():
    listing = run(["wine", "reg", "query", UNINSTALL_KEY, "/s"])
    return any(line.split() == ["DisplayName", "REG_SZ", "Kestrova"]
               for line in listing.stdout.decode("utf-8", "replace").splitlines())


def check_installed():
    with zipfile.ZipFile(ZIP) as archive:
        expected = {Path(name).name: archive.read(name) for name in archive.namelist()
                    if not name.endswith("/")}
    installed = {path.name: path.read_bytes() for path in INSTALLED.iterdir()} \
        if INSTALLED.is_dir() else {}
    check(sorted(installed) == sorted(expected),
          f"Program Files\\Kestrova holds {sorted(installed)}, the zip {sorted(expected)}")
    for name in sorted(set(installed) & set(expected)):
        check(installed[name] == expected[name], f"the installed {name} is not the zip's")

    entries = start_menu_entries()
    check(len(entries) == 1, f"Start menu entries: {entries}")
    for entry in entries:
        link = entry.read_bytes().lower()
        check(b"kestrova.exe" in link or "kestrova.exe".encode("utf-16-le") in link,
              f"{entry.name} does not start kestrova.exe")
    check(listed_as_installed(), "Kestrova is not in the list of installed apps")


def check_runs():
    with tempfile.TemporaryDirectory() as scratch:
        work = Path(scratch)
        shutil.copytree(SOURCE / "examples", work / "examples")
        reference = run([str(HOST), "examples/app.lst", "reference.ico"], cwd=work)
        check(reference.returncode == 0, f"the Linux program failed: {reference.stderr!r}")
        batch = run(["wine", str(INSTALLED / "kestrova.com"), "examples/app.lst", "app.ico"],
                    cwd=work)
        check(batch.returncode == 0, f"the installed kestrova.com failed: {batch.stderr!r}")
        if batch.returncode == 0 and reference.returncode == 0:
            check((work / "app.ico").read_bytes() == (work / "reference.ico").read_bytes(),
                  "the installed kestrova.com's icon differs from the Linux program's")


def main():
    # What a run that was stopped half-way may have left installed.
    run(["wine", "msiexec", "/x", str(MSI), "/qn"])

    installing = run(["wine", "msiexec", "/i", str(MSI), "/qn"])
    check(installing.returncode == 0, f"msiexec /i: exit code {installing.returncode}")
    check_installed()
    check_runs()

    removing = run(["wine", "msiexec", "/x", str(MSI), "/qn"])
    check(removing.returncode == 0, f"msiexec /x: exit code {removing.returncode}")
    check(not INSTALLED.exists(), "Program Files\\Kestrova is left after uninstalling")
    check(not start_menu_entries(), "the Start menu entry is left after uninstalling")
    check(not listed_as_installed(), "Kestrova is still listed as installed after uninstalling")
    finish("installer check")


if __name__ == "__main__":
    main()
