// Shows the Win32 window for the documentation's screenshots: as first shown, with an entry
// selected, and with the list's popup menu open. The sources are loaded through the window's own
// Add button, the open dialog answering with the files given on the command line.
//
//   kestrova_win32_screenshots SOURCE...
//
// At each picture it writes "shot NAME LEFT TOP WIDTH HEIGHT" (the area of the screen to keep) on
// standard output and waits for a line on standard input, while the caller captures the screen
// (scripts/screenshot-windows).

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "form/main_form.h"
#include "test_window.h"
#include "win32/popup_menu.h"

using namespace kestrova;

namespace {

RECT clientArea(HWND window) {
    RECT area;
    GetClientRect(window, &area);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// Tells the caller what to capture and waits until it has.
void shot(const char* name, const RECT& area) {
    std::printf("shot %s %ld %ld %ld %ld\n", name, area.left, area.top, area.right - area.left,
                area.bottom - area.top);
    std::fflush(stdout);
    std::string done;
    std::getline(std::cin, done);
}

int firstEntry(TMain_Form& form, bool (*wanted)(const TDataStruct&)) {
    for (size_t i = 0; i < form.entries().count(); ++i) {
        if (wanted(GetData(form.entries(), i))) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void key(WORD virtualKey) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = virtualKey;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

RECT g_menuArea;  // the window's client area, grown by every open menu

BOOL CALLBACK addMenu(HWND window, LPARAM) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (IsWindowVisible(window) && std::wstring(className) == L"#32768") {
        RECT menu;
        GetWindowRect(window, &menu);
        UnionRect(&g_menuArea, &g_menuArea, &menu);
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrova_win32_screenshots SOURCE...\n");
        return 2;
    }
    test::TestWindow window;
    Sleep(300);
    window.pump();
    shot("first-show", clientArea(window.handle()));

    window.add(std::vector<std::string>(argv + 1, argv + argc));
    if (!window.errors.empty()) {
        std::fprintf(stderr, "%s\n", window.errors.front().c_str());
        return 1;
    }
    // The first entry with a mask shows the most of the entry panel.
    window.selectLine(
        firstEntry(window.form(), [](const TDataStruct& entry) { return entry.Mask.width() > 0; }));
    Sleep(300);
    window.pump();
    shot("entry-selected", clientArea(window.handle()));

    // The popup menu of a PNG entry, with its colour-depth submenu open: the menu runs its own
    // loop, in which timers walk to the submenu and then take the picture.
    static HWND owner = window.handle();
    window.selectLine(firstEntry(
        window.form(), [](const TDataStruct& entry) { return entry.DataType == kPngEntry; }));
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        key(VK_UP);  // the last item: the colour-depth submenu
        key(VK_RIGHT);
        SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR next, DWORD) {
            KillTimer(nullptr, next);
            g_menuArea = clientArea(owner);
            EnumWindows(addMenu, 0);
            shot("popup-menu", g_menuArea);
            EndMenu();
        });
    });
    RECT list;
    GetWindowRect(window.control(kDataList), &list);
    SendMessageW(window.handle(), WM_CONTEXTMENU,
                 reinterpret_cast<WPARAM>(window.control(kDataList)),
                 MAKELPARAM(list.left + 40, list.top + 8));
    window.pump();
    return 0;
}
