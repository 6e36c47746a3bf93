/*
 * Derives the popup menu from the selected entry and converts between depth items and bit counts.
 * A PNG entry offers the depth submenu, and other entries offer the mask exports if they have a
 * mask.
 */
#include "form/popup_menu_state.h"

namespace kestrova {

MenuState popupMenuState(const MenuState& before, const TDataStruct* selected) {
    MenuState state = before;
    state.changeDepth = false;
    state.saveImage = selected != nullptr;
    state.saveMask = false;
    state.saveImageMask = false;
    if (selected == nullptr) {
        return state;
    }
    if (selected->DataType == kPngEntry) {
        state.changeDepth = true;
        state.checkedDepth = depthItemFor(selected->ColorBits);
    } else {
        const bool hasMask = selected->Mask.width() > 0;
        state.saveMask = hasMask;
        state.saveImageMask = hasMask;
    }
    return state;
}

// A declared depth of 24 shows as D_32bit, yet the entry keeps 24 until an item is clicked.
DepthItem depthItemFor(int colorBits) {
    if (colorBits <= 4) {
        return DepthItem::D_4bit;
    }
    return colorBits <= 8 ? DepthItem::D_8bit : DepthItem::D_32bit;
}

uint8_t depthBits(DepthItem item) {
    switch (item) {
        case DepthItem::D_4bit:
            return 4;
        case DepthItem::D_8bit:
            return 8;
        case DepthItem::D_32bit:
            break;
    }
    return 32;
}

}  // namespace kestrova
