#include "imaging/colour.h"

#include <array>

namespace kestrova {

namespace {

// The classic Windows "Windows Standard" scheme, indexed by the GetSysColor numbers. Fixed so
// that an icon made here looks the same whatever desktop theme the machine has.
constexpr std::array<Colour, 31> kSystemColours{
    rgb(192, 192, 192),  //  0 COLOR_SCROLLBAR
    rgb(0, 128, 128),    //  1 COLOR_BACKGROUND (desktop)
    rgb(0, 0, 128),      //  2 COLOR_ACTIVECAPTION
    rgb(128, 128, 128),  //  3 COLOR_INACTIVECAPTION
    rgb(192, 192, 192),  //  4 COLOR_MENU
    rgb(255, 255, 255),  //  5 COLOR_WINDOW
    rgb(0, 0, 0),        //  6 COLOR_WINDOWFRAME
    rgb(0, 0, 0),        //  7 COLOR_MENUTEXT
    rgb(0, 0, 0),        //  8 COLOR_WINDOWTEXT
    rgb(255, 255, 255),  //  9 COLOR_CAPTIONTEXT
    rgb(192, 192, 192),  // 10 COLOR_ACTIVEBORDER
    rgb(192, 192, 192),  // 11 COLOR_INACTIVEBORDER
    rgb(128, 128, 128),  // 12 COLOR_APPWORKSPACE
    rgb(0, 0, 128),      // 13 COLOR_HIGHLIGHT
    rgb(255, 255, 255),  // 14 COLOR_HIGHLIGHTTEXT
    rgb(192, 192, 192),  // 15 COLOR_BTNFACE
    rgb(128, 128, 128),  // 16 COLOR_BTNSHADOW
    rgb(128, 128, 128),  // 17 COLOR_GRAYTEXT
    rgb(0, 0, 0),        // 18 COLOR_BTNTEXT
    rgb(192, 192, 192),  // 19 COLOR_INACTIVECAPTIONTEXT
    rgb(255, 255, 255),  // 20 COLOR_BTNHIGHLIGHT
    rgb(0, 0, 0),        // 21 COLOR_3DDKSHADOW
    rgb(192, 192, 192),  // 22 COLOR_3DLIGHT
    rgb(0, 0, 0),        // 23 COLOR_INFOTEXT
    rgb(255, 255, 225),  // 24 COLOR_INFOBK
    rgb(0, 0, 0),        // 25 has no colour of its own
    rgb(0, 0, 128),      // 26 COLOR_HOTLIGHT
    rgb(16, 132, 208),   // 27 COLOR_GRADIENTACTIVECAPTION
    rgb(181, 181, 181),  // 28 COLOR_GRADIENTINACTIVECAPTION
    rgb(0, 0, 128),      // 29 COLOR_MENUHILIGHT
    rgb(192, 192, 192),  // 30 COLOR_MENUBAR
};

}  // namespace

Colour resolveColour(Colour colour) {
    // Any value with the top bit set is a system colour whose low byte is the index; the bytes
    // between carry no meaning.
    if ((colour & 0x80000000u) == 0) {
        return colour & 0x00FFFFFFu;
    }
    const uint8_t index = static_cast<uint8_t>(colour);
    return index < kSystemColours.size() ? kSystemColours[index] : kBlack;
}

}  // namespace kestrova
