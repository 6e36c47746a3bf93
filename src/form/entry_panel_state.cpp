/*
 * Computes the panel as plain values without touching the window: the caller passes in the state
 * shown before, then stores and shows the one returned. An entry's kind and mask decide which
 * modes are enabled, while the checked mode alone decides whether the corner list or the colour
 * box is. The focus functions at the end only read a finished state.
 */
#include "form/entry_panel_state.h"

namespace kestrova {
namespace {

void updateChoiceControls(EntryPanelState& state) {
    state.cornerEnabled = state.checkedMode == tmCorner;
    state.colourEnabled = state.checkedMode == tmColor;
}

}  // namespace

EntryPanelState resetEntryPanel(const EntryPanelState& before) {
    EntryPanelState state;
    state.modeEnabled = before.modeEnabled;
    return state;
}

EntryPanelState entryPanelFor(const EntryPanelState& before, const TDataStruct& entry) {
    EntryPanelState state = before;
    state.groupEnabled = true;
    if (entry.DataType == kPngEntry) {
        // A PNG entry can use tmOriginal (index 4) alone.
        state.modeEnabled = {false, false, false, false, true};
        state.width = std::to_string(entry.Width);
        state.height = std::to_string(entry.Height);
        state.colorBits = std::to_string(entry.ColorBits);
        state.mask = "No";
    } else {
        const bool hasMask = entry.Mask.width() > 0;
        // Modes 2 and 3 need a mask, and 3 also an image that takes an alpha mask.
        state.modeEnabled = {true, true, hasMask, hasMask && takesAlphaMask(entry.Bitmap), true};
        state.width = std::to_string(entry.Bitmap.width());
        state.height = std::to_string(entry.Bitmap.height());
        state.colorBits = std::to_string(entry.Bitmap.bitCount());
        state.mask = hasMask ? "Yes" : "No";
    }
    if (entry.TransMode >= tmCorner && entry.TransMode <= tmOriginal) {
        state.checkedMode = entry.TransMode;
    }
    state.corner = entry.Corner >= 0 && entry.Corner <= 3 ? entry.Corner : -1;
    state.colour = entry.TransColor;
    // Must come after checkedMode is settled, since both enabled flags derive from it.
    updateChoiceControls(state);
    return state;
}

EntryPanelState checkMode(const EntryPanelState& before, int mode) {
    EntryPanelState state = before;
    state.checkedMode = mode;
    updateChoiceControls(state);
    return state;
}

ListButtonState listButtons(size_t entryCount) {
    const bool any = entryCount > 0;
    return {any, any, any};
}

std::array<bool, kModeButtonCount> modeTabStops(const EntryPanelState& state) {
    const int checked = state.checkedMode;
    // The range test guards the index, as checkMode stores any number. A PNG entry with TransMode
    // 0 has button 0 checked but disabled, so the enabled set is returned: button 4 alone.
    if (checked >= 0 && checked < kModeButtonCount && state.modeEnabled[checked]) {
        std::array<bool, kModeButtonCount> stops{};
        stops[checked] = true;
        return stops;
    }
    return state.modeEnabled;
}

GroupControl groupAcceleratorTarget(const EntryPanelState& state) {
    if (!state.groupEnabled) {
        return GroupControl::none;
    }
    const auto& enabled = state.modeEnabled;
    if (enabled[tmCorner]) {
        return GroupControl::RB1;
    }
    // CB1 follows RB1 in tab order, so it is tested before the later buttons.
    if (state.cornerEnabled) {
        return GroupControl::CB1;
    }
    constexpr GroupControl kLater[] = {GroupControl::RB2, GroupControl::RB3, GroupControl::RB4,
                                       GroupControl::RB5};
    for (int mode = tmColor; mode <= tmOriginal; ++mode) {
        if (enabled[mode]) {
            return kLater[mode - tmColor];
        }
    }
    return GroupControl::none;
}

}  // namespace kestrova
