"""The reference that Kestrova's made icon sizes are measured against: a Lanczos-3 resize of
premultiplied RGBA in double precision (numpy), each axis in turn, with pixel centres at i + 1/2
and the weights of the pixels inside the image scaled to add up to 1 where the filter reaches past
an edge. Also the measure: the mean and the largest absolute difference of two images'
premultiplied channels (colour times alpha / 255, and alpha), on the 0-255 scale.

Images are numpy arrays of shape (height, width, 4), straight (not premultiplied) RGBA, 8 bits.
"""

import numpy as np


def lanczos3(x):
    return np.where(np.abs(x) < 3, np.sinc(x) * np.sinc(x / 3), 0.0)


def axis_weights(source, target):
    """A (target, source) matrix: row i holds the weights of result pixel i."""
    scale = source / target
    stretch = max(scale, 1.0)
    centres = (np.arange(target) + 0.5) * scale
    positions = np.arange(source) + 0.5
    weights = lanczos3((positions[None, :] - centres[:, None]) / stretch)
    return weights / weights.sum(axis=1, keepdims=True)


def premultiplied(rgba):
    """Float premultiplied RGBA, 0-255."""
    rgba = np.asarray(rgba, dtype=np.float64)
    alpha = rgba[..., 3:4]
    return np.concatenate([rgba[..., :3] * alpha / 255.0, alpha], axis=-1)


def resize(rgba, width, height):
    """The reference image as 8-bit straight RGBA, as a tool would write it."""
    source = premultiplied(rgba)
    rows = np.einsum("ij,jkc->ikc", axis_weights(source.shape[0], height), source)
    result = np.einsum("kl,ilc->ikc", axis_weights(source.shape[1], width), rows)
    alpha = np.clip(result[..., 3], 0.0, 255.0)
    colour = np.clip(result[..., :3], 0.0, alpha[..., None])
    alpha8 = np.rint(alpha)
    with np.errstate(divide="ignore", invalid="ignore"):
        straight = np.where(alpha[..., None] > 0, colour * 255.0 / alpha[..., None], 0.0)
    out = np.concatenate([np.rint(straight), alpha8[..., None]], axis=-1)
    out[alpha8 == 0] = 0
    return out.astype(np.uint8)


def difference(a, b):
    """(mean, largest) absolute difference of the premultiplied channels of two RGBA images."""
    diff = np.abs(premultiplied(a) - premultiplied(b))
    return float(diff.mean()), float(diff.max())
