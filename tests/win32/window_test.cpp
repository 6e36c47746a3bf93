// The Win32 window driven through its controls as a user drives it: button clicks, list
// selections, drags and a drop from the shell, the keyboard, the popup menu's commands and the
// colour box, with the dialogs answered through the view's own dialog calls; and the system's
// file dialogs opened where the form asks.

#include <gtest/gtest.h>

#include "../support/pattern_bitmaps.h"
#include "../support/png_builder.h"
#include "entries/load_images.h"
#include "icon/make_icon.h"
#include "imaging/bmp_codec.h"
#include "os/file_io.h"
#include "test_window.h"
#include "win32/colour_combo.h"
#include "win32/dialogs.h"
#include "win32/popup_menu.h"
#include "win32/preview.h"
#include "win32/wide_text.h"

namespace kestrova::test {
namespace {

using namespace win32;

class Win32WindowTest : public testing::Test {
  protected:
    std::string path(const std::string& name) const {
        return utf8FromPath((m_folder.path() / pathFromUtf8(name)).make_preferred());
    }
    std::string writeBmp(const std::string& name, const Bitmap& bitmap) const {
        return utf8FromPath(m_folder.write(pathFromUtf8(name), serialiseBmp(bitmap)));
    }
    std::string writeStackedBmp(const std::string& name, int width, int bits) const {
        return writeBmp(name,
                        stackedBitmap(patternBitmap(width, width, bits), halfMask(width, width)));
    }
    std::string writePng(const std::string& name) const {
        return utf8FromPath(m_folder.write(pathFromUtf8(name), rgbaPng(8, 8, patternRgba(8, 8))));
    }

