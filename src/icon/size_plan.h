#pragma once
// Which sizes an icon gets made from one of its images, and where they go.
//
// Every requested size that no image of the list has (exactly that width and height) is made
// from the master: the largest square image of the list, the first of them when several are as
// large. Images are only ever made smaller, so a size above the master's is refused. The images
// the list gives stay as they are.
//
// The icon then holds all its images by size, the largest first, images of the same size in
// list order. Windows picks the image it draws by the sizes the icon's directory states and by
// depth, wherever the image stands, and takes the first of equally good ones, which is then
// still the one listed first; readers that show only an icon's first image (thumbnails, simple
// viewers) show its largest. The directory states sizes of 256 and more as 256, so among those
// an image of exactly 256 comes first, before larger ones that Windows would have to scale.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrova {

/// The sizes Windows asks icons for: the shell's small and large icons at display scalings
/// from 100 % to 250 %, and the largest an icon directory can state.
inline constexpr std::array<int, 8> kWindowsSizes{16, 20, 24, 32, 40, 48, 64, 256};
inline constexpr int kLargestMadeSize = 256;

/// A size that cannot be made.
class SizeError : public Error {
  public:
    using Error::Error;
    const char* kind() const noexcept override { return "SizeError"; }
};

/// What the plan reads of one image of the list.
struct ListedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::string source;  // the file it comes from, for messages
};

struct SizePlan {
    /// The image the missing sizes are made from; nothing when none is missing.
    std::optional<size_t> master;
    /// The sides to make, largest first.
    std::vector<int> missing;
};

/// The plan for `sizes` (sides from 1 to kLargestMadeSize). Throws SizeError, naming the size,
/// when a size is missing and the list has no square image, or when it is larger than the master,
/// which the message names too.
SizePlan planSizes(std::span<const ListedImage> images, std::span<const int> sizes);

/// The order of the icon's images as indexes into `images`: by the pixel count the directory
/// states (each side up to 256), largest first; then by real pixel count, smallest first; images
/// alike in both keep their order.
std::vector<size_t> sizeOrder(std::span<const ListedImage> images);

}  // namespace kestrova
