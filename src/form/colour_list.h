#pragma once
// The colours that the colour box (CCB1) lists, in order, after its custom-colour entry: the
// standard colours, the extended colours and the system colours, each with its name.

#include <span>

#include "imaging/colour.h"

namespace kestrova {

struct NamedColour {
    Colour value;
    const char* name;
};

/// The caption of the entry on top of the list that asks for any other colour, and its item.
inline constexpr char kCustomColourName[] = "Custom...";
inline constexpr int kCustomColourItem = 0;

/// Every listed colour, in list order (the custom entry not included).
std::span<const NamedColour> listedColours();

/// The box's item that shows `colour`: its listed colour's, or the custom entry when it is not
/// listed.
int colourBoxItem(Colour colour);

}  // namespace kestrova
