#include "batch/windows_icon_choice.h"

#include <cstdlib>
#include <limits>

namespace kestrova {
namespace {

struct Size {
    int width;
    int height;
};

// A width byte of 0 stands for 256 only when the height byte is 0 too.
Size sizeOf(const DirectorySize& entry) {
    if (entry.widthByte == 0 && entry.heightByte == 0) {
        return {256, 256};
    }
    return {entry.widthByte, entry.heightByte};
}

}  // namespace

std::optional<size_t> windowsIconChoice(std::span<const DirectorySize> directory, int width,
                                        int height, int displayBits) {
    // The nearest size: later entries must come strictly nearer to replace an earlier one.
    int bestWidthDifference = 0;
    int bestHeightDifference = 0;
    int bestSum = std::numeric_limits<int>::max();
    for (const DirectorySize& entry : directory) {
        const Size size = sizeOf(entry);
        const int widthDifference = std::abs(width - size.width);
        const int heightDifference = std::abs(height - size.height);
        if (widthDifference + heightDifference < bestSum) {
            bestWidthDifference = widthDifference;
            bestHeightDifference = heightDifference;
            bestSum = widthDifference + heightDifference;
        }
    }
    // An entry as near by the sum, but nearer in width and farther in height, does not count.
    std::optional<size_t> choice;
    int bestBitDifference = std::numeric_limits<int>::max();
    for (size_t i = 0; i < directory.size(); ++i) {
        const Size size = sizeOf(directory[i]);
        if (std::abs(width - size.width) != bestWidthDifference ||
            std::abs(height - size.height) != bestHeightDifference) {
            continue;
        }
        const int bitDifference = std::abs(displayBits - int{directory[i].bitCount});
        if (bitDifference < bestBitDifference) {
            choice = i;
            bestBitDifference = bitDifference;
        }
    }
    return choice;
}

}  // namespace kestrova
