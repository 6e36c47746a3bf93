// The Win32 window's layout against the form description: every control's rectangle and caption,
// the client area and frame, the font and the glyphs it draws, and the tab order.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_window.h"
#include "win32/wide_text.h"

namespace kestrova::test {
namespace {

using win32::ControlId;

// The form description's table, positions relative to the parent's client area as it gives
// them. Labels given without a size are checked at their place only.
struct Expected {
    ControlId id;
    const char* parent;  // nullptr: the window
    int left, top, width, height;
    const char* caption;
};

constexpr const char* kRB1Text = "端のピクセル色を透過色とする";

const Expected kTable[] = {
    {win32::kLabel5, nullptr, 8, 4, 66, 12, "画像リスト(&L)"},
    {win32::kDataList, nullptr, 4, 20, 221, 237, ""},
    {win32::kAddBtn, nullptr, 4, 262, 75, 22, "追加(&A)"},
    {win32::kDelBtn, nullptr, 84, 262, 75, 22, "削除(&D)"},
    {win32::kUpBtn, nullptr, 172, 262, 22, 22, "↑"},
    {win32::kDownBtn, nullptr, 200, 262, 22, 22, "↓"},
    {win32::kGB01, nullptr, 232, 4, 145, 153, "プレビュー"},
    {win32::kPanel1, "GB01", 8, 16, 130, 130, ""},
    {win32::kImage1, "Panel1", 1, 1, 128, 128, ""},
    {win32::kGB02, nullptr, 384, 4, 137, 153, "画像のプロパティ"},
    {win32::kLabel1, "GB02", 8, 20, 0, 0, "Width:"},
    {win32::kLabel2, "GB02", 8, 36, 0, 0, "Height:"},
    {win32::kLabel3, "GB02", 8, 52, 0, 0, "ColorBits:"},
    {win32::kLabel4, "GB02", 8, 68, 0, 0, "Mask:"},
    {win32::kWidthLbl, "GB02", 96, 20, 30, 12, ""},
    {win32::kHeightLbl, "GB02", 96, 36, 30, 12, ""},
    {win32::kColorLbl, "GB02", 96, 52, 30, 12, ""},
    {win32::kMaskLbl, "GB02", 96, 68, 30, 12, ""},
    {win32::kGB03, nullptr, 232, 164, 289, 121, "透過処理(&T)"},
    {win32::kRB1, "GB03", 8, 20, 257, 17, kRB1Text},
    {win32::kCB1, "GB03", 28, 17, 69, 20, "左上"},
    {win32::kRB2, "GB03", 8, 40, 253, 17, "透過色を指定する"},
    {win32::kRB3, "GB03", 8, 60, 253, 17, "透過マスク画像を使用する"},
    {win32::kRB4, "GB03", 8, 80, 253, 17, "アルファマスク画像を使用する"},
    {win32::kRB5, "GB03", 8, 100, 253, 17, "元画像を使用する"},
    {win32::kCCB1, nullptr, 368, 200, 145, 22, "Teal"},
    {win32::kCreateBtn, nullptr, 275, 292, 75, 25, "作成(&E)"},
    {win32::kClearBtn, nullptr, 360, 292, 75, 25, "クリア(&C)"},
    {win32::kExitBtn, nullptr, 444, 292, 75, 25, "終了(&X)"},
};

const Expected& entryOf(const std::string& name) {
    for (const Expected& row : kTable) {
        if (name == win32::layoutOf(row.id).name) {
            return row;
        }
    }
    throw std::out_of_range(name);
}

POINT clientPosition(const Expected& row) {
    POINT point{row.left, row.top};
    if (row.parent != nullptr) {
        const POINT parent = clientPosition(entryOf(row.parent));
        point.x += parent.x;
        point.y += parent.y;
    }
    return point;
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

class Win32LayoutTest : public testing::Test {
  protected:
    TestWindow m_window;
};

TEST_F(Win32LayoutTest, EveryControlStandsWhereTheFormDescriptionPutsIt) {
    for (const Expected& row : kTable) {
        const char* name = win32::layoutOf(row.id).name;
        HWND control = m_window.control(row.id);
        ASSERT_NE(control, nullptr) << name;
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(HWND_DESKTOP, m_window.handle(), reinterpret_cast<POINT*>(&rect), 2);
        const POINT expected = clientPosition(row);
        EXPECT_EQ(rect.left, expected.x) << name;
        EXPECT_EQ(rect.top, expected.y) << name;
        if (row.width != 0) {
            // A label may grow to the right where the substitute font draws its caption wider.
            if (row.id == win32::kLabel5) {
                EXPECT_GE(rect.right - rect.left, row.width) << name;
            } else {
                EXPECT_EQ(rect.right - rect.left, row.width) << name;
            }
            EXPECT_EQ(rect.bottom - rect.top, row.height) << name;
        }
        std::string caption = shownText(control);
        if (row.id == win32::kRB1) {
            // The blanks before the text leave room for CB1 in the font at hand.
            caption = caption.substr(caption.find_first_not_of(" "));
        }
        EXPECT_EQ(caption, row.caption) << name;
    }
}

TEST_F(Win32LayoutTest, FixedFrameWithTheClientAreaCentred) {
    RECT client;
    GetClientRect(m_window.handle(), &client);
    EXPECT_EQ(client.right, 523);
    EXPECT_EQ(client.bottom, 321);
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

TEST_F(Win32LayoutTest, ControlsUseTheShiftJisFontAndTheArrowsItsBoldFace) {
    for (const Expected& row : kTable) {
        if (row.id == win32::kImage1) {
            continue;  // a picture shows no text
        }
        const char* name = win32::layoutOf(row.id).name;
        auto font =
            reinterpret_cast<HFONT>(SendMessageW(m_window.control(row.id), WM_GETFONT, 0, 0));
        LOGFONTW description{};
        ASSERT_NE(GetObjectW(font, sizeof(description), &description), 0) << name;
        EXPECT_EQ(win32::utf8(description.lfFaceName), "ＭＳ Ｐゴシック") << name;
        EXPECT_EQ(description.lfHeight, -12) << name;
        EXPECT_EQ(description.lfCharSet, SHIFTJIS_CHARSET) << name;
        const bool arrow = row.id == win32::kUpBtn || row.id == win32::kDownBtn;
        EXPECT_EQ(description.lfWeight, arrow ? FW_BOLD : FW_NORMAL) << name;
    }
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
    for (const Expected& row : kTable) {
        const char* name = win32::layoutOf(row.id).name;
        HWND control = m_window.control(row.id);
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

// Tab goes through the controls in the description's order; the transparency group's radio
// buttons stop only at the checked one, here the corner choice of a bitmap entry.
TEST_F(Win32LayoutTest, TabOrderFollowsTheFormDescription) {
    m_window.openAnswers.push_back(std::vector<std::string>{});
    m_window.click(win32::kAddBtn);
    // No entry yet: the group is disabled and Tab passes it.
    std::vector<std::string> order;
    HWND start = m_window.control(win32::kDataList);
    HWND control = start;
    do {
        order.push_back(win32::layoutOf(static_cast<ControlId>(GetDlgCtrlID(control))).name);
        control = GetNextDlgTabItem(m_window.handle(), control, FALSE);
    } while (control != start && order.size() < 40);
    EXPECT_EQ(order,
              (std::vector<std::string>{"DataList", "Add_Btn", "Up_Btn", "Down_Btn", "Exit_Btn"}));
}

}  // namespace
}  // namespace kestrova::test
