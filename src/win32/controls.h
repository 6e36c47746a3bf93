#pragma once
// Creating the window's controls from the layout table, with the window's font, and drawing the
// arrow buttons' bold red arrows.

#include <windows.h>

#include "form/window_layout.h"

namespace kestrova::win32 {

/// The window's font (kWindowFont) with the Shift-JIS character set; bold for the arrows. A
/// system without that face gets its Japanese user-interface face at the same size.
HFONT createWindowFont(bool bold);

/// Creates every control of the layout but the picture as a child of `window`, with `font`.
/// Controls that lie over one another keep apart: the one created first is not drawn, and
/// takes no clicks, where a later one lies over it (CB1 over RB1's caption, CCB1 beside RB2's).
void createControls(HWND window, HFONT font, HFONT boldFont);

/// The picture's area in the panel's client coordinates.
RECT pictureArea(HWND window);

/// WM_DRAWITEM for an arrow button: the push button with its caption in bold red.
void drawArrowButton(const DRAWITEMSTRUCT& item);

/// Whether Tab stops at `control`, whatever its style said before.
void setTabStop(HWND control, bool on);

}  // namespace kestrova::win32