    TempFolder m_folder;
    TestWindow m_window;
};

TEST_F(Win32WindowTest, FirstShowIsTheResetPanelOfAnEmptyList) {
    EXPECT_TRUE(m_window.form().Tag() == 1);
    EXPECT_TRUE(m_window.listLines().empty());
    for (ControlId control : {kWidthLbl, kHeightLbl, kColorLbl, kMaskLbl}) {
        EXPECT_EQ(m_window.text(control), "") << layoutOf(control).name;
    }
    for (ControlId control : {kDelBtn, kCreateBtn, kClearBtn, kGB03, kCB1, kCCB1, kRB1, kRB5}) {
        EXPECT_FALSE(m_window.enabled(control)) << layoutOf(control).name;
    }
    for (ControlId control : {kAddBtn, kUpBtn, kDownBtn, kExitBtn}) {
        EXPECT_TRUE(m_window.enabled(control)) << layoutOf(control).name;
    }
    EXPECT_TRUE(m_window.checked(kRB1));
    EXPECT_EQ(SendMessageW(m_window.control(kCB1), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(m_window.control(kCCB1), CB_GETITEMDATA,
                           SendMessageW(m_window.control(kCCB1), CB_GETCURSEL, 0, 0), 0),
              static_cast<LRESULT>(kTeal));
    EXPECT_TRUE(m_window.preview().pixels().empty());
}

// The examples added through Add and given the list file's settings through the controls make,
// through Create, the icon that the batch run makes of the list file.
TEST_F(Win32WindowTest, ExamplesAddedAndCreatedMakeTheBatchRunsIcon) {
    const std::vector<std::string> lines = exampleListLines();
    ASSERT_EQ(lines.size(), 7u);
    EntryList batch;
    LoadImages(lines, batch);
    MakeIcon(batch, pathFromUtf8(path("batch.ico")));

    std::vector<std::string> paths;
    for (const std::string& line : lines) {
        paths.push_back(line.substr(0, line.find(',')));
    }
    m_window.add(paths);
    ASSERT_EQ(m_window.listLines().size(), 7u);
    EXPECT_EQ(m_window.listLines()[0], "disc256.png(#001)");
    // Disabled while the sources were read, letting pending events run.
    EXPECT_FALSE(m_window.enabledWhilePending.empty());
    EXPECT_EQ(m_window.enabledWhilePending,
              std::vector<bool>(m_window.enabledWhilePending.size(), false));
    m_window.enabledWhilePending.clear();
    EXPECT_EQ(m_window.listSelection(), 0);
    m_window.selectLine(1);  // disc64_32bit.bmp, 4
    m_window.click(kRB5);
    m_window.selectLine(4);  // disc24_8bit.bmp, 1, $808000
    m_window.click(kRB2);
    EXPECT_TRUE(m_window.enabled(kCCB1));
    EXPECT_FALSE(m_window.enabled(kCB1));
    m_window.selectLine(6);  // disc16_1bit.bmp, 0, 3
    m_window.choose(kCB1, 3);

    m_window.saveAnswers.push_back(path("window.ico"));
    m_window.click(kCreateBtn);
    ASSERT_TRUE(m_window.errors.empty()) << m_window.errors.front();
    ASSERT_EQ(m_window.saveShown.size(), 1u);
    EXPECT_EQ(m_window.saveShown[0].fileName, "noname.ico");
    EXPECT_EQ(readFile(pathFromUtf8(path("window.ico"))),
              readFile(pathFromUtf8(path("batch.ico"))));
    // Disabled while the icon was written, once per bitmap entry; usable again afterwards.
    EXPECT_EQ(m_window.enabledWhilePending, std::vector<bool>(6, false));
    EXPECT_TRUE(IsWindowEnabled(m_window.handle()));
}

TEST_F(Win32WindowTest, SelectingALineShowsItsEntryAndEditsReachIt) {
    m_window.add({writeBmp("plain.bmp", patternBitmap(20, 20, 8)),
                  writeStackedBmp("stacked.bmp", 16, 24), writePng("picture.png")});
    ASSERT_EQ(m_window.listLines(),
              (std::vector<std::string>{"plain.bmp", "stacked.bmp", "picture.png(#001)"}));
    m_window.selectLine(0);
    EXPECT_EQ(m_window.text(kWidthLbl), "20");
    EXPECT_EQ(m_window.text(kColorLbl), "8");
    EXPECT_EQ(m_window.text(kMaskLbl), "No");
    EXPECT_FALSE(m_window.enabled(kRB3));
    EXPECT_FALSE(m_window.preview().pixels().empty());

    m_window.selectLine(1);
    EXPECT_EQ(m_window.text(kHeightLbl), "16");
    EXPECT_EQ(m_window.text(kMaskLbl), "Yes");
    EXPECT_TRUE(m_window.checked(kRB4));  // a 24-bit stacked image: the alpha mask
    m_window.click(kRB3);
    EXPECT_EQ(GetData(m_window.form().entries(), 1).TransMode, tmMask);
    EXPECT_TRUE(m_window.checked(kRB3));
    EXPECT_FALSE(m_window.checked(kRB4));

    m_window.selectLine(2);
    for (ControlId control : {kRB1, kRB2, kRB3, kRB4, kCB1, kCCB1}) {
        EXPECT_FALSE(m_window.enabled(control)) << layoutOf(control).name;
    }
    EXPECT_TRUE(m_window.checked(kRB5));
    EXPECT_EQ(m_window.text(kColorLbl), "32");
}

TEST_F(Win32WindowTest, ListButtonsEditTheListAndKeepTheSelectionOnTheEntry) {
    const std::vector<std::string> names{"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
    std::vector<std::string> paths;
    for (size_t i = 0; i < names.size(); ++i) {
        paths.push_back(writeBmp(names[i], patternBitmap(11 + static_cast<int>(i), 8, 24)));
    }
    m_window.add(paths);
    EXPECT_EQ(m_window.listSelection(), 0);
    m_window.selectLine(3);
    for (int press = 0; press < 3; ++press) {
        m_window.click(kUpBtn);
    }
    EXPECT_EQ(m_window.listLines(), (std::vector<std::string>{"d.bmp", "a.bmp", "b.bmp", "c.bmp"}));
    EXPECT_EQ(m_window.listSelection(), 0);
    m_window.click(kUpBtn);  // at the top: nothing
    m_window.click(kDownBtn);
    EXPECT_EQ(m_window.listLines()[1], "d.bmp");
    EXPECT_EQ(m_window.listSelection(), 1);

    m_window.click(kDelBtn);  // the entry that takes its place is selected
    EXPECT_EQ(m_window.listLines(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
    EXPECT_EQ(m_window.listSelection(), 1);
    EXPECT_EQ(m_window.text(kWidthLbl), "12");

    m_window.click(kClearBtn);
    EXPECT_TRUE(m_window.listLines().empty());
    for (ControlId control : {kDelBtn, kCreateBtn, kClearBtn, kGB03}) {
        EXPECT_FALSE(m_window.enabled(control)) << layoutOf(control).name;
    }
    EXPECT_EQ(m_window.text(kWidthLbl), "");
}

// The mouse as the list box receives it: a press, moves with the button held, a release.
TEST_F(Win32WindowTest, DraggingALineMovesItAndASlipBelowTheThresholdSelectsNothingElse) {
    std::vector<std::string> paths;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}) {
        paths.push_back(writeBmp(name, patternBitmap(8, 8, 24)));
    }
    m_window.add(paths);
    HWND list = m_window.control(kDataList);
    const auto mouse = [&](UINT message, int y) {
        SendMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(20, y));
    };
    // Line 1 pressed, the pointer slips 3 pixels onto line 2 and is released there.
    mouse(WM_LBUTTONDOWN, 12 + 10);
    mouse(WM_MOUSEMOVE, 12 + 13);
    mouse(WM_LBUTTONUP, 12 + 13);
    EXPECT_EQ(m_window.listSelection(), 1);
    EXPECT_EQ(m_window.text(kWidthLbl), "8");
    EXPECT_EQ(m_window.form().selected(), 1);

    // Line 0 dragged over line 2 and dropped there; the edge zone turns the scrolling on.
    mouse(WM_LBUTTONDOWN, 6);
    mouse(WM_MOUSEMOVE, 2 * 12 + 6);
    EXPECT_FALSE(m_window.form().scrollTimerOn());
    mouse(WM_MOUSEMOVE, 2);
    EXPECT_TRUE(m_window.form().scrollTimerOn());
    mouse(WM_MOUSEMOVE, 2 * 12 + 6);
    EXPECT_FALSE(m_window.form().scrollTimerOn());
    mouse(WM_LBUTTONUP, 2 * 12 + 6);
    EXPECT_EQ(m_window.listLines(),
              (std::vector<std::string>{"b.bmp", "c.bmp", "a.bmp", "d.bmp", "e.bmp"}));
    EXPECT_EQ(m_window.listSelection(), 2);
    EXPECT_FALSE(m_window.form().scrollTimerOn());
}

// The list's frame belongs to the list while a line is dragged: held on the frame's top or bottom
// rows the drag scrolls, and released there it drops the line on no line, at the end.
TEST_F(Win32WindowTest, TheListsFrameIsPartOfTheListWhileALineIsDragged) {
    std::vector<std::string> paths;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}) {
        paths.push_back(writeBmp(name, patternBitmap(8, 8, 24)));
    }
    m_window.add(paths);
    HWND list = m_window.control(kDataList);
    RECT frame;  // the list's window in its client coordinates: its frame around the client area
    GetWindowRect(list, &frame);
    MapWindowPoints(HWND_DESKTOP, list, reinterpret_cast<POINT*>(&frame), 2);
    ASSERT_LT(frame.top, 0);
    const auto mouse = [&](UINT message, int y) {
        SendMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(20, static_cast<WORD>(static_cast<short>(y))));
    };
    mouse(WM_LBUTTONDOWN, 6);
    mouse(WM_MOUSEMOVE, 2 * 12 + 6);
    ASSERT_FALSE(m_window.form().scrollTimerOn());

