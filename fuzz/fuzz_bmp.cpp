// Fuzz entry point of the BMP decoder. Any input decodes or is refused with ImageFormatError, and
// a decoded bitmap comes back unchanged from serialisation and a second decoding (its colour
// table padded to the full 2^bits entries that serialisation writes); a difference aborts.
// Campaigns build with a lower pixel limit, so that headers at and over it cost little.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/error.h"
#include "imaging/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrova;
    const std::span<const uint8_t> file(data, size);
    Bitmap bitmap;
    try {
        bitmap = decodeBmp(file);
    } catch (const ImageFormatError&) {
        return 0;
    }
    Bitmap expected = bitmap;
    if (!expected.empty() && expected.bitCount() <= 8) {
        auto palette = expected.palette();
        palette.resize(size_t{1} << expected.bitCount(), kBlack);
        expected.setPalette(std::move(palette));
    }
    if (decodeBmp(serialiseBmp(bitmap)) != expected) {
        std::abort();
    }
    return 0;
}
