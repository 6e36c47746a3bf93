/*
 * Compares what an icon's directory says with the images the reader got out of it, and lists the
 * differences as findings. checkIcon goes through the images in directory order, passing those
 * that were read to checkImage and turning the reader's failure into an error, then adds what
 * concerns the whole file, including the sizes checkSizes misses. findingsTable and failsCheck
 * both work on that list. Strictness is applied only in those two, so they need the same `strict`
 * for the printed levels and the result to agree.
 */
#include "batch/icon_check.h"

#include <algorithm>

#include "batch/icon_listing.h"
#include "batch/text_table.h"
#include "batch/windows_icon_choice.h"

namespace kestrova {
namespace {

// Readers that honour alpha (Windows among them, once any pixel has some) and readers that use
// the AND mask alone must show the same pixels. A mask that hides nothing is how many writers
// leave transparency to the alpha alone; an alpha that is 0 everywhere is no alpha to Windows,
// which then shows what the mask shows, while other readers show nothing.
std::optional<std::string> alphaAgainstMask(const TDataStruct& entry) {
    // The top byte is alpha only in a 32-bit image, which checkImage makes sure of before calling.
    // The mask is read at the image's coordinates, so it must cover the same area.
    const Bitmap& image = entry.Bitmap;
    const Bitmap& mask = entry.Mask;
    uint64_t shownByMask = 0;
    uint64_t disagreeing = 0;
    bool anyAlpha = false;
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            const uint32_t alpha = image.pixelValue(x, y) >> 24;
            const bool hidden = mask.pixelValue(x, y) != 0;
            anyAlpha = anyAlpha || alpha != 0;
            shownByMask += hidden ? 0 : 1;
            // Only clear contradictions count: a fully transparent pixel that the mask shows, or a
            // fully opaque one that it hides. Alpha from 1 to 254 agrees with either mask value.
            disagreeing += (alpha == 0 && !hidden) || (alpha == 255 && hidden) ? 1 : 0;
        }
    }
    const uint64_t pixels =
        static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height());
    // Handled apart, since without any alpha each pixel the mask shows would count as a
    // disagreement. In a 16x16 image whose mask hides 200 pixels, the finding names the other 56.
    // If the mask hides everything too, both kinds of reader show nothing and there is no finding.
    if (!anyAlpha) {
        if (shownByMask == 0) {
            return std::nullopt;
        }
        return "32 ビット画像のアルファがすべて 0 です。AND マスクでは " +
               std::to_string(shownByMask) +
               " 画素が見えますが、アルファを使う読み手には何も見えません";
    }
    if (shownByMask == pixels || disagreeing == 0) {
        return std::nullopt;
    }
    return "32 ビット画像のアルファと AND マスクが " + std::to_string(disagreeing) +
           " 画素で食い違っています";
}

void checkImage(const IconContents& contents, const IconImageFacts& image,
                std::vector<Finding>& findings) {
    // Puts the image's number on each finding, so the checks below supply only the text.
    const auto warn = [&](std::string text) {
        findings.push_back({image.number, Severity::kWarning, std::move(text)});
    };
    const std::string size = sizeText(image.width, image.height);
    const bool large = image.width > 256 || image.height > 256;
    if (large) {
        warn("画像 (" + size + ") が 256 画素より大きく、ディレクトリにはその大きさを書けません");
    }
    if (image.width != image.height) {
        warn("画像 (" + size + ") が正方形ではありません");
    }
    // Skipped for large images, whose size the directory bytes cannot state and which have had
    // their own warning above. The comparison goes through directorySizeByte because the format
    // writes 256 as 0.
    if (!large && (image.widthByte != directorySizeByte(image.width) ||
                   image.heightByte != directorySizeByte(image.height))) {
        warn("ディレクトリの幅と高さ (" + std::to_string(image.widthByte) + ", " +
             std::to_string(image.heightByte) + ") が画像の大きさ " + size +
             " と違います。Windows はディレクトリで画像を選びます");
    }
    // A cursor's bit count is its hotspot.
    if (!contents.isCursor() && image.bitCount != image.bits) {
        warn("ディレクトリのビット数 " + std::to_string(image.bitCount) + " が画像のビット数 " +
             std::to_string(image.bits) + " と違います");
    }
    // The header of a bitmap in an icon counts the colour rows and the mask rows together, so an
    // image 32 high should say 64. PNG images have no such value, as describeImage leaves it empty
    // for them. Doubling in 64 bits cannot overflow.
    if (image.headerHeight && *image.headerHeight != 2 * int64_t{image.height}) {
        warn("情報ヘッダーの高さ " + std::to_string(*image.headerHeight) + " が画像の高さ " +
             std::to_string(image.height) + " の 2 倍ではありません");
    }
    if (!image.png && image.bits == 32) {
        if (std::optional<std::string> text = alphaAgainstMask(*image.entry)) {
            warn(std::move(*text));
        }
    }
    // Only earlier images are compared, and only the first match is reported, so a pair is not
    // named twice. Of three alike images, the second and the third each point to the first.
    for (const IconImageFacts& earlier : contents.images) {
        if (earlier.number >= image.number) {
            break;
        }
        if (earlier.entry != nullptr && earlier.width == image.width &&
            earlier.height == image.height && earlier.bits == image.bits) {
            warn("画像 " + std::to_string(earlier.number) + " と大きさもビット数も同じです (" +
                 size + "、" + std::to_string(image.bits) + " ビット)");
            break;
        }
    }
}

