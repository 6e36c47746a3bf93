// The entry point on Windows, which hands the command line over as wide text; the program works in
// UTF-8 throughout.

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/start.h"
#include "os/file_io.h"

int wmain(int argc, wchar_t** wargv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(kestrova::utf8FromPath(std::filesystem::path(wargv[i])));
    }
    std::vector<std::string> narrow{"kestrova"};
    narrow.insert(narrow.end(), args.begin(), args.end());
    std::vector<char*> argvUtf8;
    for (auto& s : narrow) {
        argvUtf8.push_back(s.data());
    }
    argvUtf8.push_back(nullptr);

    // Messages are UTF-8. A console shows them rightly only in its UTF-8 code page; its own code
    // page is put back afterwards because the console outlives the process. Without a console
    // (output redirected to a file) the bytes are written as they are.
    const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0) {
        SetConsoleOutputCP(CP_UTF8);
    }
    const int exitCode = kestrova::start(argc, argvUtf8.data(), args);
    if (consoleCodePage != 0) {
        SetConsoleOutputCP(consoleCodePage);
    }
    return exitCode;
}
