#pragma once
// A disc with an anti-aliased edge on a transparent background, drawn in RGBA: the master that
// tests of made icon sizes resize.

#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/png_image.h"

namespace kestrova::test {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

/// A side x side image: a disc of `disc` colour, centred, of radius 0.4 x side, whose edge pixels
/// have the alpha of their coverage (16 x 16 samples per pixel) and the disc's colour; the pixels
/// around it are transparent, with the colour `background`. With `lines`, a 1-pixel line of the
/// background colour, opaque, crosses the disc every 16th row and column.
inline RgbaImage discImage(uint32_t side, Rgb disc, Rgb background, bool lines = false) {
    constexpr int kSamples = 16;
    const double centre = side / 2.0;
    const double radius = side * 0.4;
    RgbaImage image{side, side, std::vector<uint8_t>(size_t{side} * side * 4)};
    uint8_t* pixel = image.pixels.data();
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x, pixel += 4) {
            // Only pixels near the edge are sampled; the others are wholly inside or outside.
            const double px = x + 0.5 - centre;
            const double py = y + 0.5 - centre;
            const double distance = std::sqrt(px * px + py * py);
            int inside = distance < radius - 1.0 ? kSamples * kSamples : 0;
            if (distance >= radius - 1.0 && distance <= radius + 1.0) {
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const double dx = x + (sx + 0.5) / kSamples - centre;
                        const double dy = y + (sy + 0.5) / kSamples - centre;
                        inside += dx * dx + dy * dy < radius * radius ? 1 : 0;
                    }
                }
            }
            const bool line = lines && inside > 0 && (x % 16 == 8 || y % 16 == 8);
            const Rgb colour = inside > 0 && !line ? disc : background;
            pixel[0] = colour.red;
            pixel[1] = colour.green;
            pixel[2] = colour.blue;
            const int alpha =
                line ? 255 : (inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
            pixel[3] = static_cast<uint8_t>(alpha);
        }
    }
    return image;
}

}  // namespace kestrova::test
