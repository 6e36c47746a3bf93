// kestrova_window, the window program, which the batch program starts in its own place when a
// window or the save dialog is needed: the same command line, with the Qt window linked in.

#include <algorithm>
#include <string>
#include <vector>

#include "programs/start.h"
#include "qt/window.h"

int main(int argc, char** argv) {
    using namespace kestrova;
    const ProgramWindow window{
        [&] { return qt::showMainWindow(argc, argv); },
        {},
        [&] { return qt::askIconName(argc, argv); },
        reportOnStandardError,
    };
    // A process may be started without even its own name in argv.
    return start(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), window);
}
