#!/usr/bin/python3
"""Checks the Windows zip that scripts/package-windows built, as a Windows user would meet it:
its file list, the executables' icon, version information and application manifest, and
kestrova.exe and kestrova.com unpacked into a folder of their own and run under Wine on a copy of
the examples.

    check_windows_zip.py ZIP SOURCE_TREE HOST_KESTROVA APP_ICON

WINEPREFIX and a running Wine server come from scripts/test-windows. The icon each program
writes must be the one the Linux program (HOST_KESTROVA) writes from the same list, and each
program's icon resource must hold every image of Kestrova's own icon (APP_ICON), and its manifest
ask Windows for what the window needs."""

import shutil
import struct
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

from check_support import check, finish, run

ZIP, SOURCE, HOST, APP_ICON = (Path(arg).resolve() for arg in sys.argv[1:5])
VERSION = ZIP.stem.removeprefix("kestrova-").removesuffix("-windows-x64")

REQUIRED = {"kestrova.exe", "kestrova.com", "README.md", "COPYRIGHT.txt"}
# What the Windows build may install besides: programs and the modules they load.
ALLOWED_SUFFIXES = {".exe", ".com", ".dll"}


def icon_sizes(data):
    """The width of each image in an icon's directory (0 stands for 256)."""
    count = struct.unpack_from("<H", data, 4)[0]
    return [data[6 + 16 * i] or 256 for i in range(count)]


def check_file_list(names):
    folder = ZIP.stem
    files = {name for name in names if not name.endswith("/")}
    check(all(name.startswith(folder + "/") for name in files), f"not all in {folder}/: {files}")
    inside = {name[len(folder) + 1:] for name in files}
    check(REQUIRED <= inside, f"missing {sorted(REQUIRED - inside)}")
    extra = {name for name in inside - REQUIRED if Path(name).suffix not in ALLOWED_SUFFIXES}
    check(not extra, f"unexpected files {sorted(extra)}")


def check_icon_resource(exe, work):
    extracted = work / "resource.ico"
    result = run(["wrestool", "-x", "--type=group_icon", "-o", str(extracted), str(exe)])
    check(result.returncode == 0 and extracted.exists(), f"no icon resource: {result.stderr}")
    if extracted.exists():
        expected = icon_sizes(APP_ICON.read_bytes())
        check(icon_sizes(extracted.read_bytes()) == expected,
              f"icon resource sizes {icon_sizes(extracted.read_bytes())}, expected {expected}")


def version_strings(data):
    """The string tables of a VS_VERSIONINFO resource: {language and code page: {key: value}}.
    Each node is its length, its value's length, its type, its UTF-16 key, then (each on a
    4-byte boundary) its value and its children."""
    def node(offset):
        length, value_length, kind = struct.unpack_from("<HHH", data, offset)
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        # A text value's length counts UTF-16 units; a binary one's, bytes.
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = data[value_start:value_start + value_bytes]
        children = []
        child = (value_start + value_bytes + 3) & ~3
        while child < offset + length:
            children.append(node(child))
            child = (child + children[-1][3] + 3) & ~3
        return key, value, children, length

    _, _, children, _ = node(0)
    tables = {}
    for key, _, blocks, _ in children:
        if key == "StringFileInfo":
            for language, _, strings, _ in blocks:
                tables[language] = {name: value.decode("utf-16-le").rstrip("\0")
                                    for name, value, _, _ in strings}
    return tables


def check_version_resource(exe, work):
    extracted = work / "version.bin"
    result = run(["wrestool", "-x", "--raw", "--type=version", "-o", str(extracted), str(exe)])
    check(result.returncode == 0 and extracted.exists(), f"no version resource: {result.stderr}")
    if not extracted.exists():
        return
    tables = version_strings(extracted.read_bytes())
    expected = {"041104B0": "Kestrova アイコン作成ツール", "040904B0": "Kestrova icon compiler"}
    check(sorted(tables) == sorted(expected), f"{exe.name}: string tables {sorted(tables)}")
    for language, description in expected.items():
        strings = tables.get(language, {})
        check(strings.get("ProductName") == "Kestrova" and
              strings.get("ProductVersion") == VERSION and
              strings.get("FileVersion") == VERSION and
              strings.get("OriginalFilename") == exe.name and
              strings.get("FileDescription", "").startswith(description) and
              "2027" in strings.get("LegalCopyright", ""),
              f"{exe.name}, table {language}: {strings}")


def check_manifest_resource(exe, work):
    """The manifest Windows reads as the program starts (RT_MANIFEST 1): well formed, and asking
    for common controls 6, display scaling per monitor (v2, with the older forms for systems that
    lack it), long paths, and naming Windows 10 among the systems it supports."""
    extracted = work / "manifest.xml"
    result = run(["wrestool", "-x", "--raw", "--type=24", "--name=1", "-o", str(extracted),
                  str(exe)])
    check(result.returncode == 0 and extracted.exists(), f"no manifest resource: {result.stderr}")
    if not extracted.exists():
        return
    root = ElementTree.fromstring(extracted.read_bytes())
    found = {element.tag.split("}")[-1]: element for element in root.iter()}
    identities = [element.attrib for element in root.iter()
                  if element.tag.endswith("assemblyIdentity")]
    check(any(identity.get("name") == "Microsoft.Windows.Common-Controls" and
              identity.get("version") == "6.0.0.0" for identity in identities),
          f"{exe.name}: no common controls 6 in {identities}")
    settings = {tag: (found[tag].text or "").strip() for tag in
                ("dpiAware", "dpiAwareness", "longPathAware") if tag in found}
    check(settings == {"dpiAware": "true/pm", "dpiAwareness": "PerMonitorV2, PerMonitor",
                       "longPathAware": "true"}, f"{exe.name}: settings {settings}")
    systems = {element.get("Id") for element in root.iter() if element.tag.endswith("supportedOS")}
    check("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" in systems, f"{exe.name}: supported {systems}")
    extracted.unlink()


def check_runs(programs, work):
    shutil.copytree(SOURCE / "examples", work / "examples")
    reference = run([str(HOST), "examples/app.lst", "reference.ico"], cwd=work)
    check(reference.returncode == 0, f"the Linux program failed: {reference.stderr!r}")
    for program in programs:
        batch = run(["wine", str(program), "examples/app.lst", "app.ico"], cwd=work)
        check(batch.returncode == 0, f"{program.name} failed: {batch.stderr!r}")
        if batch.returncode == 0 and reference.returncode == 0:
            check((work / "app.ico").read_bytes() == (work / "reference.ico").read_bytes(),
                  f"{program.name}'s icon differs from the Linux program's")
        (work / "app.ico").unlink(missing_ok=True)
    helped = run(["wine", str(programs[-1]), "--help"], cwd=work)
    # Windows has no manual pages: the usage sends the reader to the README beside the programs.
    check(helped.returncode == 0 and b"LISTFILE" in helped.stdout and
          b"README.md" in helped.stdout and b"man kestrova" not in helped.stdout,
          f"--help: {helped.stdout!r}")


def main():
    with zipfile.ZipFile(ZIP) as archive, tempfile.TemporaryDirectory() as scratch:
        check_file_list(archive.namelist())
        work = Path(scratch)
        archive.extractall(work / "unpacked")
        folder = work / "unpacked" / ZIP.stem
        programs = [folder / "kestrova.exe", folder / "kestrova.com"]
        for program in programs:
            check_icon_resource(program, work)
            check_version_resource(program, work)
            check_manifest_resource(program, work)
        check_runs(programs, work)
    finish("zip check")


if __name__ == "__main__":
    main()
