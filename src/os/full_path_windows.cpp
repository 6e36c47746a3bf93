#include "os/full_path.h"

#include <windows.h>

#include <string>

namespace kestrova {

// The system's own reading of names, which leaves device names as they are given.
std::filesystem::path fullPath(const std::filesystem::path& path) {
    std::wstring full;
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // Asked again while the buffer is too small: the current folder may change in between.
    while (length > full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    }
    if (length == 0) {
        return path;
    }
    full.resize(length);
    return full;
}

}  // namespace kestrova
