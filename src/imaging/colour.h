#pragma once
// Colour values as the rest of the program uses them: 0x00BBGGRR. A value with its top bit set
// names a system colour (0xFF000000 | index; the low byte is the index), resolved through a fixed
// table so that results do not depend on the desktop theme.

#include <cstdint>

namespace kestrova {

using Colour = uint32_t;

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kTeal = 0x808000;  // the default transparent colour

inline constexpr Colour kSystemColourFlag = 0xFF000000;
inline constexpr Colour systemColour(uint8_t index) {
    return kSystemColourFlag | index;
}

inline constexpr uint8_t redOf(Colour c) {
    return static_cast<uint8_t>(c);
}
inline constexpr uint8_t greenOf(Colour c) {
    return static_cast<uint8_t>(c >> 8);
}
inline constexpr uint8_t blueOf(Colour c) {
    return static_cast<uint8_t>(c >> 16);
}
inline constexpr Colour rgb(uint8_t r, uint8_t g, uint8_t b) {
    return Colour{r} | (Colour{g} << 8) | (Colour{b} << 16);
}

/// The RGB value of a colour: plain colours pass unchanged (upper byte cleared), system colours
/// come from the classic Windows default table; an unknown system index gives black.
Colour resolveColour(Colour colour);

}  // namespace kestrova
