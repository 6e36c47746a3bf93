// kestrova.exe, the Windows GUI program: the Win32 window and its save dialog are linked in.
// Started from Explorer the program has no console, so a batch run's error is shown in an error
// box unless standard error leads somewhere (a console handed over by kestrova.com, or a
// redirection).

#include <windows.h>

#include <cstdio>

#include "programs/wmain_start.h"
#include "win32/dialogs.h"
#include "win32/window.h"

namespace kestrova {
namespace {

bool standardErrorLeadsSomewhere() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE &&
           GetFileType(error) != FILE_TYPE_UNKNOWN;
}

void reportError(const std::string& line) {
    if (standardErrorLeadsSomewhere()) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    std::string text = line;
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    win32::errorBox(nullptr, text);
}

}  // namespace
}  // namespace kestrova

int wmain(int argc, wchar_t** wargv) {
    using namespace kestrova;
    return startFromWmain(argc, wargv,
                          {win32::showMainWindow, {}, win32::askIconName, reportError});
}
