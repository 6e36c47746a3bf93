#include "win32/controls.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "win32/display_scale.h"
#include "win32/wide_text.h"

namespace kestrova::win32 {
namespace {

// The frame around a drop-down list's selection field at 96 dots per inch: the field's height is
// the box's less this.
constexpr int kComboFrame = 6;

struct Creation {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle = 0;
};

Creation creationOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::label:
            return {L"STATIC", SS_LEFTNOWORDWRAP};
        case ControlKind::valueLabel:
            return {L"STATIC", SS_RIGHT | SS_NOPREFIX};
        case ControlKind::listBox:
            return {L"LISTBOX", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                    WS_EX_CLIENTEDGE};
        case ControlKind::button:
            return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
        case ControlKind::arrowButton:
            return {L"BUTTON", BS_OWNERDRAW | WS_TABSTOP};
        case ControlKind::groupBox:
            return {L"BUTTON", BS_GROUPBOX};
        case ControlKind::panel:
            return {L"STATIC", SS_LEFT | WS_CLIPCHILDREN, WS_EX_STATICEDGE};
        case ControlKind::radioButton:
            return {L"BUTTON", BS_RADIOBUTTON};
        case ControlKind::cornerList:
            return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
        case ControlKind::colourBox:
            return {L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS |
                                     WS_VSCROLL | WS_TABSTOP};
        case ControlKind::picture:
            break;
    }
    return {L"STATIC", 0};
}

// A dialog manager's group runs from one control with WS_GROUP to the next: RB2 to RB5 make one,
// so that the arrow keys move among them; every other control starts a group of its own.
bool startsGroup(ControlId id) {
    return id != kRB3 && id != kRB4 && id != kRB5;
}

// The caption's size as a label draws it: one line, an accelerator's "&" not drawn but the
// letter after it underlined within the line's height.
SIZE captionSize(HWND window, HFONT font, const std::wstring& caption) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    RECT area{};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {area.right, area.bottom};
}

int captionWidth(HWND window, HFONT font, const std::wstring& caption) {
    return captionSize(window, font, caption).cx;
}

std::wstring windowText(HWND control) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// RB1's caption begins with blanks that leave room for CB1, which lies over its start: nine
// ideographic spaces and a blank in the designed font. A substitute font's ideographic space may be
// wider, and the blanks alone would push the end of the text out of the button; the blanks are
// made as wide as the room the list needs, so that the text starts one blank after the list.
std::wstring cornerCaption(HWND window, HFONT font, const WindowLayout& layout) {
    const std::wstring caption = wide(layoutOf(kRB1).caption);
    const std::wstring text = caption.substr(caption.find_first_not_of(L"\u3000 "));
    const Rect button = layout.control(kRB1).place;
    const Rect list = layout.control(kCB1).place;
    const int blank = captionWidth(window, font, L" ");
    const int indicator = systemMetric(SM_CXMENUCHECK, layout.dpi) + blank;
    const int room = list.left + list.width - button.left + blank - indicator;
    std::wstring blanks;
    while (captionWidth(window, font, blanks + L" ") <= room) {
        blanks += L' ';
    }
    return blanks + text;
}

RECT clientRect(const WindowLayout& layout, const ControlLayout& control) {
    const Rect place = layout.windowPlace(control.id);
    return {place.left, place.top, place.left + place.width, place.top + place.height};
}

bool overlapsOthers(ControlKind kind) {
    return kind != ControlKind::groupBox && kind != ControlKind::panel &&
           kind != ControlKind::picture;
}

// Messages after which a button may have drawn itself, not only in WM_PAINT.
bool mayHavePainted(UINT message) {
    switch (message) {
        case WM_PAINT:
        case WM_ENABLE:
        case WM_SETTEXT:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case BM_SETCHECK:
        case BM_SETSTATE:
            return true;
        default:
            return false;
    }
}

