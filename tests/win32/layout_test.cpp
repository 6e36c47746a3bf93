// The Win32 window's layout against the form description: every control's rectangle and caption,
// the client area and frame, the font, and the tab order; at the system's display scale and at
// every scale of a monitor the window is moved to, where each is the description multiplied by the
// scale as Windows scales (MulDiv).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/pattern_bitmaps.h"
#include "../support/temp_folder.h"
#include "../support/window_description.h"
#include "imaging/bmp_codec.h"
#include "os/file_io.h"
#include "test_window.h"
#include "win32/popup_menu.h"
#include "win32/preview.h"
#include "win32/wide_text.h"

namespace kestrova::test {
namespace {

namespace description = test::description;

// The window's control of a name in the description.
ControlId idOf(const std::string& name) {
    for (const ControlLayout& control : windowLayout()) {
        if (name == control.name) {
            return control.id;
        }
    }
    throw std::out_of_range(name);
}

// The text a control shows: a drop-down list's selected item, else its window text.
std::string shownText(HWND control) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    std::wstring text(256, L'\0');
    if (std::wstring(className) == L"ComboBox") {
        const auto item = SendMessageW(control, CB_GETCURSEL, 0, 0);
        SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(text.data()));
    } else {
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    }
    return win32::utf8(text.c_str());
}

// The dots per inch of the system's display scale, which the window takes when it starts: the
// user's LogPixels, 96 where it is not set.
int systemScaleFromRegistry() {
    DWORD dpi = 0;
    DWORD size = sizeof dpi;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD,
                     nullptr, &dpi, &size) != ERROR_SUCCESS) {
        return 96;
    }
    return static_cast<int>(dpi);
}

// A length of the description on a display of `dpi` dots per inch, rounded as Windows rounds.
int scaledLength(int length, int dpi) {
    return MulDiv(length, dpi, 96);
}

// The control's left and top in the window's client area at `dpi`: each place scaled on its own,
// then added to its parents'.
std::pair<int, int> scaledWindowPosition(const description::Control& row, int dpi) {
    const int left = scaledLength(row.left, dpi);
    const int top = scaledLength(row.top, dpi);
    if (row.parent == nullptr) {
        return {left, top};
    }
    const auto [parentLeft, parentTop] =
        scaledWindowPosition(description::control(row.parent), dpi);
    return {parentLeft + left, parentTop + top};
}

// The window shows the description at `dpi`: its client area, every control's rectangle, caption
// and font, and the list's line height.
void expectLayoutAt(const TestWindow& window, int dpi) {
    SCOPED_TRACE(testing::Message() << dpi << " dots per inch");
    RECT client;
    GetClientRect(window.handle(), &client);
    EXPECT_EQ(client.right, scaledLength(description::kClientWidth, dpi));
    EXPECT_EQ(client.bottom, scaledLength(description::kClientHeight, dpi));
    for (const description::Control& row : description::kControls) {
        const char* name = row.name;
        const ControlId id = idOf(name);
        HWND control = window.control(id);
        ASSERT_NE(control, nullptr) << name;
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(HWND_DESKTOP, window.handle(), reinterpret_cast<POINT*>(&rect), 2);
        const auto [left, top] = scaledWindowPosition(row, dpi);
        EXPECT_EQ(rect.left, left) << name;
        EXPECT_EQ(rect.top, top) << name;
        if (row.width != 0) {
            const int width = scaledLength(row.width, dpi);
            const int height = scaledLength(row.height, dpi);
            // A label may grow to the right and down where the substitute font draws its caption
            // larger, its accelerator's underline included.
            if (id == kLabel5) {
                EXPECT_GE(rect.right - rect.left, width) << name;
                EXPECT_GE(rect.bottom - rect.top, height) << name;
                EXPECT_LT(rect.bottom,
                          scaledWindowPosition(description::control("DataList"), dpi).second)
                    << name;
            } else {
                EXPECT_EQ(rect.right - rect.left, width) << name;
                EXPECT_EQ(rect.bottom - rect.top, height) << name;
            }
        }
        std::string caption = shownText(control);
        std::string expected = row.caption;
        if (id == kRB1) {
            // The blanks before the text leave room for CB1 in the font at hand.
            caption = caption.substr(caption.find_first_not_of(" "));
            expected = description::kRB1Text;
        } else if (id == kCB1) {
            expected = description::kCornerItems[0];  // the item shown
        } else if (id == kCCB1) {
            expected = description::kColourBoxFirstItem;
        }
        EXPECT_EQ(caption, expected) << name;

        if (id != kImage1) {  // a picture shows no text
            auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
            LOGFONTW face{};
            ASSERT_NE(GetObjectW(font, sizeof(face), &face), 0) << name;
            EXPECT_EQ(win32::utf8(face.lfFaceName), description::kFontName) << name;
            EXPECT_EQ(face.lfHeight, -scaledLength(description::kFontPixelHeight, dpi)) << name;
            EXPECT_EQ(face.lfCharSet, SHIFTJIS_CHARSET) << name;
            const bool arrow = id == kUpBtn || id == kDownBtn;
            EXPECT_EQ(face.lfWeight, arrow ? FW_BOLD : FW_NORMAL) << name;
        }
    }
    EXPECT_EQ(SendMessageW(window.control(kDataList), LB_GETITEMHEIGHT, 0, 0),
              scaledLength(description::kListItemHeight, dpi));
}

