// List-line splitting, and the integer reading of every field it yields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "entries/list_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    for (const std::string& field : kestrova::splitListLine(line)) {
        kestrova::readInteger(field);
        kestrova::upperExtension(field);
        kestrova::displayName(field);
    }
    return 0;
}
