// Start-up: without arguments the window; with arguments the batch run
//   kestrova LISTFILE [OUTPUT.ico]
// The executable links no Qt: the window and the save dialog are reached only when needed (see
// app/ui_loader.h).
// Nor does it use the C++ streams, whose set-up at start costs a batch run of a few files more
// than a tenth of its time; messages go out through C's stdio.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/batch_run.h"
#include "app/ui_loader.h"
#include "imaging/error.h"
#include "imaging/file_io.h"

#ifndef KESTROVA_VERSION
#define KESTROVA_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: kestrova                       open the window\n"
    "       kestrova LISTFILE [OUTPUT.ico]  compile the sources named in LISTFILE into an icon;\n"
    "                                       without OUTPUT a save dialog asks for the name\n"
    "Exit code 0 on success (also when LISTFILE does not exist or the dialog is cancelled),\n"
    "1 after an error.\n";

// --help and --version are answered only when no file of that name exists, so that every list
// file name keeps working.
bool answersOption(const std::string& arg) {
    std::error_code ec;
    if (std::filesystem::exists(kestrova::pathFromUtf8(arg), ec)) {
        return false;
    }
    if (arg == "--help") {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (arg == "--version") {
        std::fputs("kestrova " KESTROVA_VERSION "\n", stdout);
        return true;
    }
    return false;
}

void reportError(const std::string& line) {
    std::fputs(line.c_str(), stderr);
}

int start(int argc, char** argv, const std::vector<std::string>& args) {
    try {
        if (args.empty()) {
            return kestrova::runWindowModule(argc, argv);
        }
        if (answersOption(args[0])) {
            return 0;
        }
        if (args.size() == 1) {
            kestrova::handOverDialogRun(argc, argv);
        }
    } catch (const kestrova::Error& e) {
        reportError(std::string("kestrova: ") + e.kind() + ": " + e.what() + "\n");
        return 1;
    }
    return kestrova::runBatch(args, reportError,
                              [&] { return kestrova::askIconNameThroughModule(argc, argv); });
}

}  // namespace

#ifdef _WIN32
// Windows hands the command line over as wide text; the program works in UTF-8 throughout.
#include <windows.h>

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
    const int exitCode = start(argc, argvUtf8.data(), args);
    if (consoleCodePage != 0) {
        SetConsoleOutputCP(consoleCodePage);
    }
    return exitCode;
}
#else
int main(int argc, char** argv) {
    // A process may be started without even its own name in argv.
    return start(argc, argv, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}
#endif
