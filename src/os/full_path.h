#pragma once
// Full paths by the system's own rules, for messages and for the calls that need a full name.

#include <filesystem>

namespace kestrova {

/// `path` made full against the current folder, with `.` and `..` resolved, as the system would
/// resolve it; `path` itself when that fails. On Windows every form of name keeps its meaning:
/// drive-relative names, UNC names (`\\server\share\…`) and device names (`\\?\C:\…`, which the
/// system takes literally and so are kept as they are given). std::filesystem of mingw-w64 reads
/// the latter two as folders on the current drive.
std::filesystem::path fullPath(const std::filesystem::path& path);

}  // namespace kestrova
