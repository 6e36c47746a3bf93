// Runs a program with one value of the user's registry changed for the length of its run, as on a
// Windows set up otherwise, and puts the value back afterwards: "-" takes the value out (the test
// prefix's replacement of "ＭＳ Ｐゴシック", scripts/wine-session, for a Windows without that
// face), a number sets it as a DWORD (LogPixels 144, for a display at 150 %). Wine reads these
// values as a program starts, so that programs started meanwhile see the change too: CTest runs
// this alone.
//
//   with_user_setting KEY NAME VALUE PROGRAM [ARGUMENT...]
//
// Ends with the program's exit code, or 2 where there was no value to take out.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kArgumentsBeforeProgram = 4;  // this program's name, KEY, NAME and VALUE

// The command line from the program on: the first arguments skipped as the C runtime reads them
// (a quoted argument ends at its closing quote; none of them holds a quote of its own).
const wchar_t* programCommandLine() {
    const wchar_t* rest = GetCommandLineW();
    for (int skipped = 0; skipped < kArgumentsBeforeProgram; ++skipped) {
        const bool quoted = *rest == L'"';
        for (rest += quoted ? 1 : 0; *rest != L'\0' && *rest != (quoted ? L'"' : L' '); ++rest) {
        }
        rest += *rest == L'"' ? 1 : 0;
        while (*rest == L' ') {
            ++rest;
        }
    }
    return rest;
}

struct SavedValue {
    DWORD type;
    std::vector<BYTE> data;
};

std::optional<SavedValue> readValue(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    SavedValue value{type, std::vector<BYTE>(size)};
    RegQueryValueExW(key, name, nullptr, &type, value.data.data(), &size);
    return value;
}

int runProgram() {
    const wchar_t* program = programCommandLine();
    std::vector<wchar_t> commandLine(program, program + std::wcslen(program) + 1);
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
        std::fprintf(stderr, "with_user_setting: the program cannot be started (%lu)\n",
                     GetLastError());
    }
    return static_cast<int>(exitCode);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc <= kArgumentsBeforeProgram) {
        std::fputs("usage: with_user_setting KEY NAME VALUE PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const wchar_t* name = argv[2];
    const std::wstring value = argv[3];
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, argv[1], 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        std::fputs("with_user_setting: the key cannot be opened\n", stderr);
        return 2;
    }
    const std::optional<SavedValue> saved = readValue(key, name);
    if (value == L"-") {
        if (!saved) {
            std::fputs("with_user_setting: there is no such value to take out\n", stderr);
            RegCloseKey(key);
            return 2;
        }
        RegDeleteValueW(key, name);
    } else {
        const DWORD number = std::wcstoul(value.c_str(), nullptr, 10);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                       sizeof number);
    }

    const int exitCode = runProgram();

    if (saved) {
        RegSetValueExW(key, name, 0, saved->type, saved->data.data(),
                       static_cast<DWORD>(saved->data.size()));
    } else {
        RegDeleteValueW(key, name);
    }
    RegCloseKey(key);
    return exitCode;
}
