// Writes one source and one icon per layout, transparency mode and size into a folder, going the
// way a list file goes (LoadImages, then MakeIcon), so that scripts can check the icons with
// independent readers. Usage: make_test_icons FOLDER
// The folder gets CASE.bmp (CASE.png for the PNG source), CASE.ico and manifest.txt, one line per
// case:
//   CASE LAYOUT MODENAME MODE VALUE   (VALUE: the corner for mode 0, the colour 0xBBGGRR for
//                                      mode 1, else 0)

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/png_builder.h"
#include "base/error.h"
#include "entries/load_images.h"
#include "icon/make_icon.h"
#include "imaging/bmp_codec.h"
#include "os/file_io.h"

namespace {

using namespace kestrova;

struct Layout {
    const char* name;
    int bits;
    std::optional<ColourMasks> masks;
    std::vector<Colour> colours;  // what the pixels are drawn from; the table of indexed layouts
    std::vector<Colour> shades;   // what the mask half is drawn from; the first has green 0
    Colour key;                   // the transparent colour of mode 1
    bool alpha = false;           // 32 bits: the 4th bytes hold an alpha, else they are all 0
};

constexpr Colour kRed = 0x0000FF;
constexpr Colour kGreen = 0x00FF00;
constexpr Colour kBlue = 0xFF0000;
const Colour kOdd = rgb(0x12, 0x34, 0x56);
const Colour kShade = rgb(0x99, 0x66, 0x33);  // alpha 66
const Colour kDarkGrey = rgb(0x3C, 0x3C, 0x3C);
const Colour kUnusedGrey = rgb(0x50, 0x50, 0x50);
// The alphas of a 32-bit picture with alpha: opaque, partly transparent and transparent pixels.
const uint32_t kAlphas[] = {0xFF, 0xFF, 0xFF, 0x80, 0x33, 0x00};

// Small deterministic noise, so that every colour appears in many places.
uint32_t noise(int32_t x, int32_t y, uint32_t salt) {
    uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 salt * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return v ^ (v >> 15);
}

uint32_t valueOf(const Layout& layout, Colour colour, size_t index, uint32_t alpha) {
    const uint32_t r = redOf(colour), g = greenOf(colour), b = blueOf(colour);
    switch (layout.bits) {
        case 1:
        case 4:
        case 8:
            return static_cast<uint32_t>(index);
        case 16:
            return layout.masks ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        case 24:
            return b | g << 8 | r << 16;
        default:
            return b | g << 8 | r << 16 | (layout.alpha ? alpha : 0) << 24;
    }
}

// The source: a width x height picture, with a mask of the same size below it when stacked;
// a hidden one's mask half is the layout's first shade, whose green is 0: alpha 0 everywhere.
Bitmap source(const Layout& layout, int32_t width, int32_t height, bool stacked, bool hidden) {
    Bitmap bitmap(width, stacked ? 2 * height : height, layout.bits, layout.masks);
    if (layout.bits <= 8) {
        // A table without black stays so however long: its padding would be black.
        std::vector<Colour> table = layout.colours;
        if (std::find(table.begin(), table.end(), kBlack) == table.end()) {
            table.resize(size_t{1} << layout.bits, kUnusedGrey);
        }
        bitmap.setPalette(table);
    }
    for (int32_t y = 0; y < bitmap.height(); ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool maskHalf = y >= height;
            const std::vector<Colour>& from = maskHalf ? layout.shades : layout.colours;
            const size_t pick =
                maskHalf && hidden ? 0 : noise(x, y, maskHalf ? 7u : 3u) % from.size();
            size_t index = pick;
            if (maskHalf && layout.bits <= 8) {
                // The mask half draws its shades from the shared table.
                for (size_t i = 0; i < layout.colours.size(); ++i) {
                    if (layout.colours[i] == from[pick]) {
                        index = i;
                    }
                }
            }
            const uint32_t alpha = kAlphas[noise(x, y, 5u) % std::size(kAlphas)];
            bitmap.setPixelValue(x, y, valueOf(layout, from[pick], index, alpha));
        }
    }
    return bitmap;
}

