#include "programs/wmain_start.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "os/file_io.h"

namespace kestrova {

int startFromWmain(int argc, wchar_t** wargv, const ProgramWindow& window) {
    // The program works in UTF-8 throughout.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(utf8FromPath(std::filesystem::path(wargv[i])));
    }

    // Messages are UTF-8. A console shows them rightly only in its UTF-8 code page; its own code
    // page is put back afterwards because the console outlives the process. Without a console
    // (output redirected to a file) the bytes are written as they are.
    const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0) {
        SetConsoleOutputCP(CP_UTF8);
    }
    const int exitCode = start(args, window);
    if (consoleCodePage != 0) {
        SetConsoleOutputCP(consoleCodePage);
    }
    return exitCode;
}

}  // namespace kestrova
