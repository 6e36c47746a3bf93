/*
 * Runs a combo box whose items each carry a colour as item data, so drawing and selection read the
 * colour from the control itself. The constructor fills the list and hooks both the box and its
 * drop-down window. One item holds a custom colour: select writes it from the program's side,
 * while selectionChanged fills it through the picker callback after the user's choice. Both record
 * the accepted item in m_lastIndex, which a cancelled pick returns to. The hook runs ahead of the
 * control's own handling and turns two quick presses on the box into the double-click callback.
 */
#include "win32/colour_combo.h"

#include <commctrl.h>

#include "win32/controls.h"
#include "win32/wide_text.h"

namespace kestrova::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 2;
constexpr int kSwatchWidth = 16;
constexpr int kSwatchHeight = 12;

}  // namespace

ColourCombo::ColourCombo(HWND combo, Picker picker, std::function<void()> doubleClicked)
    : m_combo(combo), m_picker(std::move(picker)), m_doubleClicked(std::move(doubleClicked)) {
    const auto add = [this](const char* name, Colour colour) {
        const LRESULT index =
            SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(name).c_str()));
        SendMessageW(m_combo, CB_SETITEMDATA, static_cast<WPARAM>(index), colour);
    };
    // setCustomColour and selectionChanged address this item by kCustomIndex, so its place in the
    // adding order must match that constant.
    add(kCustomColourName, kBlack);
    for (const NamedColour& entry : listedColours()) {
        add(entry.name, entry.value);
    }
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(m_combo, &info);
    m_list = info.hwndList;
    // The first press of a double click opens the list, which then lies over the box and takes
    // the second press: both are watched.
    for (HWND window : {m_combo, m_list}) {
        // The window keeps a raw pointer to this object, which must therefore stay at its address
        // until the destructor removes the hook.
        SetWindowSubclass(window, &ColourCombo::subclassProc, kSubclassId,
                          reinterpret_cast<DWORD_PTR>(this));
    }
}

void ColourCombo::applyLayout(const WindowLayout& layout) {
    m_layout = layout;
    // Index 0 sets the height of the list rows; the closed box's field has a height of its own,
    // set by the next call.
    SendMessageW(m_combo, CB_SETITEMHEIGHT, 0, layout.scale(kItemHeight));
    setComboFieldHeight(m_combo, layout.control(kCCB1).place.height, layout);
}

ColourCombo::~ColourCombo() {
    for (HWND window : {m_combo, m_list}) {
        RemoveWindowSubclass(window, &ColourCombo::subclassProc, kSubclassId);
    }
}

Colour ColourCombo::itemColour(int index) const {
    return static_cast<Colour>(
        SendMessageW(m_combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void ColourCombo::setCustomColour(Colour colour) {
    SendMessageW(m_combo, CB_SETITEMDATA, kCustomIndex, colour);
    // Changing item data repaints nothing, so without this the closed box would keep showing the
    // old swatch.
    InvalidateRect(m_combo, nullptr, TRUE);
}

void ColourCombo::select(Colour colour) {
    const int index = colourBoxItem(colour);
    if (index == kCustomIndex) {
        setCustomColour(colour);
    }
    SendMessageW(m_combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    m_lastIndex = index;
}

// Gives the newly chosen colour, or nothing when no item is selected or the picker is cancelled; a
// cancel also puts the previous item back.
std::optional<Colour> ColourCombo::selectionChanged() {
    const auto index = static_cast<int>(SendMessageW(m_combo, CB_GETCURSEL, 0, 0));
    if (index < 0) {
        return std::nullopt;
    }
    if (index == kCustomIndex) {
        const std::optional<Colour> picked = m_picker(itemColour(kCustomIndex));
        if (!picked) {
            SendMessageW(m_combo, CB_SETCURSEL, static_cast<WPARAM>(m_lastIndex), 0);
            return std::nullopt;
        }
        setCustomColour(*picked);
    }
    m_lastIndex = index;
    return itemColour(index);
}

void ColourCombo::draw(const DRAWITEMSTRUCT& item) const {
    // An item number of -1 means there is no item to draw, as in an empty box.
    if (item.itemID == static_cast<UINT>(-1)) {
        return;
    }
    HDC dc = item.hDC;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    RECT area = item.rcItem;
    FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const int swatchHeight = m_layout.scale(kSwatchHeight);
    const int top = area.top + (area.bottom - area.top - swatchHeight) / 2;
    const int left = area.left + m_layout.scale(2);
    RECT swatch{left, top, left + m_layout.scale(kSwatchWidth), top + swatchHeight};
    HBRUSH fill = CreateSolidBrush(resolveColour(itemColour(static_cast<int>(item.itemID))));
    FillRect(dc, &swatch, fill);
    DeleteObject(fill);
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    wchar_t name[64] = {};
    const auto length = SendMessageW(m_combo, CB_GETLBTEXTLEN, item.itemID, 0);
    // CB_GETLBTEXT takes no buffer size, so the length is checked first: up to 63 characters fit
    // with the terminator, and a longer name or an error leaves the text empty.
    if (length >= 0 && length < static_cast<LRESULT>(std::size(name))) {
        SendMessageW(m_combo, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(name));
    }
    RECT text = area;
    text.left = swatch.right + m_layout.scale(4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    DrawTextW(dc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(dc, &area);
    }
}

// With a double-click time of 500 ms, presses at 1000 and 1300 form a pair. The pair clears
// m_pressTime, so a third press at 1400 starts afresh. The unsigned subtraction stays right when
// the tick count wraps.
bool ColourCombo::pressIsDoubleClick(HWND window, POINT screenPoint) {
    RECT box;
    GetWindowRect(m_combo, &box);
    const DWORD now = GetMessageTime();
    const bool second = m_pressTime != 0 && PtInRect(&box, screenPoint) &&
                        now - m_pressTime <= GetDoubleClickTime();
    // Only a press on the box itself can be the first of a double click.
    m_pressTime = !second && window == m_combo ? now : 0;
    return second;
}

LRESULT CALLBACK ColourCombo::subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<ColourCombo*>(data);
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        // The casts keep the sign: a press on the box above the open list can arrive as y = 65526,
        // meaning -10.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &point);
        if (self->pressIsDoubleClick(window, point)) {
            SendMessageW(self->m_combo, CB_SHOWDROPDOWN, FALSE, 0);
            self->m_doubleClicked();
            // Swallowing the second press keeps the control from acting on it as well.
            return 0;
        }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace kestrova::win32
