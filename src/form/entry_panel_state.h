#pragma once
// What the panel of the selected entry shows, as pure functions of the entry and of what was
// shown before: the value labels, the transparency group with its radio buttons, the corner list
// and the colour box; the enabled state of the buttons that need entries; and where the keyboard
// focus goes within the transparency group.

#include <array>
#include <cstddef>
#include <string>

#include "entries/data_struct.h"
#include "imaging/colour.h"

namespace kestrova {

/// The transparency radio buttons RB1 to RB5; each one's Tag is the TransMode it stands for.
inline constexpr int kModeButtonCount = 5;

struct EntryPanelState {
    // The value labels Width_lbl, Height_lbl, Color_lbl and Mask_lbl.
    std::string width;
    std::string height;
    std::string colorBits;
    std::string mask;
    bool groupEnabled = false;  // GB03
    std::array<bool, kModeButtonCount> modeEnabled{true, true, true, true, true};
    int checkedMode = tmCorner;  // the Tag of the checked radio button
    int corner = 0;              // CB1's item, -1 for none
    bool cornerEnabled = false;  // CB1
    Colour colour = kTeal;       // CCB1
    bool colourEnabled = false;  // CCB1

    bool operator==(const EntryPanelState&) const = default;
};

/// Del_Btn, Create_Btn and Clear_Btn.
struct ListButtonState {
    bool del = false;
    bool create = false;
    bool clear = false;

    bool operator==(const ListButtonState&) const = default;
};

/// No entry shown: labels empty, the first corner and teal chosen, RB1 checked, the group, the
/// corner list and the colour box disabled. The radio buttons keep their enabled states, which
/// cannot be used while their group is disabled.
EntryPanelState resetEntryPanel(const EntryPanelState& before);

/// `entry` shown. A TransMode outside 0 to 4 leaves the checked button as it was; a Corner
/// outside 0 to 3 selects no corner.
EntryPanelState entryPanelFor(const EntryPanelState& before, const TDataStruct& entry);

/// The radio button of `mode` checked by the user.
EntryPanelState checkMode(const EntryPanelState& before, int mode);

/// The buttons that need at least one entry.
ListButtonState listButtons(size_t entryCount);

/// The radio buttons that Tab stops at, as a Windows group of radio buttons does: the checked one
/// alone; every enabled one when the checked one is disabled, so that none can be skipped.
std::array<bool, kModeButtonCount> modeTabStops(const EntryPanelState& state);

/// The controls of the transparency group in their tab order.
enum class GroupControl { RB1, CB1, RB2, RB3, RB4, RB5, none };

/// Where the group's accelerator moves the focus: its first enabled control, none while the
/// group is disabled.
GroupControl groupAcceleratorTarget(const EntryPanelState& state);

}  // namespace kestrova