class Win32LayoutTest : public testing::Test {
  protected:
    TestWindow m_window;
};

TEST_F(Win32LayoutTest, EveryControlStandsWhereTheFormDescriptionPutsItAtTheSystemsScale) {
    expectLayoutAt(m_window, systemScaleFromRegistry());
}

// What Windows sends a window aware of each monitor's scale when it is moved to a monitor of
// another scale: the new dots per inch and the rectangle it proposes, the old one scaled. The
// rectangle proposed.
RECT moveToMonitorOfScale(TestWindow& window, int dpi) {
    RECT proposed;
    GetWindowRect(window.handle(), &proposed);
    const int oldDpi = static_cast<int>(GetDpiForWindow(window.handle()));
    proposed.right = proposed.left + MulDiv(proposed.right - proposed.left, dpi, oldDpi);
    proposed.bottom = proposed.top + MulDiv(proposed.bottom - proposed.top, dpi, oldDpi);
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&proposed));
    window.pump();
    return proposed;
}

class Win32ScaledLayoutTest : public testing::TestWithParam<int> {
  protected:
    TestWindow m_window;
};

// 100 %, 125 %, 150 % and 200 %: client areas of 523 x 321, 654 x 401, 785 x 482 and 1046 x 642.
TEST_P(Win32ScaledLayoutTest, AMoveToAMonitorOfThisScaleMultipliesTheLayout) {
    const RECT proposed = moveToMonitorOfScale(m_window, GetParam());
    expectLayoutAt(m_window, GetParam());
    RECT frame;
    GetWindowRect(m_window.handle(), &frame);
    EXPECT_EQ(frame.left, proposed.left);
    EXPECT_EQ(frame.top, proposed.top);
    // The preview is made at its new size, its pixels one for one.
    EXPECT_TRUE(m_window.preview().pixels().empty());
    TempFolder folder;
    m_window.add({utf8FromPath(
        folder.write(pathFromUtf8("a.bmp"), serialiseBmp(patternBitmap(16, 16, 24))))});
    EXPECT_EQ(m_window.preview().pixels().size(),
              static_cast<size_t>(scaledLength(description::kPreviewSize, GetParam()) *
                                  scaledLength(description::kPreviewSize, GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Scales, Win32ScaledLayoutTest, testing::Values(96, 120, 144, 192),
                         [](const testing::TestParamInfo<int>& scale) {
                             return std::to_string(scale.param * 100 / 96) + "Percent";
                         });

TEST_F(Win32LayoutTest, CornerListAndPopupMenuHoldTheDescribedItems) {
    HWND corners = m_window.control(kCB1);
    ASSERT_EQ(SendMessageW(corners, CB_GETCOUNT, 0, 0),
              static_cast<LRESULT>(std::size(description::kCornerItems)));
    for (size_t i = 0; i < std::size(description::kCornerItems); ++i) {
        wchar_t text[32] = {};
        SendMessageW(corners, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(win32::utf8(text), description::kCornerItems[i]);
    }

    // The menu's top level, then the submenu's items.
    std::vector<std::string> top;
    std::vector<std::string> depths;
    for (const description::MenuItem& row : description::kMenuItems) {
        (row.inSubmenu ? depths : top).emplace_back(row.caption);
    }
    const auto captions = [](HMENU menu) {
        std::vector<std::string> texts;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            texts.push_back(win32::utf8(text));
        }
        return texts;
    };
    EXPECT_EQ(captions(m_window.popupMenu().handle()), top);
    EXPECT_EQ(GetSubMenu(m_window.popupMenu().handle(), static_cast<int>(top.size()) - 1),
              m_window.popupMenu().depthMenu());
    EXPECT_EQ(captions(m_window.popupMenu().depthMenu()), depths);
}

TEST_F(Win32LayoutTest, FixedFrameWithTheClientAreaCentred) {
    RECT client;
    GetClientRect(m_window.handle(), &client);
    EXPECT_EQ(client.right, scaledLength(description::kClientWidth, systemScaleFromRegistry()));
    EXPECT_EQ(client.bottom, scaledLength(description::kClientHeight, systemScaleFromRegistry()));
    const auto style = GetWindowLongPtrW(m_window.handle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_EQ(shownText(m_window.handle()), "Kestrova");

    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame;
    GetWindowRect(m_window.handle(), &frame);
    EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
    EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);
}

// A character as `font` draws it, black on white, in a cell larger than any glyph of the font.
std::vector<uint32_t> drawnCharacter(HFONT font, wchar_t character) {
    constexpr int kCell = 32;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = kCell;
    format.bmiHeader.biHeight = -kCell;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT cell{0, 0, kCell, kCell};
    FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, kCell / 4, kCell / 4, &character, 1);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> drawn(pixels, pixels + kCell * kCell);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

// The texts a control draws: its caption, and a drop-down list's items.
std::vector<std::wstring> drawnTexts(HWND control) {
    std::vector<std::wstring> texts;
    std::wstring text(256, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    texts.push_back(text);
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    if (std::wstring(className) == L"ComboBox") {
        const auto count = SendMessageW(control, CB_GETCOUNT, 0, 0);
        for (LRESULT item = 0; item < count; ++item) {
            text.assign(static_cast<size_t>(
                            SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0)) +
                            1,
                        L'\0');
            SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(text.data()));
            text.pop_back();
            texts.push_back(text);
        }
    }
    return texts;
}

// Every character of every caption and list item is drawn as a glyph in its control's font, not
// left blank nor drawn as the box of a character the font lacks: also where the system has no
// "ＭＳ Ｐゴシック" (CTest runs this once more with Wine's replacement of it taken out).
TEST_F(Win32LayoutTest, EveryCaptionIsDrawnInGlyphsNotBoxes) {
    // Unassigned in Unicode: no font has a glyph for it.
    constexpr wchar_t kMissing = L'\x0378';
    for (const description::Control& row : description::kControls) {
        const char* name = row.name;
        HWND control = m_window.control(idOf(name));
        auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        if (font == nullptr) {
            continue;  // the picture
        }
        const std::vector<uint32_t> blank = drawnCharacter(font, L' ');
        const std::vector<uint32_t> box = drawnCharacter(font, kMissing);
        for (const std::wstring& text : drawnTexts(control)) {
            std::wstring notDrawn;
            for (const wchar_t character : text) {
                if (character == L' ' || character == L'\u3000' || character == L'&') {
                    continue;
                }
                const std::vector<uint32_t> drawn = drawnCharacter(font, character);
                if (drawn == blank || drawn == box) {
                    notDrawn += character;
                }
            }
            EXPECT_EQ(win32::utf8(notDrawn.c_str()), "")
                << name << ": " << win32::utf8(text.c_str());
        }
    }
}

// The controls Tab stops at, in the description's order, without those in `skipped`.
std::vector<std::string> tabStopsWithout(const std::vector<std::string>& skipped) {
    std::vector<std::string> order;
    for (const std::string& name : description::focusSequence()) {
        if (std::find(skipped.begin(), skipped.end(), name) == skipped.end()) {
            order.push_back(name);
        }
    }
    return order;
}

std::vector<std::string> tabCycle(TestWindow& window) {
    std::vector<std::string> order;
    HWND start = window.control(kDataList);
    HWND control = start;
    do {
        order.push_back(layoutOf(static_cast<ControlId>(GetDlgCtrlID(control))).name);
        control = GetNextDlgTabItem(window.handle(), control, FALSE);
    } while (control != start && order.size() < 40);
    return order;
}

// Tab goes through the controls in the description's order, passing the disabled ones; the
// transparency group's radio buttons stop only at the checked one, here the corner choice of a
// bitmap entry.
TEST_F(Win32LayoutTest, TabOrderFollowsTheFormDescription) {
    m_window.openAnswers.push_back(std::vector<std::string>{});
    m_window.click(kAddBtn);
    // No entry yet: the group is disabled and Tab passes it.
    EXPECT_EQ(tabCycle(m_window),
              (std::vector<std::string>{"DataList", "Add_Btn", "Up_Btn", "Down_Btn", "Exit_Btn"}));
    EXPECT_EQ(tabCycle(m_window), tabStopsWithout({"Del_Btn", "RB1", "CB1", "RB2", "RB3", "RB4",
                                                   "RB5", "CCB1", "Create_Btn", "Clear_Btn"}));

    TempFolder folder;
    m_window.add({utf8FromPath(
        folder.write(pathFromUtf8("a.bmp"), serialiseBmp(patternBitmap(16, 16, 24))))});
    EXPECT_EQ(tabCycle(m_window), tabStopsWithout({"RB2", "RB3", "RB4", "RB5", "CCB1"}));
}

}  // namespace
}  // namespace kestrova::test
