// The icon and cursor reader on arbitrary bytes, without touching the disk.

#include <cstdint>
#include <span>

#include "entries/icon_reader.h"
#include "base/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrova::EntryList list;
    int counter = 0;
    try {
        kestrova::readIconImages(std::span(data, size), {"fuzz.ico", "1", "3"}, list, counter);
    } catch (const kestrova::Error&) {
        // Rejected input is expected; crashes, hangs and leaks are what count.
    }
    return 0;
}
