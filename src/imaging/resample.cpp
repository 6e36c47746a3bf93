#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "imaging/bitmap.h"

namespace kestrova {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLobes = 3;
// Weights in fixed point with 14 fraction bits, and premultiplied channels on a 14-bit scale:
// colour times alpha, and alpha times 255, each divided by 4, so that opaque white is 16256 in
// every channel and 6 bits are kept beyond the 8 that are written. Both fit in 16 bits, and so do
// the rows filtered across (within -4600 and 20900: the absolute values of a result pixel's
// weights add up to at most 1.56 and their positive part to at most 1.28, for Lanczos-3 at any
// scale); every sum stays within 32 bits. Sums of 16-bit products are what processors' vector
// units do fastest.
constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = int32_t{1} << kWeightBits;
constexpr int32_t kWeightHalf = kWeightOne / 2;
constexpr int32_t kFull = 255 * 255 / 4;
constexpr size_t kChannels = 4;

// sin(pi t) from its Taylor series: basic arithmetic, whose results are the same everywhere.
double sinPi(double t) {
    // The sine is odd with period 2, and sin(pi (1 - t)) = sin(pi t): t is brought to |t| <= 1/2.
    t -= 2.0 * std::floor((t + 1.0) / 2.0);
    if (t > 0.5) {
        t = 1.0 - t;
    } else if (t < -0.5) {
        t = -1.0 - t;
    }
    const double x = kPi * t;
    const double x2 = x * x;
    // 1 / ((2n) (2n + 1)) for n from 8 down to 1: the terms up to x^17, after which the first
    // left out is below 5e-14 for |x| <= pi / 2.
    constexpr double kFactors[] = {1.0 / 272, 1.0 / 210, 1.0 / 156, 1.0 / 110,
                                   1.0 / 72,  1.0 / 42,  1.0 / 20,  1.0 / 6};
    double series = 1.0;
    for (const double factor : kFactors) {
        series = 1.0 - x2 * factor * series;
    }
    return x * series;
}

double lanczos3(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    if (x <= -kLobes || x >= kLobes) {
        return 0.0;
    }
    return kLobes * sinPi(x) * sinPi(x / kLobes) / (kPi * kPi * x * x);
}

// The source pixels that make one result pixel along an axis, and their weights.
struct Taps {
    uint32_t first = 0;
    uint32_t count = 0;
    size_t weightOffset = 0;
};

struct AxisFilter {
    std::vector<Taps> taps;        // one per result pixel
    std::vector<int16_t> weights;  // each result pixel's weights add up to kWeightOne
    uint32_t widest = 0;           // the largest count
};

// Pixel centres lie at i + 1/2 on both axes, so that the image's edges meet. Where the filter
// reaches past an edge, the weights of the pixels inside are scaled to add up to 1 again.
AxisFilter axisFilter(uint32_t from, uint32_t to) {
    const double scale = static_cast<double>(from) / to;
    const double stretch = std::max(scale, 1.0);  // a reduction widens the filter
    const double reach = kLobes * stretch;
    AxisFilter filter;
    filter.taps.reserve(to);
    std::vector<double> exact;
    for (uint32_t i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale;
        const double low = std::max(0.0, std::floor(centre - reach - 0.5) + 1.0);
        const double high = std::min(from - 1.0, std::ceil(centre + reach - 0.5) - 1.0);
        Taps taps{static_cast<uint32_t>(low), static_cast<uint32_t>(high - low + 1.0),
                  filter.weights.size()};
        exact.clear();
        double total = 0.0;
        for (uint32_t k = 0; k < taps.count; ++k) {
            exact.push_back(lanczos3((taps.first + k + 0.5 - centre) / stretch));
            total += exact.back();
        }
        int32_t sum = 0;
        size_t largest = 0;
        for (uint32_t k = 0; k < taps.count; ++k) {
            const auto weight =
                static_cast<int16_t>(std::floor(exact[k] / total * kWeightOne + 0.5));
            filter.weights.push_back(weight);
            sum += weight;
            if (weight > filter.weights[taps.weightOffset + largest]) {
                largest = k;
            }
        }
        // What rounding took from the sum goes to the largest weight, so that a plain area keeps
        // its value exactly.
        filter.weights[taps.weightOffset + largest] =
            static_cast<int16_t>(filter.weights[taps.weightOffset + largest] + kWeightOne - sum);
        filter.widest = std::max(filter.widest, taps.count);
        filter.taps.push_back(taps);
    }
    return filter;
}

// One source row, premultiplied, as four planes of `width` values: red, green, blue and alpha.
void premultiplyRow(const uint8_t* rgba, uint32_t width, int16_t* planes) {
    for (uint32_t x = 0; x < width; ++x, rgba += kChannels) {
        const int32_t alpha = rgba[3];
        for (size_t c = 0; c < 3; ++c) {
            planes[c * width + x] = static_cast<int16_t>((rgba[c] * alpha + 2) >> 2);
        }
        planes[3 * width + x] = static_cast<int16_t>((alpha * 255 + 2) >> 2);
    }
}

// A weighted sum, rounded back to the channels' scale; negative sums (the filter's negative
// lobes) round the same way as positive ones.
int32_t unweighted(int32_t sum) {
    return (sum + kWeightHalf) >> kWeightBits;
}

// The four planes of a source row filtered across into the four planes of a result row.
void filterRow(const AxisFilter& filter, const int16_t* planes, uint32_t from, int16_t* out) {
    for (size_t c = 0; c < kChannels; ++c, planes += from) {
        for (const Taps& taps : filter.taps) {
            const int16_t* weight = filter.weights.data() + taps.weightOffset;
            const int16_t* value = planes + taps.first;
            int32_t sum = 0;
            for (uint32_t k = 0; k < taps.count; ++k) {
                sum += int32_t{weight[k]} * value[k];
            }
            *out++ = static_cast<int16_t>(unweighted(sum));
        }
    }
}

// Back to straight 8-bit RGBA from the planar sums of a result row. The filter's lobes may
// overshoot: alpha is kept within 0 and opaque, colour within 0 and the alpha it is
// premultiplied with.
void writePixel(const int32_t* sums, size_t width, uint8_t* out) {
    const int32_t alpha = std::clamp(unweighted(sums[3 * width]), 0, kFull);
    const auto alpha8 = static_cast<uint8_t>((alpha * 4 + 127) / 255);
    if (alpha8 == 0) {
        std::fill_n(out, kChannels, uint8_t{0});
        return;
    }
    for (size_t c = 0; c < 3; ++c) {
        const int32_t colour = std::clamp(unweighted(sums[c * width]), 0, alpha);
        out[c] = static_cast<uint8_t>((colour * 255 + alpha / 2) / alpha);
    }
    out[3] = alpha8;
}

}  // namespace

