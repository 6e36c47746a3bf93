// What the form tells the Win32 window to show, and the dialogs it asks through.

#include <string>

#include "win32/colour_combo.h"
#include "win32/controls.h"
#include "win32/dialogs.h"
#include "win32/entry_list_box.h"
#include "win32/main_window.h"
#include "win32/popup_menu.h"
#include "win32/preview.h"
#include "win32/wide_text.h"

namespace kestrova::win32 {
namespace {

void setText(HWND control, const std::string& text) {
    SetWindowTextW(control, wide(text).c_str());
}

}  // namespace

void MainWindow::showNames(const EntryList& entries) {
    m_list->showNames(entries);
}

void MainWindow::showSelection(int index) {
    m_list->select(index);
}

void MainWindow::showEntryPanel(const EntryPanelState& state) {
    const std::pair<ControlId, const std::string&> values[] = {
        {kWidthLbl, state.width},
        {kHeightLbl, state.height},
        {kColorLbl, state.colorBits},
        {kMaskLbl, state.mask},
    };
    for (const auto& [label, text] : values) {
        setText(control(label), text);
        fitValueLabel(m_window, m_form.layout(), label);
    }
    // The radio buttons and the corner list are the group's; a Win32 group box holds no
    // children, so the group's state reaches each of them here.
    EnableWindow(control(kGB03), state.groupEnabled);
    const auto tabStops = modeTabStops(state);
    for (int tag = 0; tag < kModeButtonCount; ++tag) {
        HWND button = control(modeButton(tag));
        EnableWindow(button, state.groupEnabled && state.modeEnabled[tag]);
        SendMessageW(button, BM_SETCHECK, tag == state.checkedMode ? BST_CHECKED : BST_UNCHECKED,
                     0);
        setTabStop(button, tabStops[tag]);
    }
    SendMessageW(control(kCB1), CB_SETCURSEL, static_cast<WPARAM>(state.corner), 0);
    EnableWindow(control(kCB1), state.groupEnabled && state.cornerEnabled);
    m_colourBox->select(state.colour);
    EnableWindow(control(kCCB1), state.colourEnabled);
}

void MainWindow::showPreview(const PreviewImage& image) {
    m_preview->show(image);
}

Colour MainWindow::previewPanelColour() const {
    // The panel is drawn in the button face (WM_CTLCOLORSTATIC); a COLORREF is a Colour's layout.
    return GetSysColor(COLOR_BTNFACE);
}

void MainWindow::showListButtons(const ListButtonState& state) {
    EnableWindow(control(kDelBtn), state.del);
    EnableWindow(control(kCreateBtn), state.create);
    EnableWindow(control(kClearBtn), state.clear);
}

void MainWindow::showMenu(const MenuState& state) {
    m_menu->show(state);
}

std::optional<std::vector<std::string>> MainWindow::askOpen(OpenRequest& request) {
    return openFilesDialog(dialogOwner(), request);
}

std::optional<std::string> MainWindow::askSave(const SaveRequest& request) {
    return saveFileDialog(dialogOwner(), request);
}

std::optional<Colour> MainWindow::askColour(Colour initial) {
    return colourDialog(dialogOwner(), initial);
}

void MainWindow::showError(const std::string& text) {
    errorBox(dialogOwner(), text);
}

void MainWindow::setFrozen(bool frozen) {
    if (frozen) {
        // Read before the window is disabled, because disabling it takes the keyboard focus away
        // from its controls.
        m_focusBeforeFreeze = GetFocus();
        EnableWindow(m_window, FALSE);
        return;
    }
    EnableWindow(m_window, TRUE);
    // GetFocus gives null when no window of this thread had the focus, and the stored control may
    // have been destroyed while the window was frozen.
    if (m_focusBeforeFreeze != nullptr && IsWindow(m_focusBeforeFreeze)) {
        SetFocus(m_focusBeforeFreeze);
    }
}

void MainWindow::processPendingEvents() {
    MSG message;
    // Handles what is already queued, for all windows of the thread, and returns without waiting
    // once the queue is empty. preTranslate() is not called here, so Tab and the accelerators get
    // no special handling in this loop.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the loop that waits for it, once the icon is written.
            PostQuitMessage(static_cast<int>(message.wParam));
            // Returning at once matters: another PeekMessageW would fetch the WM_QUIT just posted
            // again, and this loop would not end.
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void MainWindow::setScrollTimer(bool on) {
    if (on) {
        // Without a callback the ticks arrive at the window as WM_TIMER. Turning the timer on
        // twice restarts the same one, since the identifier is the same.
        SetTimer(m_window, kScrollTimer, kScrollInterval, nullptr);
    } else {
        KillTimer(m_window, kScrollTimer);
    }
}

void MainWindow::scrollList(ScrollDirectionValue direction) {
    // One line of the visible part; the selection does not change.
    SendMessageW(control(kDataList), WM_VSCROLL, direction == kScrollUp ? SB_LINEUP : SB_LINEDOWN,
                 0);
}

void MainWindow::bringToFront() {
    SetForegroundWindow(m_window);
}

void MainWindow::closeWindow() {
    // Sent, not posted: WM_CLOSE has been handled by the time this returns.
    SendMessageW(m_window, WM_CLOSE, 0, 0);
}

}  // namespace kestrova::win32