// The control under another draws its whole rectangle (Wine clips a button's drawing by neither
// its region nor its siblings); the one over it is drawn again afterwards.
LRESULT CALLBACK redrawOverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR over) {
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (mayHavePainted(message)) {
        InvalidateRect(reinterpret_cast<HWND>(over), nullptr, TRUE);
    }
    return result;
}

// Each control excludes from its region the controls created after it that lie over it, so that
// clicks there reach them, and has them drawn again whenever it has drawn itself.
void keepOverlapsApart(HWND window, const WindowLayout& layout) {
    const auto& controls = layout.controls;
    for (size_t a = 0; a < controls.size(); ++a) {
        if (!overlapsOthers(controls[a].kind)) {
            continue;
        }
        HWND underControl = GetDlgItem(window, controls[a].id);
        const RECT under = clientRect(layout, controls[a]);
        HRGN region = nullptr;
        for (size_t b = a + 1; b < controls.size(); ++b) {
            RECT over = clientRect(layout, controls[b]);
            RECT common;
            if (!overlapsOthers(controls[b].kind) || !IntersectRect(&common, &under, &over)) {
                continue;
            }
            if (region == nullptr) {
                region = CreateRectRgn(0, 0, under.right - under.left, under.bottom - under.top);
            }
            OffsetRect(&over, -under.left, -under.top);
            HRGN cut = CreateRectRgnIndirect(&over);
            CombineRgn(region, region, cut, RGN_DIFF);
            DeleteObject(cut);
            SetWindowSubclass(underControl, &redrawOverProc, b,
                              reinterpret_cast<DWORD_PTR>(GetDlgItem(window, controls[b].id)));
        }
        if (region != nullptr) {
            SetWindowRgn(underControl, region, TRUE);  // owns the region
        }
    }
}

}  // namespace

HFONT createWindowFont(int pixelHeight, bool bold) {
    // The window's face where the system has it (outside Japan an optional font); else one of
    // the system's Japanese user-interface faces, and where it has none of them no name, so that
    // the font mapper takes a face of the Shift-JIS character set: a name it lacks could give a
    // face without Japanese, or even Latin, glyphs.
    const std::wstring windowFace = wide(kWindowFont.name);
    const wchar_t* face = L"";
    HDC screen = GetDC(nullptr);
    for (const wchar_t* candidate : {windowFace.c_str(), L"Meiryo UI", L"Yu Gothic UI"}) {
        LOGFONTW wanted{};
        wanted.lfCharSet = SHIFTJIS_CHARSET;
        wcsncpy(wanted.lfFaceName, candidate, LF_FACESIZE - 1);
        bool present = false;
        EnumFontFamiliesExW(
            screen, &wanted,
            [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
                *reinterpret_cast<bool*>(found) = true;
                return 0;
            },
            reinterpret_cast<LPARAM>(&present), 0);
        if (present) {
            face = candidate;
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return CreateFontW(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, face);
}

void createControls(HWND window) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const ControlLayout& control : windowLayout()) {
        if (control.kind == ControlKind::picture) {
            continue;
        }
        const Creation creation = creationOf(control.kind);
        const DWORD style =
            WS_CHILD | WS_VISIBLE | creation.style | (startsGroup(control.id) ? WS_GROUP : 0);
        CreateWindowExW(creation.exStyle, creation.windowClass, wide(control.caption).c_str(),
                        style, 0, 0, 0, 0, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance,
                        nullptr);
    }
    HWND corners = GetDlgItem(window, kCB1);
    for (const char* corner : cornerNames()) {
        SendMessageW(corners, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(corner).c_str()));
    }
}

