/*
 * Builds benchmark inputs from Mersenne Twister output seeded by the arguments, so equal arguments
 * give equal bytes. typicalEntries draws on both generators: it validates one PNG from noisyPng,
 * then adds bitmaps from noisyBitmap, moving each entry into the list. The functions share no
 * state, so they can be called in any order.
 */
#include "fixtures.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace kestrova::bench {

Bitmap noisyBitmap(int32_t size, int bits) {
    Bitmap bitmap(size, size, bits);
    // Gives each size and depth its own sequence: 48 at 8 bits seeds with 4808.
    std::mt19937 random(static_cast<uint32_t>(size * 100 + bits));
    if (bits <= 8) {
        std::vector<Colour> palette(size_t{1} << bits);
        for (auto& colour : palette) {
            colour = random() & 0xFFFFFF;
        }
        // The table takes its numbers before the pixels do, so swapping the two steps would change
        // the bytes.
        bitmap.setPalette(std::move(palette));
    }
    // Random bytes, then the padding cleared again: rows keep their unused bits 0.
    const size_t usedBytes = (static_cast<size_t>(size) * bits + 7) / 8;
    for (int32_t y = 0; y < size; ++y) {
        auto row = bitmap.row(y);
        for (size_t i = 0; i < row.size(); ++i) {
            row[i] = i < usedBytes ? static_cast<uint8_t>(random()) : 0;
        }
    }
    return bitmap;
}

std::vector<uint8_t> noisyPng(uint32_t size, int noiseBits) {
    std::vector<uint8_t> pixels(size_t{size} * size * 4);
    std::mt19937 random(size);
    const uint8_t noiseMask = static_cast<uint8_t>((1u << noiseBits) - 1);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The row number scaled to 0..254, constant along a row: with size 256, row 128 gives 127,
        // and 3 noise bits then spread its colour bytes over 120..127.
        const auto gradient = static_cast<uint8_t>(i / (size_t{size} * 4) * 255 / size);
        pixels[i] = i % 4 == 3
                        ? 0xFF
                        : static_cast<uint8_t>((gradient & ~noiseMask) | (random() & noiseMask));
    }

    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                            spng_ctx_free);
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = size;
    ihdr.height = size;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    if (int err = spng_encode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG,
                                    SPNG_ENCODE_FINALIZE)) {
        throw std::runtime_error(spng_strerror(err));
    }
    size_t length = 0;
    int err = 0;
    // libspng hands over ownership of the encoded buffer, which comes from malloc, hence
    // std::free.
    std::unique_ptr<uint8_t, decltype(&std::free)> buffer(
        static_cast<uint8_t*>(spng_get_png_buffer(ctx.get(), &length, &err)), std::free);
    if (!buffer) {
        throw std::runtime_error(spng_strerror(err));
    }
    return {buffer.get(), buffer.get() + length};
}

EntryList typicalEntries() {
    EntryList list;
    TDataStruct png;
    png.DataType = kPngEntry;
    png.TransMode = tmOriginal;
    png.PngData = noisyPng(256, 3);
    // Must precede the move into the list, which gives PngData away.
    png.Png = PngImage::validate(png.PngData);
    png.Width = 256;
    png.Height = 256;
    png.ColorBits = 32;
    AddData(list, "app256.png(#001)", std::move(png));
    for (int bits : {32, 24, 8, 4}) {
        for (int32_t size : {16, 24, 32, 48}) {
            TDataStruct bitmap;
            bitmap.Bitmap = noisyBitmap(size, bits);
            // Names repeat across depths: app16.bmp is added four times.
            AddData(list, "app" + std::to_string(size) + ".bmp", std::move(bitmap));
        }
    }
    return list;
}

}  // namespace kestrova::bench
