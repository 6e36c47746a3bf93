/*
 * Holds the fixed table behind the colour box and finds the box item for a given colour. Both
 * functions read the same constant array, so a row's position decides its item number. Inserting
 * or reordering rows therefore renumbers the items, and a box filled from the span must keep its
 * order, after the custom entry.
 */
#include "form/colour_list.h"

namespace kestrova {
namespace {

// Colour values are 0x00BBGGRR; system colours (by their Windows index) are resolved by the icon
// writer through the same fixed table as the swatches.
constexpr NamedColour kColours[] = {
    // The standard colours.
    {0x000000, "Black"},
    {0x000080, "Maroon"},
    {0x008000, "Green"},
    {0x008080, "Olive"},
    {0x800000, "Navy"},
    {0x800080, "Purple"},
    {0x808000, "Teal"},
    {0x808080, "Gray"},
    {0xC0C0C0, "Silver"},
    {0x0000FF, "Red"},
    {0x00FF00, "Lime"},
    {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},
    {0xFF00FF, "Fuchsia"},
    {0xFFFF00, "Aqua"},
    {0xFFFFFF, "White"},
    // The extended colours.
    {0xC0DCC0, "MoneyGreen"},
    {0xF0CAA6, "SkyBlue"},
    {0xF0FBFF, "Cream"},
    {0xA4A0A0, "MedGray"},
    // The system colours.
    {systemColour(0), "ScrollBar"},
    {systemColour(1), "Background"},
    {systemColour(2), "ActiveCaption"},
    {systemColour(3), "InactiveCaption"},
    {systemColour(4), "Menu"},
    {systemColour(5), "Window"},
    {systemColour(6), "WindowFrame"},
    {systemColour(7), "MenuText"},
    {systemColour(8), "WindowText"},
    {systemColour(9), "CaptionText"},
    {systemColour(10), "ActiveBorder"},
    {systemColour(11), "InactiveBorder"},
    {systemColour(12), "AppWorkSpace"},
    {systemColour(13), "Highlight"},
    {systemColour(14), "HighlightText"},
    {systemColour(15), "BtnFace"},
    {systemColour(16), "BtnShadow"},
    {systemColour(17), "GrayText"},
    {systemColour(18), "BtnText"},
    {systemColour(19), "InactiveCaptionText"},
    {systemColour(20), "BtnHighlight"},
    {systemColour(21), "3DDkShadow"},
    {systemColour(22), "3DLight"},
    {systemColour(23), "InfoText"},
    {systemColour(24), "InfoBk"},
    {systemColour(26), "HotLight"},
    {systemColour(27), "GradientActiveCaption"},
    {systemColour(28), "GradientInactiveCaption"},
    {systemColour(29), "MenuHighlight"},
    {systemColour(30), "MenuBar"},
};

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const NamedColour> listedColours() {
    return kColours;
}

// Compares raw values, first match first: a system colour is not resolved before the comparison.
int colourBoxItem(Colour colour) {
    for (size_t i = 0; i < std::size(kColours); ++i) {
        if (kColours[i].value == colour) {
            // The added 1 skips the custom entry on top: Teal, at index 6, gives item 0 + 1 + 6 =
            // 7.
            return kCustomColourItem + 1 + static_cast<int>(i);
        }
    }
    return kCustomColourItem;
}

}  // namespace kestrova
