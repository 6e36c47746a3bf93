// Round trip: a source loaded as LoadImages loads it, written as an icon, that icon read back and
// written again. The second icon must equal the first, byte for byte; a difference aborts.
//
// Input: the first byte chooses the source's kind (byte % 3: bitmap, PNG, icon file) and the list
// line's transparency fields (byte / 3 % 7: mode 0 to 4, no mode field, or the mode 9 that only a
// list line can give; byte / 21 % 4: field 2, a corner or a near-black colour). The other bytes
// are the source file.
//
// The icon is read back with mode 2 (tmMask, list line field 1 = "2"), which makes the round trip
// exact: the reader keeps each bitmap image's depth, colour table (2^bits entries, as written),
// colour masks, XOR rows and AND rows, and in tmMask the writer stores exactly those again. PNG
// images keep their bytes and their declared depth. What the first write did (a corner colour made
// transparent, an alpha channel composed, a 24-bit image widened) is in the first icon's bytes
// already and is carried over unchanged. Bitmaps of every size compare: the reader takes each
// image's size from its own info header, which the writer fills in whatever the directory's
// size bytes can tell.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "entries/icon_reader.h"
#include "entries/load_images.h"
#include "icon/make_icon.h"

namespace {

using kestrova::EntryList;

constexpr const char* kSourceNames[] = {"source.bmp", "source.png", "source.ico"};
constexpr const char* kModeFields[] = {"0", "1", "2", "3", "4", nullptr, "9"};

std::vector<std::string> sourceFields(uint8_t choice) {
    std::vector<std::string> fields{kSourceNames[choice % 3]};
    const char* mode = kModeFields[choice / 3 % 7];
    if (mode != nullptr) {
        fields.emplace_back(mode);
        fields.push_back(std::to_string(choice / 21 % 4));
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::vector<std::string> fields = sourceFields(data[0]);
    std::vector<uint8_t> source(data + 1, data + size);

    EntryList original;
    int counter = 0;
    std::vector<uint8_t> icon;
    try {
        kestrova::loadSource(std::move(source), fields, original, counter);
        // Layouts the writer cannot store, and tmMask without a mask, are refused here.
        icon = kestrova::buildIcon(original);
    } catch (const kestrova::Error&) {
        return 0;
    }

    EntryList readBack;
    std::vector<uint8_t> again;
    try {
        kestrova::readIconImages(icon, {"written.ico", "2"}, readBack, counter);
        again = kestrova::buildIcon(readBack);
    } catch (const kestrova::Error&) {
        std::abort();  // an icon of our own that we cannot read or write again
    }
    if (again != icon) {
        std::abort();
    }
    return 0;
}
