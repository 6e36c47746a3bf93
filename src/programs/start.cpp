// Start-up: without arguments the window; with arguments the batch run
//   kestrova LISTFILE [OUTPUT.ico]
// The window and the save dialog are reached only when needed, in the way the program's entry
// point gives. The usage and the version go out through C's stdio, errors through the program's
// reportError, which shows them in a box where the program has no console.

#include "programs/start.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "batch/batch_run.h"
#include "os/file_io.h"

#ifndef KESTROVA_VERSION
#define KESTROVA_VERSION "unknown"
#endif
// Where the usage sends the reader for the list file format. Windows, which has no manual pages,
// names the README installed beside the programs instead (src/programs/CMakeLists.txt).
#ifndef KESTROVA_DOCUMENTATION
#define KESTROVA_DOCUMENTATION "man kestrova (or README.md)"
#endif

namespace kestrova {
namespace {

constexpr const char* kUsage =
    "Usage: kestrova                       open the window\n"
    "       kestrova LISTFILE [OUTPUT.ico]  compile the sources named in LISTFILE into an icon;\n"
    "                                       without OUTPUT a save dialog asks for the name\n"
    "Exit code 0 on success (also when LISTFILE does not exist or the dialog is cancelled),\n"
    "1 after an error.\n"
    "The list file format, its fields and examples: " KESTROVA_DOCUMENTATION ".\n";

// --help and --version are answered only when no file of that name exists, so that every list
// file name keeps working.
bool answersOption(const std::string& arg) {
    std::error_code ec;
    if (std::filesystem::exists(pathFromUtf8(arg), ec)) {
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

}  // namespace

int start(const std::vector<std::string>& args, const ProgramWindow& window) {
    try {
        if (args.empty()) {
            return window.showMainWindow();
        }
        if (answersOption(args[0])) {
            return 0;
        }
        if (args.size() == 1 && window.handOverDialogRun) {
            return window.handOverDialogRun();
        }
    } catch (const Error& e) {
        window.reportError(errorLine(e.kind(), e.what()));
        return 1;
    }
    return runBatch(args, window.reportError, window.askIconName);
}

void reportOnStandardError(const std::string& line) {
    std::fputs(line.c_str(), stderr);
}

}  // namespace kestrova
