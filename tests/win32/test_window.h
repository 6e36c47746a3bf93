#pragma once
// Helpers for the Win32 window's tests: the window with its dialogs answered in the user's place
// through the view's own dialog calls, and the way a user clicks, selects and drops.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/dialog_answers.h"
#include "../support/temp_folder.h"
#include "win32/main_window.h"

namespace kestrova::test {

/// The Win32 window, shown, with its dialogs answered from queues (AnsweredDialogs). It records
/// whether the window took input whenever pending events ran.
class TestWindow : public AnsweredDialogs<win32::MainWindow> {
  public:
    TestWindow();

    void processPendingEvents() override;

    /// Presses a button as the user does (BM_CLICK), then lets the window's messages run.
    void click(ControlId button);
    /// Presses Add with the open dialog answering `paths`.
    void add(const std::vector<std::string>& paths);
    /// Selects line `line` of the list with the keyboard's notification (LBN_SELCHANGE).
    void selectLine(int line);
    /// Chooses item `index` of a drop-down list as the user does (CBN_SELCHANGE).
    void choose(ControlId list, int index);
    /// Sends a menu command of the popup menu.
    void menuCommand(UINT command);
    /// Drops `paths` from the shell onto the list: a real HDROP in WM_DROPFILES, through the
    /// message queue.
    void dropFiles(const std::vector<std::string>& paths);
    /// Lets the messages waiting in the queue run.
    void pump();

    std::vector<std::string> listLines() const;
    int listSelection() const;
    std::string text(ControlId control) const;
    bool enabled(ControlId control) const;
    bool checked(ControlId control) const;

    std::vector<bool> enabledWhilePending;  // the window's state each time pending events ran
};

/// The examples of examples/app.lst as full paths, with the settings of each line.
std::vector<std::string> exampleListLines();

}  // namespace kestrova::test
