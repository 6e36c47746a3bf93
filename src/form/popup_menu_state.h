#pragma once
// The list's popup menu (PM1): which commands are offered for the selected entry, and which
// colour depth a PNG entry declares.

#include <cstdint>

#include "entries/data_struct.h"

namespace kestrova {

/// The Tag of each export command, which TMain_Form::Save_Click takes: the image, the mask, the
/// image above the mask.
inline constexpr int kSaveImageTag = 1;
inline constexpr int kSaveMaskTag = 2;
inline constexpr int kSaveImageMaskTag = 4;

/// The radio items of the colour-depth submenu, in menu order.
enum class DepthItem { D_32bit, D_8bit, D_4bit };

struct MenuState {
    bool saveImage = true;      // Save_Image
    bool saveMask = true;       // Save_Mask
    bool saveImageMask = true;  // Save_ImageMask
    bool changeDepth = true;    // the Change_Depth submenu
    DepthItem checkedDepth = DepthItem::D_32bit;

    bool operator==(const MenuState&) const = default;
};

/// The menu as it opens for `selected` (nullptr: no entry selected). The depth item stays as it
/// was unless a PNG entry is selected.
MenuState popupMenuState(const MenuState& before, const TDataStruct* selected);

/// The item that stands for a declared depth: up to 4 bits, up to 8 bits, more.
DepthItem depthItemFor(int colorBits);

/// The depth an item sets: 32, 8 or 4.
uint8_t depthBits(DepthItem item);

}  // namespace kestrova
