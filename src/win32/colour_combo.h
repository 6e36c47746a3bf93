#pragma once
// The colour box (CCB1): an owner-drawn drop-down list of colours, each with a swatch and a name;
// a custom-colour entry on top, then the listed colours. Choosing the custom entry asks for a
// colour; a double click on the box is reported, also when its second press lands on the list
// that the first press opened.

#include <windows.h>

#include <functional>
#include <optional>

#include "form/colour_list.h"
#include "form/window_layout.h"

namespace kestrova::win32 {

class ColourCombo {
  public:
    /// Asks the user for a colour, starting at `initial`; nothing when cancelled.
    using Picker = std::function<std::optional<Colour>(Colour initial)>;

    static constexpr int kCustomIndex = kCustomColourItem;
    /// The height of each line at 96 dots per inch.
    static constexpr int kItemHeight = 16;

    /// Takes over the owner-drawn combo box `combo` and fills it.
    ColourCombo(HWND combo, Picker picker, std::function<void()> doubleClicked);
    ~ColourCombo();
    ColourCombo(const ColourCombo&) = delete;
    ColourCombo& operator=(const ColourCombo&) = delete;

    /// The lines, the selection field and the swatches at `layout`'s scale; the field as high as
    /// the box's place with its frame.
    void applyLayout(const WindowLayout& layout);

    /// Selects the listed item of `colour`, or else the custom entry set to `colour`. Sends no
    /// notification.
    void select(Colour colour);

    /// The user changed the selection (CBN_SELCHANGE): the colour chosen, or nothing when the
    /// choice did not stand (the custom entry's dialog was cancelled, and the item selected before
    /// is selected again).
    std::optional<Colour> selectionChanged();

    /// WM_DRAWITEM for the combo box.
    void draw(const DRAWITEMSTRUCT& item) const;

  private:
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    bool pressIsDoubleClick(HWND window, POINT screenPoint);
    Colour itemColour(int index) const;
    void setCustomColour(Colour colour);

    HWND m_combo;
    HWND m_list;  // the drop-down list
    WindowLayout m_layout = designedLayout();
    Picker m_picker;
    std::function<void()> m_doubleClicked;
    int m_lastIndex = -1;   // selected again when the custom entry's dialog is cancelled
    DWORD m_pressTime = 0;  // of the last press on the box, 0 after a double click
};

}  // namespace kestrova::win32
