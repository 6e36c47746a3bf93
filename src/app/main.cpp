// Start-up: without arguments the window; with arguments the batch run
//   kestrova LISTFILE [OUTPUT.ico]
// The window and the save dialog are reached only when needed (see app/ui_loader.h). The usage
// and the version go out through C's stdio, errors through reportError(), which shows them in a
// box where the program has no console. The entry points, which differ between systems, are in
// main_posix.cpp and main_windows.cpp.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/batch_run.h"
#include "app/start.h"
#include "app/ui_loader.h"
#include "base/error.h"
#include "os/file_io.h"

#ifndef KESTROVA_VERSION
#define KESTROVA_VERSION "unknown"
#endif
// Where the usage sends the reader for the list file format. Windows, which has no manual pages,
// names the README installed beside the programs instead (src/app/CMakeLists.txt).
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

int start(int argc, char** argv, const std::vector<std::string>& args) {
    try {
        if (args.empty()) {
            return runWindowModule(argc, argv);
        }
        if (answersOption(args[0])) {
            return 0;
        }
        if (args.size() == 1) {
            if (const std::optional<int> exitCode = handOverDialogRun(argc, argv)) {
                return *exitCode;
            }
        }
    } catch (const Error& e) {
        reportError(errorLine(e.kind(), e.what()));
        return 1;
    }
    return runBatch(args, reportError, [&] { return askIconNameThroughModule(argc, argv); });
}

}  // namespace kestrova