// The essential sizes that no image has, and what Windows draws instead.
void checkSizes(const IconContents& contents, std::vector<Finding>& findings) {
    // One element per image, in the same order, so the index that windowsIconChoice returns can be
    // used on contents.images below.
    const std::vector<DirectorySize> directory = directorySizes(contents);
    for (const int side : kEssentialIconSizes) {
        // An image the reader did not get to counts by what its directory entry says.
        const bool present = std::ranges::any_of(contents.images, [&](const IconImageFacts& image) {
            return image.entry != nullptr ? image.width == side && image.height == side
                                          : image.widthByte == directorySizeByte(side) &&
                                                image.heightByte == directorySizeByte(side);
        });
        const std::optional<size_t> choice = windowsIconChoice(directory, side, side);
        if (present || !choice) {
            continue;
        }
        const IconImageFacts& chosen = contents.images[*choice];
        std::string text = sizeText(side, side) + " の画像がありません。Windows は画像 " +
                           std::to_string(chosen.number);
        // Whether the image is shrunk or enlarged follows from the areas: for a missing 32x32, a
        // 48x48 image (2304 against 1024 pixels) is shrunk and a 16x16 one (256) enlarged. An
        // image that was not read has no known size, so the text leaves this out.
        if (chosen.entry != nullptr) {
            text += " (" + sizeText(chosen.width, chosen.height) + ") を" +
                    (chosen.width * chosen.height > side * side ? "縮小" : "拡大") + "して使います";
        } else {
            text += " を使います";
        }
        findings.push_back({std::nullopt, Severity::kWarning, std::move(text)});
    }
}

}  // namespace

std::vector<Finding> checkIcon(const IconContents& contents) {
    std::vector<Finding> findings;
    for (const IconImageFacts& image : contents.images) {
        if (image.entry != nullptr) {
            checkImage(contents, image, findings);
        } else if (contents.failedImage == image.number) {
            // The reader stops at the first image it refuses, so the images after it have no entry
            // and get no finding of their own.
            findings.push_back({image.number, Severity::kError, contents.failureMessage});
        }
    }
    // A failure that belongs to no single image, such as a directory cut short, is reported for
    // the whole file.
    if (contents.failure && !contents.failedImage) {
        findings.push_back({std::nullopt, Severity::kError, contents.failureMessage});
    }
    // Without a header the reserved field, type and count were never read, so there is nothing to
    // judge below.
    if (!contents.hasHeader) {
        return findings;
    }
    if (contents.reserved != 0 || (contents.type != 1 && contents.type != 2)) {
        findings.push_back({std::nullopt, Severity::kWarning,
                            "ヘッダーの予約フィールド " + std::to_string(contents.reserved) +
                                " と種類 " + std::to_string(contents.type) +
                                " が、アイコン (0 と 1) ともカーソル (0 と 2) とも違います"});
    }
    // This is the count the header states, not the number of directory entries that could be read.
    if (contents.count == 0) {
        findings.push_back({std::nullopt, Severity::kWarning, "画像がありません"});
    } else if (!contents.isCursor()) {
        checkSizes(contents, findings);
    }
    return findings;
}

std::string findingsTable(const std::vector<Finding>& findings, bool strict) {
    std::vector<std::vector<std::string>> rows{{"image", "level", "finding"}};
    for (const Finding& finding : findings) {
        // `strict` changes only the level that is printed; the findings themselves keep their
        // severity.
        const bool error = finding.severity == Severity::kError || strict;
        rows.push_back({finding.image ? std::to_string(*finding.image) : "-",
                        error ? "error" : "warning", finding.text});
    }
    return textTable(rows);
}

bool failsCheck(const std::vector<Finding>& findings, bool strict) {
    // With no findings this is false, so an icon without any passes even a strict check.
    return std::ranges::any_of(findings, [&](const Finding& finding) {
        return strict || finding.severity == Severity::kError;
    });
}

}  // namespace kestrova
