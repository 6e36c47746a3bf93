#pragma once
// Creating the window's controls from the layout table, placing them at the layout's places at
// the display's scale with the window's font, and drawing the arrow buttons' bold red arrows.

#include <windows.h>

#include "form/window_layout.h"

namespace kestrova::win32 {

/// The window's font (kWindowFont) with the Shift-JIS character set, `pixelHeight` pixels high;
/// bold for the arrows. A system without that face gets its Japanese user-interface face at the
/// same size.
HFONT createWindowFont(int pixelHeight, bool bold);

/// Creates every control of the layout but the picture as a child of `window`; placeControls
/// gives them their places and fonts.
void createControls(HWND window);

/// Places every control but the picture at `layout`'s place, with `font` (`boldFont` for the
/// arrows), and sizes what goes with the places: the drop-down lists' fields and open lists, the
/// labels, RB1's blanks. Controls that lie over one another keep apart: the one created first is
/// not drawn, and takes no clicks, where a later one lies over it (CB1 over RB1's caption, CCB1
/// beside RB2's).
void placeControls(HWND window, const WindowLayout& layout, HFONT font, HFONT boldFont);

/// Places value label `id` for the text it shows: at its place, or, where the text is wider, as
/// wide as the text with its right edge kept.
void fitValueLabel(HWND window, const WindowLayout& layout, ControlId id);

/// Gives drop-down list `combo` a selection field `height` pixels high with its frame, at
/// `layout`'s scale.
void setComboFieldHeight(HWND combo, int height, const WindowLayout& layout);

/// The picture's area in the panel's client coordinates.
RECT pictureArea(HWND window, const WindowLayout& layout);

/// WM_DRAWITEM for an arrow button: the push button with its caption in bold red.
void drawArrowButton(const DRAWITEMSTRUCT& item, const WindowLayout& layout);

/// Whether Tab stops at `control`, whatever its style said before.
void setTabStop(HWND control, bool on);

}  // namespace kestrova::win32
