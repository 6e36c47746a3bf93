/*
 * Reaches the window and the save dialog through a shared library beside the executable, loaded at
 * the first call that needs it. Both public functions get their entry point from loadEntryPoint,
 * which relies on openModule and findSymbol; those hide the difference between the Windows loader
 * and dlopen. A module that cannot be loaded, a symbol it lacks and a dialog that reports failure
 * all end as an Error.
 */
#include "app/ui_loader.h"

#include <array>
#include <filesystem>
#include <string>

#include "app/ui_module.h"
#include "imaging/error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kestrova {
namespace {

#ifdef _WIN32
constexpr const char* kModuleFile = "kestrova_ui.dll";

std::filesystem::path executableFolder() {
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // The returned length leaves out the terminating NUL, so this cuts the buffer's zero padding
    // off the path.
    buffer.resize(length);
    return std::filesystem::path(buffer).parent_path();
}

void* openModule(std::string& reason) {
    const auto path = executableFolder() / kModuleFile;
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) {
        reason = "LoadLibrary failed with error " + std::to_string(GetLastError());
    }
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
#else
constexpr const char* kModuleFile = "kestrova_ui.so";

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

void* openModule(std::string& reason) {
    const auto path = executableFolder() / kModuleFile;
    // The module stays loaded for the rest of the process: Qt cannot be unloaded safely.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror() describes the latest failure only, so it is read before any other dl call.
        reason = dlerror();
    }
    return module;
}

void* findSymbol(void* module, const char* name) { return dlsym(module, name); }
#endif

// The static handle belongs to one instantiation: each Fn type opens the module for itself, and
// opening a library already loaded only raises its reference count. After a failed open the handle
// is still null, so the next call tries again. Fn must match the exported function's real type,
// since the cast checks nothing.
template <typename Fn>
Fn loadEntryPoint(const char* symbol) {
    static void* module = nullptr;
    if (module == nullptr) {
        std::string reason;
        module = openModule(reason);
        if (module == nullptr) {
            throw Error("ウィンドウモジュール " + std::string(kModuleFile) +
                        " を読み込めません。" + reason);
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

std::optional<std::string> askIconNameThroughModule(int argc, char** argv) {
    const auto ask = loadEntryPoint<KestrovaAskIconNameFn>(kAskIconNameSymbol);
    std::array<char, 65536> path{};
    const int result = ask(argc, argv, path.data(), path.size());
    // The buffer carries the error message when the result is negative and the chosen path when it
    // is positive.
    if (result < 0) {
        throw Error(path.data());
    }
    if (result == 0) {
        return std::nullopt;
    }
    return std::string(path.data());
}

}  // namespace kestrova
