/*
 * Runs the main window's message loop, or creates the window unshown just to ask for an icon name.
 */
#include "win32/window.h"

#include "win32/main_window.h"

namespace kestrova::win32 {

int showMainWindow() {
    MainWindow window(true);
    window.show();
    MSG message;
    // WM_QUIT gives 0, and its wParam becomes the exit code.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!window.preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

std::optional<std::string> askIconName() {
    MainWindow window;
    return window.form().askIconName();
}

}  // namespace kestrova::win32
