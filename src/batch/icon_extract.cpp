/*
 * Turns the images of one icon or cursor file into separate PNG files. extractIcon reads the whole
 * source first, then works out and tests every target name, and only then starts writing, so a
 * refused image or a name already taken is found before the first file is made. A PNG entry's
 * bytes go out as they are stored, while a bitmap entry passes through bitmapImageRgba and
 * encodePng.
 */
#include "batch/icon_extract.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "batch/text_table.h"
#include "imaging/png_encode.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

constexpr size_t kRgbaPixelBytes = 4;

// Tells a 32-bit image with real alpha from one whose top byte is zero in every pixel. Taken as
// alpha, those zeros would make the whole image transparent, so the caller falls back to the AND
// mask.
bool hasAlpha(const Bitmap& image) {
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            if (image.pixelValue(x, y) >> 24 != 0) {
                return true;
            }
        }
    }
    return false;
}

// With 5 images number 7 becomes "07", with 120 images "007". The min keeps the unsigned
// subtraction from wrapping when the number has more digits than the padding asks for.
std::string paddedNumber(int number, int imageCount) {
    const size_t digits = std::max<size_t>(2, std::to_string(imageCount).size());
    std::string text = std::to_string(number);
    return std::string(digits - std::min(digits, text.size()), '0') + text;
}

}  // namespace

RgbaImage bitmapImageRgba(const TDataStruct& entry) {
    const Bitmap& image = entry.Bitmap;
    const bool ownAlpha = image.bitCount() == 32 && hasAlpha(image);
    RgbaImage rgba;
    rgba.width = static_cast<uint32_t>(image.width());
    rgba.height = static_cast<uint32_t>(image.height());
    // Widening the first factor makes the product a size_t one instead of a 32-bit one.
    rgba.pixels.resize(size_t{rgba.width} * rgba.height * kRgbaPixelBytes);
    uint8_t* out = rgba.pixels.data();
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            const Colour colour = image.pixelColour(x, y);  // 0x00BBGGRR
            // The lowest byte is red: 0x00112233 is written as 0x33, 0x22, 0x11.
            out[0] = static_cast<uint8_t>(colour);
            out[1] = static_cast<uint8_t>(colour >> 8);
            out[2] = static_cast<uint8_t>(colour >> 16);
            out[3] = ownAlpha ? static_cast<uint8_t>(image.pixelValue(x, y) >> 24)
                              : (entry.Mask.pixelValue(x, y) != 0 ? 0 : 255);
            out += kRgbaPixelBytes;
        }
    }
    return rgba;
}

std::string extractedName(const std::string& iconStem, const IconImageFacts& image,
                          int imageCount) {
    return iconStem + "_" + paddedNumber(image.number, imageCount) + "_" +
           sizeText(image.width, image.height) + "_" + std::to_string(image.bits) + "bpp.png";
}

void extractIcon(const std::string& icon, const std::string& folder) {
    const IconContents contents = readIconContents(icon);
    // Past this point the write loop dereferences each image's entry, which is null for an image
    // that was not read.
    if (contents.failure) {
        std::rethrow_exception(contents.failure);
    }
    const std::filesystem::path folderPath = pathFromUtf8(folder);
    std::error_code ec;
    if (!std::filesystem::is_directory(folderPath, ec)) {
        throw FileError("フォルダー \"" + folder + "\" がありません。");
    }
    const std::string stem = utf8FromPath(pathFromUtf8(icon).stem());
    const int imageCount = static_cast<int>(contents.images.size());
    std::vector<std::filesystem::path> targets;
    for (const IconImageFacts& image : contents.images) {
        targets.push_back(folderPath / pathFromUtf8(extractedName(stem, image, imageCount)));
        // symlink_status looks at the link itself, so a link that points nowhere also counts as a
        // taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(targets.back(), ec))) {
            throw cannotCreateError(targets.back(),
                                    "同じ名前のファイルがすでにあるので、上書きしません。");
        }
    }
    // Target i was named from image i, so both vectors are walked by the same index.
    for (size_t i = 0; i < targets.size(); ++i) {
        const TDataStruct& entry = *contents.images[i].entry;
        if (entry.DataType == kPngEntry) {
            writeFileReplacing(targets[i], entry.PngData.span());
        } else {
            writeFileReplacing(targets[i], encodePng(bitmapImageRgba(entry)));
        }
    }
}

}  // namespace kestrova
