// List-file decoding (byte-order marks, UTF-16, UTF-8, the legacy code page) and line cutting.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "batch/list_file.h"
#include "base/error.h"
#include "entries/list_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const std::string text = kestrova::decodeListText(std::span<const uint8_t>(data, size));
        kestrova::ListLines lines = kestrova::ListLines::ofText(text);
        while (lines.next()) {
        }
    } catch (const kestrova::ListFileError&) {
        // Text that is not valid in its encoding is rejected.
    }
    return 0;
}
