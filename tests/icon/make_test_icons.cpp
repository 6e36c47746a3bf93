// Writes one source bitmap and one icon per layout and transparency mode into a folder, going the
// way a list file goes (LoadImages, then MakeIcon), so that a script can check the icons with an
// independent reader. Usage: make_test_icons FOLDER
// The folder gets CASE.bmp, CASE.ico and manifest.txt, one line per case:
//   CASE MODE VALUE   (VALUE: the corner for mode 0, the colour 0xBBGGRR for mode 1, else 0)

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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
};

constexpr Colour kRed = 0x0000FF;
constexpr Colour kGreen = 0x00FF00;
constexpr Colour kBlue = 0xFF0000;
const Colour kOdd = rgb(0x12, 0x34, 0x56);
const Colour kShade = rgb(0x99, 0x66, 0x33);  // alpha 66
const Colour kDarkGrey = rgb(0x3C, 0x3C, 0x3C);
const Colour kUnusedGrey = rgb(0x50, 0x50, 0x50);

// Small deterministic noise, so that every colour appears in many places.
uint32_t noise(int32_t x, int32_t y, uint32_t salt) {
    uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 salt * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return v ^ (v >> 15);
}

uint32_t valueOf(const Layout& layout, Colour colour, size_t index) {
    const uint32_t r = redOf(colour), g = greenOf(colour), b = blueOf(colour);
    switch (layout.bits) {
        case 1:
        case 4:
        case 8:
            return static_cast<uint32_t>(index);
        case 16:
            return layout.masks ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        default:
            return b | g << 8 | r << 16;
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
            bitmap.setPixelValue(x, y, valueOf(layout, from[pick], index));
        }
    }
    return bitmap;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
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
    const Layout layouts[] = {
        // White first and black second: transparent pixels must still become black.
        {"1", 1, {}, {kWhite, kBlack}, blackAndWhite},
        {"4", 4, {}, {kBlack, kWhite, kRed, kGreen, kBlue, kOdd, kShade}, shades},
        {"8", 8, {}, {kOdd, kRed, kBlack, kGreen, kWhite, kBlue, kShade}, shades},
        {"555", 16, {}, all, blackAndWhite},
        {"565", 16, kMasks565, all, blackAndWhite},
        {"24", 24, {}, all, shades},
        {"32", 32, {}, all, shades},
        // Tables without black, as 2-colour bitmaps and images quantised from photographs have
        // them: transparent pixels must still draw as the background.
        {"1_no_black", 1, {}, {kBlue, kGreen}, {kBlue, kGreen}},
        {"8_no_black",
         8,
         {},
         {kOdd, kRed, kGreen, kWhite, kBlue, kShade, kDarkGrey},
         {kBlue, kWhite, kShade}},
    };
    const struct {
        const char* name;
        int mode;
        int32_t width, height;
        bool hidden;  // alpha 0 everywhere: nothing of the image shows
    } modes[] = {
        {"corner", tmCorner, 7, 7, false},     {"color", tmColor, 7, 7, false},
        {"mask", tmMask, 7, 7, false},         {"alpha", tmAlpha, 7, 7, false},
        {"original", tmOriginal, 7, 7, false}, {"wide", tmCorner, 9, 5, false},
        {"hidden", tmAlpha, 7, 7, true},
    };

    std::ofstream manifest(folder + "/manifest.txt");
    try {
        for (const Layout& layout : layouts) {
            for (const auto& m : modes) {
                const std::string name = std::string(layout.name) + "_" + m.name;
                const bool stacked = m.mode == tmMask || m.mode == tmAlpha;
                const std::string bmp = folder + "/" + name + ".bmp";
                writeBytes(bmp, serialiseBmp(source(layout, m.width, m.height, stacked, m.hidden)));
                // Corner 3 (bottom right); the colour the 1-bit table has, red elsewhere.
                const uint32_t value = m.mode == tmCorner  ? 3
                                       : m.mode == tmColor ? (layout.bits == 1 ? kWhite : kRed)
                                                           : 0;
                const std::string line =
                    "\"" + bmp + "\"," + std::to_string(m.mode) + "," + std::to_string(value);
                EntryList list;
                LoadImages({line}, list);
                if (list.count() != 1) {
                    std::fprintf(stderr, "%s: no entry\n", name.c_str());
                    return 1;
                }
                MakeIcon(list, pathFromUtf8(folder + "/" + name + ".ico"));
                manifest << name << ' ' << m.mode << ' ' << value << '\n';
            }
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s: %s\n", error.kind(), error.what());
        return 1;
    }
    return 0;
}