void placeControls(HWND window, const WindowLayout& layout, HFONT font, HFONT boldFont) {
    for (const ControlLayout& control : layout.controls) {
        if (control.kind == ControlKind::picture) {
            continue;
        }
        HWND child = GetDlgItem(window, control.id);
        SendMessageW(
            child, WM_SETFONT,
            reinterpret_cast<WPARAM>(control.kind == ControlKind::arrowButton ? boldFont : font),
            FALSE);
        if (control.id == kRB1) {
            SetWindowTextW(child, cornerCaption(window, font, layout).c_str());
        }
        // A label is at least as large as its caption, which a substitute font may draw larger:
        // a line higher than the label would lose its lowest rows, an accelerator's underline
        // among them.
        const Rect place = layout.windowPlace(control.id);
        int width = place.width;
        int height = place.height;
        if (control.kind == ControlKind::label) {
            const SIZE caption = captionSize(window, font, windowText(child));
            width = std::max(width, static_cast<int>(caption.cx));
            height = std::max(height, static_cast<int>(caption.cy));
        }
        const bool dropDown =
            control.kind == ControlKind::cornerList || control.kind == ControlKind::colourBox;
        if (dropDown) {
            // The open list below the field, where the system sizes it by the box's height.
            height += kDropDownLines * place.height;
            SendMessageW(child, CB_SETMINVISIBLE, kDropDownLines, 0);
        }
        SetWindowPos(child, nullptr, place.left, place.top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (control.kind == ControlKind::cornerList) {
            setComboFieldHeight(child, place.height, layout);
        } else if (control.kind == ControlKind::valueLabel) {
            fitValueLabel(window, layout, control.id);
        }
    }
    keepOverlapsApart(window, layout);
    InvalidateRect(window, nullptr, TRUE);
}

void fitValueLabel(HWND window, const WindowLayout& layout, ControlId id) {
    HWND label = GetDlgItem(window, id);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    const Rect place =
        fittedToText(layout.windowPlace(id), captionWidth(window, font, windowText(label)));
    // Drawn anew: a right-aligned text moves within the label when its left edge does, so the
    // pixels of its old place cannot be kept.
    SetWindowPos(label, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    InvalidateRect(label, nullptr, TRUE);
}

void setComboFieldHeight(HWND combo, int height, const WindowLayout& layout) {
    // The frame's height depends on the system and its scale: measured once the field is set.
    const int field = height - layout.scale(kComboFrame);
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    RECT box;
    GetWindowRect(combo, &box);
    const int error = height - (box.bottom - box.top);
    if (error != 0) {
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + error);
    }
}

RECT pictureArea(HWND window, const WindowLayout& layout) {
    const ControlLayout& picture = layout.control(kImage1);
    RECT area = clientRect(layout, picture);
    MapWindowPoints(window, GetDlgItem(window, picture.parent), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

void drawArrowButton(const DRAWITEMSTRUCT& item, const WindowLayout& layout) {
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    RECT text = area;
    // The push button as the other buttons are drawn: with the visual styles where they are on.
    if (HTHEME theme = OpenThemeData(item.hwndItem, L"BUTTON")) {
        const bool focused = (item.itemState & ODS_FOCUS) != 0;
        const int state = disabled ? PBS_DISABLED
                          : pushed ? PBS_PRESSED
                                   : (focused ? PBS_DEFAULTED : PBS_NORMAL);
        if (IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, state)) {
            DrawThemeParentBackground(item.hwndItem, dc, &area);
        }
        DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &area, nullptr);
        GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, state, &area, &text);
        CloseThemeData(theme);
    } else {
        DrawFrameControl(
            dc, &area, DFC_BUTTON,
            DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
        if (pushed) {
            OffsetRect(&text, 1, 1);
        }
    }
    wchar_t caption[8] = {};
    GetWindowTextW(item.hwndItem, caption, static_cast<int>(std::size(caption)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(255, 0, 0));
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) != 0) {
        const int inset = layout.scale(3);
        InflateRect(&area, -inset, -inset);
        DrawFocusRect(dc, &area);
    }
}

void setTabStop(HWND control, bool on) {
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    SetWindowLongPtrW(control, GWL_STYLE, on ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

}  // namespace kestrova::win32