RgbaImage resampleRgba(const RgbaImage& source, uint32_t width, uint32_t height) {
    if (source.width == 0 || source.height == 0 ||
        source.pixels.size() != size_t{source.width} * source.height * kChannels || width == 0 ||
        height == 0) {
        throw std::invalid_argument("resampleRgba: empty or inconsistent image");
    }
    checkImageSize(width, height);
    const AxisFilter across = axisFilter(source.width, width);
    const bool sameFilter = source.height == source.width && height == width;
    const AxisFilter ownDown = sameFilter ? AxisFilter{} : axisFilter(source.height, height);
    const AxisFilter& down = sameFilter ? across : ownDown;

    // The rows filtered across that the filter down still needs: source row r is kept in slot
    // r % widest, and is overwritten only once every result row that needs it is done.
    const size_t bandRow = size_t{width} * kChannels;
    std::vector<int16_t> band(bandRow * down.widest);
    std::vector<int16_t> sourceRow(size_t{source.width} * kChannels);
    uint32_t nextRow = 0;

    RgbaImage result{width, height, std::vector<uint8_t>(size_t{width} * height * kChannels)};
    uint8_t* out = result.pixels.data();
    std::vector<int32_t> sums(bandRow);
    for (const Taps& taps : down.taps) {
        for (; nextRow < taps.first + taps.count; ++nextRow) {
            premultiplyRow(source.pixels.data() + size_t{nextRow} * source.width * kChannels,
                           source.width, sourceRow.data());
            filterRow(across, sourceRow.data(), source.width,
                      band.data() + (nextRow % down.widest) * bandRow);
        }
        std::fill(sums.begin(), sums.end(), 0);
        const int16_t* weight = down.weights.data() + taps.weightOffset;
        for (uint32_t k = 0; k < taps.count; ++k) {
            const int16_t* row = band.data() + ((taps.first + k) % down.widest) * bandRow;
            for (size_t i = 0; i < bandRow; ++i) {
                sums[i] += int32_t{weight[k]} * row[i];
            }
        }
        for (uint32_t x = 0; x < width; ++x, out += kChannels) {
            writePixel(sums.data() + x, width, out);
        }
    }
    return result;
}

}  // namespace kestrova
