#include "imaging/png_encode.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "base/error.h"

namespace kestrova {
namespace {

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

struct BufferDeleter {
    void operator()(void* buffer) const { std::free(buffer); }
};

// Encoding fails only for an image no caller makes (a side of 0, or pixels that do not match its
// size) or for want of memory.
void check(int result) {
    if (result == SPNG_EMEM) {
        throw std::bad_alloc();
    }
    if (result != SPNG_OK) {
        throw Error(std::string("PNG 画像を作成できません。") + spng_strerror(result));
    }
}

}  // namespace

std::vector<uint8_t> encodePng(const RgbaImage& image) {
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        throw std::bad_alloc();
    }
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
    // Stated rather than left to the library's defaults, which a newer version may change:
    // zlib's best level, and the filter chosen row by row from all five. The images are icon
    // sized, so the best level costs milliseconds, and it more than makes up for the 8 KiB IDAT
    // chunks libspng writes: the files come out smaller than those of common encoders' defaults.
    check(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9));
    check(spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL));
    spng_ihdr header{};
    header.width = image.width;
    header.height = image.height;
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    check(spng_set_ihdr(ctx.get(), &header));
    check(spng_encode_image(ctx.get(), image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG,
                            SPNG_ENCODE_FINALIZE));
    size_t length = 0;
    int error = 0;
    const std::unique_ptr<void, BufferDeleter> buffer(
        spng_get_png_buffer(ctx.get(), &length, &error));
    check(error);
    const auto* bytes = static_cast<const uint8_t*>(buffer.get());
    return std::vector<uint8_t>(bytes, bytes + length);
}

}  // namespace kestrova
