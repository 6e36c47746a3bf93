// The window module on Windows: kestrova_ui.dll beside the executable, loaded on demand.

#include <windows.h>

#include <filesystem>
#include <string>

#include "app/ui_loader.h"
#include "app/ui_module.h"
#include "base/error.h"
#include "os/native_file.h"

namespace kestrova {
namespace {

constexpr const char* kModuleFile = "kestrova_ui.dll";

std::filesystem::path executableFolder() {
    // Room for the longest path Windows can return, so the call needs no retry with a larger
    // buffer.
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // For C:\k\kestrova.exe the length is 17: the buffer shrinks from 32768 characters to those
    // 17, and parent_path() then gives C:\k.
    buffer.resize(length);
    return std::filesystem::path(buffer).parent_path();
}

void* openModule(std::string& reason) {
    const auto path = executableFolder() / kModuleFile;
    HMODULE module = LoadLibraryW(path.c_str());
    // GetLastError() keeps just this thread's latest error code, so it has to be read before
    // another system call replaces it.
    if (module == nullptr) {
        reason =
            errorText(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
    }
    return reinterpret_cast<void*>(module);
}

// GetProcAddress compares names exactly, letter case included, and gives null for a name the DLL
// does not export.
void* findSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

template <typename Fn>
Fn loadEntryPoint(const char* symbol) {
    // Kept for the life of the process and never freed, so entry points handed out earlier stay
    // callable.
    static void* module = nullptr;
    if (module == nullptr) {
        std::string reason;
        module = openModule(reason);
        if (module == nullptr) {
            throw Error("ウィンドウモジュール " + std::string(kModuleFile) + " を読み込めません。" +
                        reason);
        }
    }
    void* entry = findSymbol(module, symbol);
    if (entry == nullptr) {
        throw Error("ウィンドウモジュールに " + std::string(symbol) + " がありません。");
    }
    return reinterpret_cast<Fn>(entry);
}

}  // namespace

int runWindowModule(int argc, char** argv) {
    return loadEntryPoint<KestrovaRunWindowFn>(kRunWindowSymbol)(argc, argv);
}

void handOverDialogRun(int, char**) {}

// The entry point is resolved first, so a missing module or symbol throws before any dialog is
// asked for.
std::optional<std::string> askIconNameThroughModule(int argc, char** argv) {
    return askIconNameWith(loadEntryPoint<KestrovaAskIconNameFn>(kAskIconNameSymbol), argc, argv);
}

}  // namespace kestrova
