// Runs a program as on a Windows without "ＭＳ Ｐゴシック": the test prefix's replacement of that
// face (scripts/wine-session) is taken out of Wine's registry while the program runs, and put back
// after. Wine reads the replacements as a program starts, so that programs started meanwhile lack
// it too: CTest runs this alone.
//
//   without_font_replacement PROGRAM [ARGUMENT...]
//
// Ends with the program's exit code, or 2 where there was no replacement to take out.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

constexpr const wchar_t* kReplacements = L"Software\\Wine\\Fonts\\Replacements";
constexpr const wchar_t* kFace = L"ＭＳ Ｐゴシック";

// The command line after the first argument, this program's name.
const wchar_t* programCommandLine() {
    const wchar_t* rest = GetCommandLineW();
    const bool quoted = *rest == L'"';
    for (rest += quoted ? 1 : 0; *rest != L'\0' && *rest != (quoted ? L'"' : L' '); ++rest) {
    }
    rest += *rest == L'"' ? 1 : 0;
    while (*rest == L' ') {
        ++rest;
    }
    return rest;
}

}  // namespace

int wmain() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kReplacements, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS) {
        std::fputs("without_font_replacement: no font replacements in the prefix\n", stderr);
        return 2;
    }
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, kFace, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        std::fputs("without_font_replacement: the prefix does not replace the face\n", stderr);
        RegCloseKey(key);
        return 2;
    }
    std::vector<BYTE> replacement(size);
    RegQueryValueExW(key, kFace, nullptr, &type, replacement.data(), &size);
    RegDeleteValueW(key, kFace);

    std::vector<wchar_t> commandLine(programCommandLine(),
                                     programCommandLine() + std::wcslen(programCommandLine()) + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    DWORD exitCode = 1;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        std::fprintf(stderr, "without_font_replacement: the program cannot be started (%lu)\n",
                     GetLastError());
    }

    RegSetValueExW(key, kFace, 0, type, replacement.data(), size);
    RegCloseKey(key);
    return static_cast<int>(exitCode);
}