    mouse(WM_MOUSEMOVE, frame.top);  // the frame's outermost row
    EXPECT_TRUE(m_window.form().scrollTimerOn());
    EXPECT_EQ(m_window.form().ScrollDirection(), kScrollUp);
    mouse(WM_MOUSEMOVE, frame.top - 3);  // left through the edge: it keeps scrolling
    EXPECT_TRUE(m_window.form().scrollTimerOn());
    mouse(WM_MOUSEMOVE, 2 * 12 + 6);
    EXPECT_FALSE(m_window.form().scrollTimerOn());
    mouse(WM_MOUSEMOVE, frame.bottom - 1);
    EXPECT_TRUE(m_window.form().scrollTimerOn());
    EXPECT_EQ(m_window.form().ScrollDirection(), kScrollDown);

    mouse(WM_LBUTTONUP, frame.bottom - 1);
    EXPECT_EQ(m_window.listLines(),
              (std::vector<std::string>{"b.bmp", "c.bmp", "d.bmp", "e.bmp", "a.bmp"}));
    EXPECT_EQ(m_window.listSelection(), 4);
    EXPECT_FALSE(m_window.form().scrollTimerOn());
}

// One drop of many files arrives once: each file is one entry, and the first is selected, as on
// an empty list.
TEST_F(Win32WindowTest, ADropOfThreeHundredFilesArrivesOnce) {
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i) {
        paths.push_back(writeBmp("f" + std::to_string(1000 + i) + ".bmp", patternBitmap(8, 8, 4)));
    }
    m_window.dropFiles(paths);
    const std::vector<std::string> lines = m_window.listLines();
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_EQ(lines.front(), "f1000.bmp");
    EXPECT_EQ(lines.back(), "f1299.bmp");
    EXPECT_EQ(m_window.form().entries().count(), 300u);
    EXPECT_EQ(m_window.listSelection(), 0);
    EXPECT_TRUE(m_window.errors.empty());
}

