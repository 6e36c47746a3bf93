// PNG validation, and the preview decode of every stream that validation accepts. The image data
// check must also reach the same verdict with either inflater, and whether it reads the stream
// whole or in small pieces, as it reads large files, split anywhere.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imaging/byte_reader.h"
#include "base/error.h"
#include "imaging/png_image.h"
#include "imaging/png_stream_check.h"

namespace {

// The layout a plausible header (IHDR as the first chunk) declares; the check asks for one.
std::optional<kestrova::PngLayout> declaredLayout(std::span<const uint8_t> bytes) {
    if (bytes.size() < 33 || std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
        return std::nullopt;
    }
    const kestrova::PngLayout layout{kestrova::bigEndian32(bytes.subspan(16)),
                                     kestrova::bigEndian32(bytes.subspan(20)), bytes[24], bytes[25],
                                     bytes[28] != 0};
    const bool depthKnown = layout.bitDepth == 1 || layout.bitDepth == 2 || layout.bitDepth == 4 ||
                            layout.bitDepth == 8 || layout.bitDepth == 16;
    if (layout.width == 0 || layout.width > 65535 || layout.height == 0 || layout.height > 65535 ||
        !depthKnown || layout.colourType > 6) {
        return std::nullopt;
    }
    return layout;
}

std::string verdict(kestrova::PngStreamInput& input, const kestrova::PngLayout& layout,
                    kestrova::InflateEngine engine) {
    try {
        kestrova::checkPngImageData(input, layout, engine);
        return "accepted";
    } catch (const kestrova::Error& e) {
        return e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        kestrova::PngImage::validate(bytes);
        kestrova::PngImage::decodePreview(bytes, 16, 16);
    } catch (const kestrova::Error&) {
        // Rejected input is the expected outcome for most mutations.
    }
    if (const auto layout = declaredLayout(bytes)) {
        std::vector<kestrova::InflateEngine> engines{kestrova::InflateEngine::kZlib};
        if (kestrova::isalInflaterAvailable()) {
            engines.push_back(kestrova::InflateEngine::kIsal);
        }
        std::vector<std::string> verdicts;
        for (const kestrova::InflateEngine engine : engines) {
            kestrova::MemoryStreamInput whole(bytes);
            kestrova::MemoryStreamInput pieces(bytes, 1 + size % 13);
            verdicts.push_back(verdict(whole, *layout, engine));
            verdicts.push_back(verdict(pieces, *layout, engine));
        }
        if (std::adjacent_find(verdicts.begin(), verdicts.end(), std::not_equal_to<>()) !=
            verdicts.end()) {
            for (const std::string& v : verdicts) {
                std::fprintf(stderr, "%s\n", v.c_str());
            }
            std::abort();
        }
    }
    return 0;
}
