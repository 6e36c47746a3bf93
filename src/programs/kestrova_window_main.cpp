// The window program (kestrova_window), which the batch executable starts in its own place when
// a window or the save dialog is needed: the same command line, with the window's entry points
// linked in.

#include <cstdio>

#include "programs/ui_loader.h"
#include "qt/window.h"

namespace kestrova {

int runWindowModule(int argc, char** argv) {
    return qt::showMainWindow(argc, argv);
}

std::optional<int> handOverDialogRun(int, char**) {
    return std::nullopt;
}

std::optional<std::string> askIconNameThroughModule(int argc, char** argv) {
    return qt::askIconName(argc, argv);
}

void reportError(const std::string& line) {
    std::fputs(line.c_str(), stderr);
}

}  // namespace kestrova