// A 16 x 16 RGBA PNG of the same kind of picture, with the alphas of a 32-bit picture.
std::vector<uint8_t> pngSource(const std::vector<Colour>& colours) {
    constexpr uint32_t kSide = 16;
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
            const Colour c = colours[noise(ix, iy, 3u) % colours.size()];
            pixels.insert(pixels.end(),
                          {redOf(c), greenOf(c), blueOf(c),
                           static_cast<uint8_t>(kAlphas[noise(ix, iy, 5u) % std::size(kAlphas)])});
        }
    }
    return test::pngOfScanlines(test::ihdrData(kSide, kSide, 8, 6),
                                test::unfilteredScanlines(pixels, 4 * kSide));
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Loads the list line and writes its one entry as the icon `icon`.
bool compile(const std::string& line, const std::string& icon) {
    EntryList list;
    LoadImages({line}, list);
    if (list.count() != 1) {
        std::fprintf(stderr, "%s: no entry\n", line.c_str());
        return false;
    }
    MakeIcon(list, pathFromUtf8(icon));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_icons FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<Colour> all = {kBlack, kWhite, kRed, kGreen, kBlue, kOdd};
    const std::vector<Colour> blackAndWhite = {kBlack, kWhite};
    const std::vector<Colour> shades = {kBlack, kWhite, kShade};
    const std::vector<Colour> noBlack = {kOdd, kRed, kGreen, kWhite, kBlue, kShade, kDarkGrey};
    const std::vector<Colour> noBlackShades = {kBlue, kWhite, kShade};
    const Layout layouts[] = {
        {"1", 1, {}, blackAndWhite, blackAndWhite, kWhite},
        // White first and black second: transparent pixels must still become black.
        {"1_white_first", 1, {}, {kWhite, kBlack}, blackAndWhite, kWhite},
        {"4", 4, {}, {kBlack, kWhite, kRed, kGreen, kBlue, kOdd, kShade}, shades, kRed},
        {"8", 8, {}, {kOdd, kRed, kBlack, kGreen, kWhite, kBlue, kShade}, shades, kRed},
        // Tables without black, as 2-colour bitmaps and images quantised from photographs have
        // them: transparent pixels must still draw as the background.
        {"1_no_black", 1, {}, {kBlue, kGreen}, {kBlue, kGreen}, kGreen},
        {"4_no_black", 4, {}, noBlack, noBlackShades, kRed},
        {"8_no_black", 8, {}, noBlack, noBlackShades, kRed},
        {"555", 16, {}, all, blackAndWhite, kRed},
        {"565", 16, kMasks565, all, blackAndWhite, kRed},
        {"24", 24, {}, all, shades, kRed},
        // What GDI and most bitmap writers produce at 32 bits: every 4th byte 0.
        {"32_bgrx", 32, {}, all, shades, kRed},
        {"32_alpha", 32, {}, all, shades, kRed, true},
    };
    struct Size {
        int32_t width, height;
    };
    const std::vector<Size> plainSizes = {{7, 7}, {16, 16}, {9, 5}};
    const std::vector<Size> stackedSizes = {{7, 7}, {13, 13}, {16, 16}};
    const struct {
        const char* name;
        int mode;
        bool hidden;  // alpha 0 everywhere: nothing of the image shows
        std::vector<Size> sizes;
    } modes[] = {
        {"corner", tmCorner, false, plainSizes},     {"color", tmColor, false, plainSizes},
        {"mask", tmMask, false, stackedSizes},       {"alpha", tmAlpha, false, stackedSizes},
        {"original", tmOriginal, false, plainSizes}, {"hidden", tmAlpha, true, {{7, 7}, {16, 16}}},
    };

    std::ofstream manifest(folder + "/manifest.txt");
    try {
        for (const Layout& layout : layouts) {
            for (const auto& m : modes) {
                for (const Size& size : m.sizes) {
                    const std::string name = std::string(layout.name) + "_" + m.name + "_" +
                                             std::to_string(size.width) + "x" +
                                             std::to_string(size.height);
                    const bool stacked = m.mode == tmMask || m.mode == tmAlpha;
                    const std::string bmp = folder + "/" + name + ".bmp";
                    writeBytes(bmp, serialiseBmp(source(layout, size.width, size.height, stacked,
                                                        m.hidden)));
                    // Corner 3 (bottom right).
                    const uint32_t value = m.mode == tmCorner  ? 3
                                           : m.mode == tmColor ? layout.key
                                                               : 0;
                    const std::string line =
                        "\"" + bmp + "\"," + std::to_string(m.mode) + "," + std::to_string(value);
                    if (!compile(line, folder + "/" + name + ".ico")) {
                        return 1;
                    }
                    manifest << name << ' ' << layout.name << ' ' << m.name << ' ' << m.mode << ' '
                             << value << '\n';
                }
            }
        }
        // PNG sources are stored as they are.
        const std::string png = folder + "/png_original_16x16.png";
        writeBytes(png, pngSource(all));
        if (!compile("\"" + png + "\"", folder + "/png_original_16x16.ico")) {
            return 1;
        }
        manifest << "png_original_16x16 png original " << tmOriginal << " 0\n";
    } catch (const Error& error) {
        std::fprintf(stderr, "%s: %s\n", error.kind(), error.what());
        return 1;
    }
    return 0;
}
