#!/usr/bin/python3
"""Writes the master images that icon sizes are made from in the quality benchmark
(bench/quality): square RGBA PNG files with what makes resizing hard for icons, namely soft
(anti-aliased and blurred) edges against transparency, 1-pixel lines, hard edges that ring, and
saturated colours next to each other. Deterministic; numpy and Pillow.

    bench/make_masters.py FOLDER [--side 1024]

Also imported by the tests, which draw the same masters at a smaller side.
"""

import argparse
from pathlib import Path

import numpy as np
from PIL import Image


def _grid(side):
    y, x = np.mgrid[0:side, 0:side].astype(np.float64) + 0.5
    return x / side, y / side


def _coverage(distance, side, width=1.5):
    """Coverage of a shape from its signed distance (negative inside, in units of the side),
    with an anti-aliased edge `width` pixels wide."""
    return np.clip(0.5 - distance * side / width, 0.0, 1.0)


def _over(image, colour, coverage):
    """Paints `colour` (r, g, b, a 0-1) with `coverage` over a premultiplied float image."""
    r, g, b, a = colour
    alpha = coverage * a
    for i, value in enumerate((r, g, b)):
        image[..., i] = value * alpha + image[..., i] * (1 - alpha)
    image[..., 3] = alpha + image[..., 3] * (1 - alpha)


def _hairlines(image, side, colour, spacing, vertical=True, horizontal=True, within=None):
    """Exact 1-pixel lines every `spacing` pixels, where `within` (a coverage mask) allows."""
    mask = np.zeros((side, side))
    if vertical:
        mask[:, spacing // 2::spacing] = 1
    if horizontal:
        mask[spacing // 2::spacing, :] = 1
    if within is not None:
        mask *= within > 0.5
    _over(image, colour, mask)


def _rounded_square(x, y, centre, half, radius):
    qx = np.abs(x - centre) - (half - radius)
    qy = np.abs(y - centre) - (half - radius)
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return outside + np.minimum(np.maximum(qx, qy), 0) - radius


def app_icon(side):
    """A rounded square with a gradient, a blurred drop shadow, a disc with a 1-pixel ring and
    a hairline grid."""
    x, y = _grid(side)
    image = np.zeros((side, side, 4))
    shadow = _rounded_square(x, y - 0.02, 0.5, 0.42, 0.1)
    _over(image, (0, 0, 0, 0.45), np.clip(0.5 - shadow / 0.04, 0, 1))
    body = _coverage(_rounded_square(x, y, 0.5, 0.4, 0.1), side)
    top, bottom = np.array([0.15, 0.45, 0.95]), np.array([0.55, 0.1, 0.7])
    mix = np.clip((y - 0.1) / 0.8, 0, 1)[..., None]
    fill = top * (1 - mix) + bottom * mix
    for i in range(3):
        image[..., i] = fill[..., i] * body + image[..., i] * (1 - body)
    image[..., 3] = body + image[..., 3] * (1 - body)
    _hairlines(image, side, (1, 1, 1, 0.5), max(side // 32, 4), within=body)
    disc = np.hypot(x - 0.5, y - 0.5)
    _over(image, (1, 1, 1, 1), _coverage(disc - 0.22, side))
    ring = np.abs(disc - 0.17) - 0.5 / side
    _over(image, (0.1, 0.1, 0.1, 1), _coverage(ring, side, 1.0))
    return image


def line_art(side):
    """Saturated 1-pixel lines, hard-edged squares that ring under sharp filters, and
    anti-aliased diagonals, on transparency."""
    x, y = _grid(side)
    image = np.zeros((side, side, 4))
    colours = [(1, 0, 0, 1), (0, 0.8, 0, 1), (0, 0, 1, 1), (0, 0, 0, 1), (1, 1, 1, 1)]
    step = max(side // 64, 3)
    for k, colour in enumerate(colours):
        mask = np.zeros((side, side))
        mask[side // 16 + k * step::len(colours) * step, side // 16:side // 2] = 1
        mask[side // 2:, side // 2 + side // 16 + k * step:side - side // 16:len(colours) * step] = 1
        _over(image, colour, mask)
    hard = ((x > 0.55) & (x < 0.9) & (y > 0.08) & (y < 0.43)).astype(np.float64)
    _over(image, (1, 0.85, 0, 1), hard)
    hard = ((x > 0.65) & (x < 0.8) & (y > 0.18) & (y < 0.33)).astype(np.float64)
    _over(image, (0, 0, 0.4, 1), hard)
    for k in range(6):
        angle = 0.2 + k * 0.22
        distance = np.abs((x - 0.1) * np.sin(angle) - (y - 0.55) * np.cos(angle))
        reach = (x > 0.1) & (x < 0.45) & (y > 0.55)
        _over(image, (0.9, 0.3, 0.1, 1), _coverage(distance - 0.5 / side, side, 1.0) * reach)
    return image


def glow(side):
    """A hard-edged star in a wide soft glow: alpha falling off smoothly to nothing, where
    premultiplication decides whether a fringe appears."""
    x, y = _grid(side)
    image = np.zeros((side, side, 4))
    radius = np.hypot(x - 0.5, y - 0.5)
    _over(image, (1, 0.6, 0.1, 1), np.exp(-(radius / 0.22) ** 2) * (radius < 0.48))
    angle = np.arctan2(y - 0.5, x - 0.5)
    star = radius - (0.2 + 0.08 * np.cos(5 * angle))
    _over(image, (1, 1, 0.9, 1), (star < 0).astype(np.float64))
    _over(image, (0.3, 0, 0, 1), _coverage(np.abs(star) - 0.5 / side, side, 1.0))
    return image


MASTERS = {"app": app_icon, "lines": line_art, "glow": glow}


def to_rgba8(image):
    """Straight 8-bit RGBA from premultiplied float."""
    alpha = image[..., 3]
    with np.errstate(divide="ignore", invalid="ignore"):
        colour = np.where(alpha[..., None] > 0, image[..., :3] / alpha[..., None], 0)
    rgba = np.concatenate([colour, alpha[..., None]], axis=-1)
    rgba = np.rint(np.clip(rgba, 0, 1) * 255).astype(np.uint8)
    rgba[rgba[..., 3] == 0] = 0
    return rgba


def write_masters(folder, side, names=None):
    """Writes NAME.png per master (all, or those named) into `folder`; returns {name: path}."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    paths = {}
    for name in names or MASTERS:
        draw = MASTERS[name]
        path = folder / f"{name}.png"
        Image.fromarray(to_rgba8(draw(side)), "RGBA").save(path)
        paths[name] = path
    return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--side", type=int, default=1024)
    args = parser.parse_args()
    for path in write_masters(args.folder, args.side).values():
        print(path)


if __name__ == "__main__":
    main()
