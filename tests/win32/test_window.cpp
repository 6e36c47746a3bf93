/*
 * Drives a real window by sending its controls the messages that user input would cause, and reads
 * the results back from those same controls. Actions mostly go through SendMessageW, so the window
 * has handled them by the time the call returns; pump then runs whatever they left in the thread's
 * queue. Dialog answers therefore have to be queued before the action that opens the dialog.
 */
#include "test_window.h"

#include <shlobj.h>

#include <cstring>
#include <fstream>

#include "os/file_io.h"
#include "win32/popup_menu.h"
#include "win32/wide_text.h"

namespace kestrova::test {

TestWindow::TestWindow() {
    show();
    pump();
}

void TestWindow::processPendingEvents() {
    // Sampled before the base class dispatches anything, so the entry shows the state in which
    // waiting input would have met the window.
    enabledWhilePending.push_back(IsWindowEnabled(handle()) != 0);
    MainWindow::processPendingEvents();
}

void TestWindow::pump() {
    MSG message;
    // The null window handle takes messages for every window of this thread. preTranslate is not
    // called here, so tests of Tab or Alt keys call it themselves.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TestWindow::click(ControlId button) {
    SendMessageW(control(button), BM_CLICK, 0, 0);
    pump();
}

void TestWindow::add(const std::vector<std::string>& paths) {
    openAnswers.push_back(paths);
    click(kAddBtn);
}

void TestWindow::selectLine(int line) {
    SendMessageW(control(kDataList), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    // LB_SETCURSEL does not notify the parent, so without this message the line would be
    // highlighted but the form would not learn of it.
    SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(kDataList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control(kDataList)));
    pump();
}

void TestWindow::choose(ControlId list, int index) {
    SendMessageW(control(list), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL is equally silent towards the parent.
    SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control(list)));
    pump();
}

void TestWindow::menuCommand(UINT command) {
    SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    pump();
}

void TestWindow::dropFiles(const std::vector<std::string>& paths) {
    // DROPFILES, then the wide paths, each ended by a NUL, and a NUL after the last.
    std::wstring names;
    for (const std::string& path : paths) {
        names += win32::wide(path);
        names.push_back(L'\0');
    }
    names.push_back(L'\0');
    // For "a" and "bc" names holds 2 + 3 + 1 = 6 characters, so 12 bytes follow the header.
    const size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL drop = GlobalAlloc(GHND, size);
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(drop);
    // Through the queue, as the shell's drop arrives; the list releases the handle (DragFinish).
    PostMessageW(control(kDataList), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    pump();
}

std::vector<std::string> TestWindow::listLines() const {
    HWND list = control(kDataList);
    std::vector<std::string> lines;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
        // LB_GETTEXTLEN leaves out the closing NUL, which lands on the string's own terminator.
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
        lines.push_back(win32::utf8(line));
    }
    return lines;
}

int TestWindow::listSelection() const {
    // LB_ERR, -1, when no line is selected.
    return static_cast<int>(SendMessageW(control(kDataList), LB_GETCURSEL, 0, 0));
}

std::string TestWindow::text(ControlId id) const {
    HWND window = control(id);
    // GetWindowTextW needs room for the NUL: "8192" takes a buffer of 5, and the resize cuts it
    // back to 4.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return win32::utf8(text);
}

bool TestWindow::enabled(ControlId id) const {
    return IsWindowEnabled(control(id)) != 0;
}

bool TestWindow::checked(ControlId id) const {
    return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::vector<std::string> exampleListLines() {
    const std::filesystem::path examples = KESTROVA_EXAMPLES;
    std::ifstream list(examples / "app.lst");
    std::vector<std::string> lines;
    // Settings after a comma stay on the line. If the list cannot be opened, the loop ends at once
    // and the result is empty.
    for (std::string line; std::getline(list, line);) {
        // The list names the examples from the repository's top folder.
        lines.push_back(
            utf8FromPath((examples.parent_path() / pathFromUtf8(line)).make_preferred()));
    }
    return lines;
}

}  // namespace kestrova::test
