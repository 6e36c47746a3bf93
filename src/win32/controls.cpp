#include "win32/controls.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "win32/wide_text.h"

namespace kestrova::win32 {
namespace {

// The selection field of each drop-down list, so that the box is as high as the layout says
// with its frame.
constexpr int kComboFrame = 6;
constexpr int kCornerListLines = 4;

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

int captionWidth(HWND window, HFONT font, const std::wstring& caption) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

// RB1's caption begins with blanks that leave room for CB1, which lies over its start: nine
// ideographic spaces and a blank in the designed font. A substitute font's ideographic space may be
// wider, and the blanks alone would push the end of the text out of the button; the blanks are
// made as wide as the room the list needs, so that the text starts one blank after the list.
std::wstring cornerCaption(HWND window, HFONT font) {
    const std::wstring caption = wide(layoutOf(kRB1).caption);
    const std::wstring text = caption.substr(caption.find_first_not_of(L"\u3000 "));
    const Rect button = layoutOf(kRB1).place;
    const Rect list = layoutOf(kCB1).place;
    const int blank = captionWidth(window, font, L" ");
    const int indicator = GetSystemMetrics(SM_CXMENUCHECK) + blank;
    const int room = list.left + list.width - button.left + blank - indicator;
    std::wstring blanks;
    while (captionWidth(window, font, blanks + L" ") <= room) {
        blanks += L' ';
    }
    return blanks + text;
}

RECT clientRect(const ControlLayout& control) {
    const Rect place = windowPlace(control);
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
void keepOverlapsApart(HWND window) {
    const auto layout = windowLayout();
    for (size_t a = 0; a < layout.size(); ++a) {
        if (!overlapsOthers(layout[a].kind)) {
            continue;
        }
        HWND underControl = GetDlgItem(window, layout[a].id);
        const RECT under = clientRect(layout[a]);
        HRGN region = nullptr;
        for (size_t b = a + 1; b < layout.size(); ++b) {
            RECT over = clientRect(layout[b]);
            RECT common;
            if (!overlapsOthers(layout[b].kind) || !IntersectRect(&common, &under, &over)) {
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
                              reinterpret_cast<DWORD_PTR>(GetDlgItem(window, layout[b].id)));
        }
        if (region != nullptr) {
            SetWindowRgn(underControl, region, FALSE);  // owns the region
        }
    }
}

}  // namespace

HFONT createWindowFont(bool bold) {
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
    return CreateFontW(-kWindowFont.pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

void createControls(HWND window, HFONT font, HFONT boldFont) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const ControlLayout& control : windowLayout()) {
        if (control.kind == ControlKind::picture) {
            continue;
        }
        const Creation creation = creationOf(control.kind);
        const std::wstring caption =
            control.id == kRB1 ? cornerCaption(window, font) : wide(control.caption);
        HFONT controlFont = control.kind == ControlKind::arrowButton ? boldFont : font;
        // A label is at least as wide as its caption, which a substitute font may draw wider.
        const Rect place = windowPlace(control);
        int width = place.width;
        if (control.kind == ControlKind::label) {
            width = std::max(width, captionWidth(window, font, caption));
        }
        int height = place.height;
        if (control.kind == ControlKind::cornerList || control.kind == ControlKind::colourBox) {
            height += kCornerListLines * place.height;  // the open list below the box
        }
        const DWORD style =
            WS_CHILD | WS_VISIBLE | creation.style | (startsGroup(control.id) ? WS_GROUP : 0);
        HWND child = CreateWindowExW(creation.exStyle, creation.windowClass, caption.c_str(), style,
                                     place.left, place.top, width, height, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                     instance, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont), FALSE);
        if (control.kind == ControlKind::cornerList) {
            SendMessageW(child, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                         place.height - kComboFrame);
        }
    }
    for (const char* corner : cornerNames()) {
        SendDlgItemMessageW(window, kCB1, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(wide(corner).c_str()));
    }
    keepOverlapsApart(window);
}

RECT pictureArea(HWND window) {
    const ControlLayout& picture = layoutOf(kImage1);
    RECT area = clientRect(picture);
    MapWindowPoints(window, GetDlgItem(window, picture.parent), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

void drawArrowButton(const DRAWITEMSTRUCT& item) {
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
        InflateRect(&area, -3, -3);
        DrawFocusRect(dc, &area);
    }
}

void setTabStop(HWND control, bool on) {
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    SetWindowLongPtrW(control, GWL_STYLE, on ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

}  // namespace kestrova::win32
