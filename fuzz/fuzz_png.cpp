// PNG validation, and the preview decode of every stream that validation accepts.

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/error.h"
#include "imaging/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        kestrova::PngImage::validate(bytes);
        kestrova::PngImage::decodePreview(bytes, 16, 16);
    } catch (const kestrova::Error&) {
        // Rejected input is the expected outcome for most mutations.
    }
    return 0;
}
