// Start-up: without arguments the window; with arguments the batch run
//   kestrova [OPTIONS] LISTFILE [OUTPUT.ico]
// or one of the tools for a single icon (see batch/command_line.h). The window and the save dialog
// are reached only when needed, in the way the program's entry point gives. The usage, the
// version and the tools' output go out through C's stdio, errors through the program's
// reportError, which shows them in a box where the program has no console.

#include "programs/start.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "batch/icon_tools.h"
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
    "Usage: kestrova                   open the window\n"
    "       kestrova [OPTIONS] LISTFILE [OUTPUT.ico]\n"
    "                                  compile the sources named in LISTFILE into an\n"
    "                                  icon; without OUTPUT a save dialog asks for it\n"
    "       kestrova --list ICON       list the images of an icon or cursor file and\n"
    "                                  the one Windows shows at each size\n"
    "       kestrova --check [--strict] ICON\n"
    "                                  report what may make ICON look wrong\n"
    "       kestrova --extract ICON FOLDER\n"
    "                                  write each image of ICON into FOLDER as PNG\n"
    "Options come first; an argument naming an existing file is always LISTFILE.\n"
    "  --strict            a missing LISTFILE, a line naming nothing that can be\n"
    "                      loaded and a list that loads no image are errors;\n"
    "                      with --check, warnings are errors\n"
    "  --relative-to-list  relative paths in LISTFILE are taken from its folder\n"
    "  --sizes LIST        add each size of LIST (sides up to 256, such as\n"
    "                      16,24,32,48,256, or windows for 16,20,24,32,40,48,64,256)\n"
    "                      that no image of LISTFILE has, made from its largest\n"
    "                      square image; the icon then holds its images by size\n"
    "  --png-from N        with --sizes: made images of N pixels and more are stored\n"
    "                      as PNG, smaller ones as bitmaps (default 256; 0: all PNG)\n"
    "Exit code 0 on success (also when LISTFILE does not exist or the dialog is\n"
    "cancelled), 1 after an error or a failed check, 2 for a wrong command line.\n"
    "The list file format, its fields and examples: " KESTROVA_DOCUMENTATION ".\n";

void writeStandardOutput(const std::string& text) {
    std::fputs(text.c_str(), stdout);
}

}  // namespace

int start(const std::vector<std::string>& args, const ProgramWindow& window) {
    Command command;
    try {
        if (args.empty()) {
            return window.showMainWindow();
        }
        command = parseCommandLine(args);
        switch (command.action) {
            case Action::kHelp:
                std::fputs(kUsage, stdout);
                return 0;
            case Action::kVersion:
                std::fputs("kestrova " KESTROVA_VERSION "\n", stdout);
                return 0;
            case Action::kCompile:
                break;
            default:
                return runIconTool(command, writeStandardOutput, window.reportError);
        }
        if (command.operands.size() == 1 && window.handOverDialogRun) {
            return window.handOverDialogRun();
        }
    } catch (const UsageError& e) {
        window.reportError(errorLine(e.kind(), e.what()));
        return kUsageExitCode;
    } catch (const Error& e) {
        window.reportError(errorLine(e.kind(), e.what()));
        return 1;
    }
    return runBatch(command.operands, window.reportError, window.askIconName, command.options);
}

void reportOnStandardError(const std::string& line) {
    std::fputs(line.c_str(), stderr);
}

}  // namespace kestrova
