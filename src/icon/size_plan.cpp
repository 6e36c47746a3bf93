/*
 * Plans an icon's sizes from the dimensions of its listed images alone; no pixels are read or made
 * here. planSizes collects the sides no image has, then picks a master and checks it against the
 * largest of them, so a plan that comes back can be carried out by shrinking. sizeOrder works
 * independently and returns a permutation of indexes, leaving the list itself untouched.
 */
#include "icon/size_plan.h"

#include <algorithm>
#include <numeric>

namespace kestrova {
namespace {

std::string sizeText(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

bool listed(std::span<const ListedImage> images, int side) {
    return std::ranges::any_of(images, [side](const ListedImage& image) {
        return image.width == side && image.height == side;
    });
}

std::optional<size_t> largestSquare(std::span<const ListedImage> images) {
    std::optional<size_t> master;
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].width == images[i].height &&
            (!master || images[i].width > images[*master].width)) {
            master = i;
        }
    }
    return master;
}

}  // namespace

SizePlan planSizes(std::span<const ListedImage> images, std::span<const int> sizes) {
    SizePlan plan;
    for (const int side : sizes) {
        // The search of plan.missing drops repeated requests: 48 asked for twice is planned once.
        if (!listed(images, side) && std::ranges::find(plan.missing, side) == plan.missing.end()) {
            plan.missing.push_back(side);
        }
    }
    // Returning before the master is sought lets a list without squares pass when nothing is
    // missing.
    if (plan.missing.empty()) {
        return plan;
    }
    std::ranges::sort(plan.missing, std::greater<>());
    const int largest = plan.missing.front();
    plan.master = largestSquare(images);
    if (!plan.master) {
        throw SizeError(
            "サイズ " + sizeText(largest, largest) +
            " の画像を作る元の画像がありません。リストに正方形の画像を入れてください。");
    }
    const ListedImage& master = images[*plan.master];
    // Checking the largest side is enough, as the others are smaller.
    if (largest > master.width) {
        throw SizeError("サイズ " + sizeText(largest, largest) + " は、元にする画像 \"" +
                        master.source + "\" (" + sizeText(master.width, master.height) +
                        ") より大きいので作れません。");
    }
    return plan;
}

std::vector<size_t> sizeOrder(std::span<const ListedImage> images) {
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto stated = [&](size_t i) {
        return int64_t{std::min(images[i].width, kLargestMadeSize)} *
               std::min(images[i].height, kLargestMadeSize);
    };
    // Widened before multiplying, since two 32-bit sides can overflow int.
    const auto pixels = [&](size_t i) { return int64_t{images[i].width} * images[i].height; };
    // 512x512 and 256x256 both state 65536 pixels, so the real counts, 262144 against 65536, put
    // 256x256 first.
    std::ranges::stable_sort(order, [&](size_t a, size_t b) {
        if (stated(a) != stated(b)) {
            return stated(a) > stated(b);
        }
        return pixels(a) < pixels(b);
    });
    return order;
}

}  // namespace kestrova
