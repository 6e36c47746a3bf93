"""Runs --list, --check and --extract of the kestrova executable on icons and a cursor written by
ImageMagick, Pillow and icotool (those that check_real_world_sources.py compiles) and on the
examples' icon, and holds them against what Pillow and icotool read from the same files:

- --list gives every image with the size and bit depth icotool reports (and a cursor's hotspot),
  and the size Pillow decodes;
- --check finds no error in any of them, and nothing at all in the examples' icon;
- --extract writes one PNG per image, which Pillow decodes to the pixels it decodes from the icon,
  and the PNG files compiled again give an icon whose images Pillow decodes to those pixels too.

Usage: check_icon_tools.py KESTROVA SOURCE_DIR WORK_DIR [RUNNER...]
RUNNER is a command that runs kestrova, such as Wine for a Windows build.
"""

import pathlib
import re
import shutil
import subprocess
import sys

from PIL import Image

from check_real_world_sources import first_difference, ico_frames, icon_sources, run


def kestrova(tool, *args, cwd=None):
    return subprocess.run([*tool, *map(str, args)], cwd=cwd, capture_output=True, text=True)


def listed_images(tool, icon):
    """The rows of --list's image table as dictionaries of its columns."""
    result = kestrova(tool, "--list", icon)
    assert result.returncode == 0, result.stderr
    table = result.stdout.replace("\r", "").split("\n\n")[0].splitlines()
    header = table[0].split()
    return [dict(zip(header, line.split())) for line in table[1:]]


def icotool_listing(icon):
    """icotool's width, height, bit depth and hotspot of every image; None where it refuses the
    file (it takes Pillow's 32-bit images without AND rows for damaged ones)."""
    result = subprocess.run(["icotool", "-l", icon], capture_output=True, text=True)
    if result.returncode or not result.stdout:
        return None
    images = []
    for line in result.stdout.splitlines():
        fields = dict(re.findall(r"--([a-z-]+)=(\d+)", line))
        hotspot = f"{fields['hotspot-x']},{fields['hotspot-y']}" if "hotspot-x" in fields else "-"
        images.append({"size": f"{fields['width']}x{fields['height']}",
                       "bits": fields["bit-depth"], "hotspot": hotspot})
    return images


def visible(image):
    """RGBA with the colour of fully transparent pixels, which no reader shows, set to 0."""
    return Image.frombytes("RGBA", image.size, b"".join(
        bytes(p) if p[3] else bytes(4) for p in image.convert("RGBA").getdata()))


def check_listing(tool, icon):
    problems = []
    listed = listed_images(tool, icon)
    frames = ico_frames(icon.read_bytes())
    sizes = [f"{frame.width}x{frame.height}" for frame in frames]
    if [row["size"] for row in listed] != sizes:
        problems.append(f"--list sizes {[row['size'] for row in listed]}, Pillow's {sizes}")
    icotool = icotool_listing(icon)
    mine = [{key: row[key] for key in ("size", "bits", "hotspot")} for row in listed]
    if icotool is not None and mine != icotool:
        problems.append(f"--list gives {mine}, icotool {icotool}")
    return problems


def check_findings(tool, icon, expect_none=False):
    result = kestrova(tool, "--check", icon)
    lines = result.stdout.replace("\r", "").splitlines()
    findings = lines[1:]
    if result.returncode != 0 or any(line.split()[1] == "error" for line in findings):
        return [f"--check fails ({result.returncode}): {result.stdout}{result.stderr}"]
    if expect_none and findings:
        return [f"--check finds {findings}"]
    return []


def check_extract(tool, work, icon):
    folder = work / f"{icon.name}.extracted"
    folder.mkdir()
    result = kestrova(tool, "--extract", icon, folder)
    if result.returncode:
        return [f"--extract fails: {result.stderr}"]
    files = sorted(folder.iterdir())
    frames = [visible(frame) for frame in ico_frames(icon.read_bytes())]
    if len(files) != len(frames):
        return [f"--extract writes {len(files)} files for {len(frames)} images"]
    problems = [f"{path.name}: {wrong}" for path, frame in zip(files, frames)
                if (wrong := first_difference(frame, visible(Image.open(path))))]

    lines = work / f"{icon.name}.extracted.lst"
    lines.write_text("".join(f'"{path}"\r\n' for path in files), encoding="utf-8-sig")
    again = work / f"{icon.name}.again.ico"
    run(*tool, lines, again)
    problems += [f"image {number} compiled again: {wrong}"
                 for number, (before, after) in enumerate(
                     zip(frames, map(visible, ico_frames(again.read_bytes()))), start=1)
                 if (wrong := first_difference(before, after))]
    return problems


def main():
    tool = sys.argv[4:] + [sys.argv[1]]
    source_dir = pathlib.Path(sys.argv[2])
    work = pathlib.Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    examples = work / "app.ico"
    run(*tool, "examples/app.lst", examples, cwd=source_dir)

    failures = 0
    for icon in [examples] + [work / name for name in icon_sources(work)]:
        problems = (check_listing(tool, icon) + check_findings(tool, icon, icon == examples) +
                    check_extract(tool, work, icon))
        failures += bool(problems)
        print(f"{'FAIL' if problems else 'ok  '} {icon.name}" +
              "".join(f"\n     {problem}" for problem in problems))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
