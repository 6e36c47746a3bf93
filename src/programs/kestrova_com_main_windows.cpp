// kestrova.com, the Windows console program that cmd and PowerShell pick before kestrova.exe:
// batch runs with an output name run here, without loading the window's system libraries; the
// window and the save dialog are kestrova.exe's, which runs the whole command in their place, on
// this console, while this program waits and passes its exit code on.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "os/file_io.h"
#include "os/native_file.h"
#include "programs/command_line_quoting.h"
#include "programs/wmain_start.h"

namespace kestrova {
namespace {

std::filesystem::path windowProgram() {
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return std::filesystem::path(self).replace_extension(L".exe");
}

[[noreturn]] void throwCannotStart(const std::filesystem::path& program) {
    throw Error(
        "ウィンドウプログラム " + utf8FromPath(program.filename()) + " を起動できません。" +
        errorText(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
}

// Runs kestrova.exe with this command's arguments and standard handles; its exit code. The
// arguments the C runtime read are quoted again, so that kestrova.exe's runtime reads the same:
// what follows this program's name on its own command line cannot serve, as the runtime lets
// quotes inside the name hide blanks (k"es a b" is one name).
int runWindowProgram(int argc, wchar_t** wargv) {
    const std::filesystem::path program = windowProgram();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(utf8FromPath(std::filesystem::path(wargv[i])));
    }
    std::wstring commandLine =
        pathFromUtf8(quotedCommandLine(utf8FromPath(program), args)).wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::fflush(nullptr);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        throwCannotStart(program);
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

// Never reached: every run that asks for the icon's name is handed over before it starts.
std::optional<std::string> askIconName() {
    throw Error("保存ダイアログは kestrova.exe にあります。");
}

}  // namespace
}  // namespace kestrova

int wmain(int argc, wchar_t** wargv) {
    using namespace kestrova;
    const auto runWindow = [argc, wargv] { return runWindowProgram(argc, wargv); };
    return startFromWmain(argc, wargv, {runWindow, runWindow, askIconName, reportOnStandardError});
}