TEST_F(Win32WindowTest, FilesDroppedFromTheShellAreAddedInDropOrder) {
    m_window.add({writeBmp("first.bmp", patternBitmap(8, 8, 4))});
    m_window.dropFiles({writeBmp("dropped 1.bmp", patternBitmap(9, 9, 8)), path("missing.bmp"),
                        writePng("dropped,2.png")});
    EXPECT_EQ(m_window.listLines(),
              (std::vector<std::string>{"first.bmp", "dropped 1.bmp", "dropped,2.png(#001)"}));
    EXPECT_EQ(m_window.listSelection(), 2);  // the last, as Add does on a list with entries
    EXPECT_EQ(m_window.text(kMaskLbl), "No");
    EXPECT_TRUE(m_window.errors.empty());
}

TEST_F(Win32WindowTest, PopupMenuCommandsExportAndSetTheDepth) {
    const std::string png = writePng("picture.png");
    m_window.add({writeStackedBmp("stacked.bmp", 16, 24), png});
    m_window.selectLine(1);
    m_window.menuCommand(kDepth8bit);
    EXPECT_EQ(GetData(m_window.form().entries(), 1).ColorBits, 8);
    EXPECT_EQ(m_window.text(kColorLbl), "8");
    EXPECT_EQ(GetMenuState(m_window.popupMenu().depthMenu(), kDepth8bit, MF_BYCOMMAND) & MF_CHECKED,
              static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(
        GetMenuState(m_window.popupMenu().depthMenu(), kDepth32bit, MF_BYCOMMAND) & MF_CHECKED, 0u);

    m_window.saveAnswers.push_back(path("export.png"));
    m_window.menuCommand(kSaveImage);
    ASSERT_EQ(m_window.saveShown.size(), 1u);
    EXPECT_EQ(m_window.saveShown[0].fileName, "PNG_02.png");
    EXPECT_EQ(readFile(pathFromUtf8(path("export.png"))), readFile(pathFromUtf8(png)));

    m_window.selectLine(0);
    m_window.saveAnswers.push_back(path("stacked-out.bmp"));
    m_window.menuCommand(kSaveImageMask);
    EXPECT_EQ(m_window.saveShown.back().fileName, "Bitmap_01.bmp");
    const Bitmap stacked = decodeBmp(readFile(pathFromUtf8(path("stacked-out.bmp"))));
    EXPECT_EQ(stacked.width(), 16);
    EXPECT_EQ(stacked.height(), 32);
}

// The menu opens at a right click on the list with the state the form gives it: here every
// command of a bitmap entry with a mask but the depth submenu.
TEST_F(Win32WindowTest, PopupMenuOpensWithTheSelectedEntrysCommands) {
    m_window.add({writeStackedBmp("stacked.bmp", 16, 8)});
    static HMENU menu = nullptr;
    static UINT states[4] = {};
    menu = m_window.popupMenu().handle();
    // The menu runs its own loop; a timer inside it reads the items and closes it.
    SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        for (UINT i = 0; i < 4; ++i) {
            states[i] = GetMenuState(menu, i == 3 ? 4 : i, MF_BYPOSITION);
        }
        EndMenu();
    });
    RECT list;
    GetWindowRect(m_window.control(kDataList), &list);
    SendMessageW(m_window.handle(), WM_CONTEXTMENU,
                 reinterpret_cast<WPARAM>(m_window.control(kDataList)),
                 MAKELPARAM(list.left + 20, list.top + 5));
    m_window.pump();
    EXPECT_EQ(states[0] & MF_GRAYED, 0u);  // Save_Image
    EXPECT_EQ(states[1] & MF_GRAYED, 0u);  // Save_Mask
    EXPECT_EQ(states[2] & MF_GRAYED, 0u);  // Save_ImageMask
    EXPECT_NE(states[3] & MF_GRAYED, 0u);  // Change_Depth
    EXPECT_EQ(m_window.listSelection(), 0);
}

