/*
 * Builds the printed listing from contents that are already read, without touching the file again.
 * iconListing makes one row per directory entry, and for anything but a cursor appends
 * choiceTable, which asks windowsIconChoice about each shell size. The size byte helper puts real
 * pixel sizes into the directory's form, so both tables can compare them with the stored bytes. An
 * image without a reader's entry falls back to what its directory entry claims.
 */
#include "batch/icon_listing.h"

#include <vector>

#include "batch/text_table.h"
#include "batch/windows_icon_choice.h"

namespace kestrova {
namespace {

// The comma goes in front of every field but the first, as in "width=32,bits=24".
void addField(std::string& fields, const char* name, int value) {
    if (!fields.empty()) {
        fields += ',';
    }
    fields += std::string(name) + "=" + std::to_string(value);
}

// The directory's bytes that disagree with the image, or all of them for an image not read.
std::string directoryDisagreements(const IconImageFacts& image, bool cursor) {
    std::string fields;
    const bool read = image.entry != nullptr;
    // An image 48 pixels wide whose byte says 32 yields "width=32", and one 256 wide with byte 0
    // yields nothing. An unread image has no size to compare, so its byte is listed regardless.
    if (!read || image.widthByte != directorySizeByte(image.width)) {
        addField(fields, "width", image.widthByte);
    }
    if (!read || image.heightByte != directorySizeByte(image.height)) {
        addField(fields, "height", image.heightByte);
    }
    if (!read || image.colourByte != directoryColourByte(image.bits)) {
        addField(fields, "colours", image.colourByte);
    }
    // A cursor's bit count is its hotspot.
    if (!cursor && (!read || image.bitCount != image.bits)) {
        addField(fields, "bits", image.bitCount);
    }
    return fields.empty() ? "-" : fields;
}

// The cells must stay in the order of the headings in iconListing. For a cursor, planes and
// bitCount hold the hotspot's x and y.
std::vector<std::string> imageRow(const IconImageFacts& image, bool cursor) {
    const bool read = image.entry != nullptr;
    return {std::to_string(image.number),
            read ? sizeText(image.width, image.height) : "-",
            read ? std::to_string(image.bits) : "-",
            read ? (image.png ? "PNG" : "bitmap") : "unread",
            std::to_string(image.bytes),
            directoryDisagreements(image, cursor),
            cursor ? std::to_string(image.planes) + "," + std::to_string(image.bitCount) : "-"};
}

std::string choiceTable(const IconContents& contents) {
    const std::vector<DirectorySize> directory = directorySizes(contents);
    std::vector<std::vector<std::string>> rows{{"request", "image", "scaled"}};
    for (const int side : kShellIconSizes) {
        const std::optional<size_t> choice = windowsIconChoice(directory, side, side);
        if (!choice) {
            rows.push_back({sizeText(side, side), "-", "-"});
            continue;
        }
        // The choice is an index into `directory`, so directorySizes has to give one element per
        // image in the same order.
        const IconImageFacts& image = contents.images[*choice];
        // An image not read is drawn at the size its directory entry claims, if at all.
        const bool scaled = image.entry != nullptr
                                ? image.width != side || image.height != side
                                : directorySizeByte(side) != image.widthByte ||
                                      directorySizeByte(side) != image.heightByte;
        rows.push_back({sizeText(side, side), std::to_string(image.number), scaled ? "yes" : "no"});
    }
    return textTable(rows);
}

}  // namespace

// 255 stays 255 and 256 becomes 0. The cast is reached only below 256, so no large side is cut to
// a misleading byte.
uint8_t directorySizeByte(int32_t side) {
    return side >= 256 ? uint8_t{0} : static_cast<uint8_t>(side);
}

// Depth 1 gives 2 and depth 4 gives 16; at 8 the palette's 256 colours no longer fit in a byte. A
// depth must not be negative, as it is a shift count.
uint8_t directoryColourByte(int bits) {
    return bits < 8 ? static_cast<uint8_t>(1u << bits) : uint8_t{0};
}

std::string iconListing(const IconContents& contents) {
    const bool cursor = contents.isCursor();
    std::vector<std::vector<std::string>> rows{
        {"image", "size", "bits", "format", "bytes", "directory", "hotspot"}};
    for (const IconImageFacts& image : contents.images) {
        rows.push_back(imageRow(image, cursor));
    }
    std::string text = textTable(rows);
    // Cursors are picked by another rule, at other sizes.
    if (!cursor) {
        text += '\n';
        text += choiceTable(contents);
    }
    return text;
}

}  // namespace kestrova
