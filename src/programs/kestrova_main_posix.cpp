// kestrova, the batch program elsewhere than on Windows. It links no Qt: the window and the save
// dialog are in the window program (kestrova_window, found by programs/window_program_path.h),
// which takes this process over with the same command line when either is needed.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "os/native_file.h"
#include "programs/start.h"
#include "programs/window_program_path.h"

namespace kestrova {
namespace {

[[noreturn]] void throwCannotStart(const std::error_code& code) {
    throw Error("ウィンドウプログラム " + std::string(kWindowProgramName) + " を起動できません。" +
                errorText(code));
}

// Never returns: the window program replaces this process, keeping its standard streams, and
// its exit code becomes the command's.
[[noreturn]] void startWindowProgram(int argc, char** argv) {
    // The program is looked for relative to this executable only, never in the current folder.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        throwCannotStart(ec);
    }
    std::string program = findWindowProgram(self).string();
    // The program's own name first, then this command's arguments (none when it was started
    // without even a name).
    std::vector<char*> args{program.data()};
    args.insert(args.end(), argv + std::min(argc, 1), argv + argc);
    args.push_back(nullptr);
    std::fflush(nullptr);
    execv(program.c_str(), args.data());
    throwCannotStart(std::error_code(errno, std::generic_category()));
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) {
    using namespace kestrova;
    // Runs that ask for the icon's name are handed over before they start; should one get to ask,
    // the window program runs it again from the start, which is as right, only slower.
    const auto takeOver = [argc, argv]() -> int { startWindowProgram(argc, argv); };
    const ProgramWindow window{
        takeOver,
        takeOver,
        [argc, argv]() -> std::optional<std::string> { startWindowProgram(argc, argv); },
        reportOnStandardError,
    };
    // A process may be started without even its own name in argv.
    return start(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), window);
}