TEST_F(Win32WindowTest, ColourBoxCustomEntryAndDoubleClickSetTheEntrysColour) {
    m_window.add({writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    m_window.click(kRB2);
    ASSERT_TRUE(m_window.enabled(kCCB1));
    m_window.choose(kCCB1, 1 + 12);  // Blue
    EXPECT_EQ(GetData(m_window.form().entries(), 0).TransColor, 0xFF0000u);

    m_window.colourAnswers.push_back(Colour{0x123456});
    m_window.choose(kCCB1, ColourCombo::kCustomIndex);
    EXPECT_EQ(m_window.colourShown, std::vector<Colour>{kBlack});  // the entry's own colour
    EXPECT_EQ(GetData(m_window.form().entries(), 0).TransColor, 0x123456u);

    m_window.choose(kCCB1, ColourCombo::kCustomIndex);  // cancelled: nothing changes
    EXPECT_EQ(GetData(m_window.form().entries(), 0).TransColor, 0x123456u);
    EXPECT_EQ(SendMessageW(m_window.control(kCCB1), CB_GETCURSEL, 0, 0), ColourCombo::kCustomIndex);

    // A double click opens the window's colour dialog with the colour last confirmed in it,
    // black the first time; the custom entry's dialog is the box's own.
    // The first press opens the box's list, which then lies over the box and takes the second.
    COMBOBOXINFO box{};
    box.cbSize = sizeof(box);
    GetComboBoxInfo(m_window.control(kCCB1), &box);
    const auto doubleClick = [&] {
        PostMessageW(m_window.control(kCCB1), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        PostMessageW(m_window.control(kCCB1), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        m_window.pump();
        POINT onTheBox{10, 10};
        MapWindowPoints(m_window.control(kCCB1), box.hwndList, &onTheBox, 1);
        PostMessageW(box.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onTheBox.x, onTheBox.y));
        m_window.pump();
        EXPECT_FALSE(IsWindowVisible(box.hwndList));
    };
    m_window.colourAnswers.push_back(Colour{0x00FF00});
    doubleClick();
    m_window.colourAnswers.push_back(std::nullopt);
    doubleClick();
    EXPECT_EQ(m_window.colourShown, (std::vector<Colour>{kBlack, 0x123456, kBlack, 0x00FF00}));
    EXPECT_EQ(GetData(m_window.form().entries(), 0).TransColor, 0x00FF00u);
    EXPECT_EQ(SendMessageW(m_window.control(kCCB1), CB_GETCURSEL, 0, 0), 1 + 10);  // Lime
}

TEST_F(Win32WindowTest, CreateErrorShowsTheErrorBoxAndKeepsTheList) {
    m_window.add({writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    m_window.saveAnswers.push_back(path("missing folder\\out.ico"));
    m_window.click(kCreateBtn);
    ASSERT_EQ(m_window.errors.size(), 1u);
    EXPECT_NE(m_window.errors[0].find("out.ico"), std::string::npos) << m_window.errors[0];
    EXPECT_EQ(m_window.listLines().size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(m_window.handle()));
}

// With the checked choice unusable (mode 2 without a mask), Tab stops at every usable choice and
// only moves the focus there: the entry keeps its mode.
TEST_F(Win32WindowTest, TabIntoTheGroupChoosesNothing) {
    m_window.add({writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    // The form's handler stores any Tag it is given, as a list line may give any mode.
    m_window.form().RB_Click(tmMask);
    m_window.selectLine(0);
    ASSERT_TRUE(m_window.checked(kRB3));
    ASSERT_FALSE(m_window.enabled(kRB3));
    SetFocus(m_window.control(kDownBtn));
    MSG tab{};
    tab.hwnd = m_window.control(kDownBtn);
    tab.message = WM_KEYDOWN;
    tab.wParam = VK_TAB;
    EXPECT_TRUE(m_window.preTranslate(tab));
    m_window.pump();
    EXPECT_EQ(GetFocus(), m_window.control(kRB1));
    EXPECT_EQ(GetData(m_window.form().entries(), 0).TransMode, tmMask);
    EXPECT_TRUE(m_window.checked(kRB3));
}

TEST_F(Win32WindowTest, ExitHidesTheWindowAndAltTFocusesTheGroup) {
    m_window.add({writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    MSG altT{};
    altT.hwnd = m_window.control(kAddBtn);
    altT.message = WM_SYSCHAR;
    altT.wParam = L't';
    EXPECT_TRUE(m_window.preTranslate(altT));
    EXPECT_EQ(GetFocus(), m_window.control(kRB1));
    m_window.click(kExitBtn);
    EXPECT_FALSE(IsWindowVisible(m_window.handle()));
}

// The width of `text` as `control` draws it in its font.
int textWidth(HWND control, const std::string& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const std::wstring wideText = wide(text);
    RECT area{};
    DrawTextW(dc, wideText.c_str(), -1, &area, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return area.right;
}

// The pixels of `control` on the screen that differ from its background (its top left corner's).
int inkedPixels(HWND control) {
    UpdateWindow(control);
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    const COLORREF background = GetPixel(dc, 0, 0);
    int inked = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            inked += GetPixel(dc, x, y) != background ? 1 : 0;
        }
    }
    ReleaseDC(control, dc);
    return inked;
}

// The pixels that `text` inks in `control`'s font, drawn whole on a bitmap of its own.
int inkedPixels(HWND control, const std::string& text) {
    constexpr int kWidth = 200;
    constexpr int kHeight = 40;
    HDC screen = GetDC(control);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(control, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT area{0, 0, kWidth, kHeight};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 128));
    SetBkMode(dc, TRANSPARENT);
    const std::wstring wideText = wide(text);
    DrawTextW(dc, wideText.c_str(), -1, &area, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER);
    int inked = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            inked += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
        }
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return inked;
}

RECT placeInWindow(const TestWindow& window, ControlId id) {
    RECT rect;
    GetWindowRect(window.control(id), &rect);
    MapWindowPoints(HWND_DESKTOP, window.handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A value label too narrow for its number in the font at hand grows to the left, its right edge
// kept, so that no digit is cut, on the screen too; one that fits keeps its place.
TEST_F(Win32WindowTest, ValueLabelsShowEveryDigitOfLargeSizes) {
    const RECT designed = placeInWindow(m_window, kWidthLbl);
    m_window.add({writeBmp("wide.bmp", patternBitmap(8192, 2, 1)),
                  writeBmp("tall.bmp", patternBitmap(1, 65535, 1)),
                  writeBmp("small.bmp", patternBitmap(8, 8, 1))});
    m_window.selectLine(1);
    EXPECT_EQ(m_window.text(kWidthLbl), "1");
    EXPECT_EQ(m_window.text(kHeightLbl), "65535");
    m_window.selectLine(0);
    ASSERT_EQ(m_window.text(kWidthLbl), "8192");
    for (const auto& [label, text] : {std::pair{kWidthLbl, "8192"}, std::pair{kHeightLbl, "2"}}) {
        const RECT place = placeInWindow(m_window, label);
        EXPECT_GE(place.right - place.left, textWidth(m_window.control(label), text))
            << layoutOf(label).name;
        EXPECT_EQ(place.right, designed.right) << layoutOf(label).name;
        EXPECT_EQ(inkedPixels(m_window.control(label)), inkedPixels(m_window.control(label), text))
            << layoutOf(label).name;
    }
    m_window.selectLine(1);
    const RECT tall = placeInWindow(m_window, kHeightLbl);
    EXPECT_GE(tall.right - tall.left, textWidth(m_window.control(kHeightLbl), "65535"));
    EXPECT_EQ(tall.right, designed.right);
    EXPECT_EQ(inkedPixels(m_window.control(kHeightLbl)),
              inkedPixels(m_window.control(kHeightLbl), "65535"));
    m_window.selectLine(2);
    const RECT small = placeInWindow(m_window, kHeightLbl);
    EXPECT_EQ(small.left, designed.left);
    EXPECT_EQ(small.right, designed.right);
}

// Alt+L, the accelerator of the list's label 画像リスト(&L), moves the focus to the list, whose
// arrow keys then move the selection; the label is high enough to show the letter's underline.
TEST_F(Win32WindowTest, AltLMovesTheFocusToTheListAndTheLabelShowsItsUnderline) {
    m_window.add(
        {writeBmp("a.bmp", patternBitmap(8, 8, 24)), writeBmp("b.bmp", patternBitmap(9, 9, 24))});
    SetFocus(m_window.control(kAddBtn));
    const auto key = [&](UINT message, WPARAM code, LPARAM flags) {
        MSG input{};
        input.hwnd = GetFocus();
        input.message = message;
        input.wParam = code;
        input.lParam = flags;
        if (!m_window.preTranslate(input)) {
            TranslateMessage(&input);
            DispatchMessageW(&input);
        }
        m_window.pump();
    };
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    key(WM_SYSCHAR, L'l', kAltDown);
    EXPECT_EQ(GetFocus(), m_window.control(kDataList));
    key(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(m_window.listSelection(), 1);
    EXPECT_EQ(m_window.form().selected(), 1);

    // The underline: a row below the text's baseline inked across the letter L.
    HWND label = m_window.control(kLabel5);
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client;
    GetClientRect(label, &client);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    const int letterLeft = textWidth(label, "画像リスト(");
    const int letterRight = textWidth(label, "画像リスト(L");
    const COLORREF face = GetPixel(dc, client.right - 1, 0);
    int underlined = 0;
    for (int y = metrics.tmAscent; y < client.bottom; ++y) {
        int inked = 0;
        for (int x = letterLeft; x < letterRight; ++x) {
            inked += GetPixel(dc, x, y) != face ? 1 : 0;
        }
        underlined = std::max(underlined, inked);
    }
    ReleaseDC(label, dc);
    EXPECT_GE(underlined, letterRight - letterLeft - 1);
}

// The system's file dialogs open in the folder the form asks for: the folder of the file last
// chosen.
TEST(Win32FileDialogTest, OpenAndSaveDialogsOpenInTheFolderAskedFor) {
    TempFolder folder;
    static std::wstring shown;
    const auto cancelOnceShown = [] {
        shown.clear();
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND dialog = nullptr;
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND window, LPARAM found) -> BOOL {
                    wchar_t className[16] = {};
                    GetClassNameW(window, className, 16);
                    if (IsWindowVisible(window) && std::wstring(className) == L"#32770") {
                        *reinterpret_cast<HWND*>(found) = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&dialog));
            if (dialog == nullptr) {
                return;  // not shown yet
            }
            KillTimer(nullptr, id);
            wchar_t path[MAX_PATH] = {};
            SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
            shown = path;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    };
    OpenRequest open = sourceOpenRequest();
    open.folder = utf8FromPath(folder.path());
    cancelOnceShown();
    EXPECT_FALSE(win32::openFilesDialog(nullptr, open));
    EXPECT_EQ(win32::utf8(shown), utf8FromPath(folder.path()));

    SaveRequest save = iconSaveRequest();
    save.folder = utf8FromPath(folder.path());
    cancelOnceShown();
    EXPECT_FALSE(win32::saveFileDialog(nullptr, save));
    EXPECT_EQ(win32::utf8(shown), utf8FromPath(folder.path()));
}

}  // namespace
}  // namespace kestrova::test
