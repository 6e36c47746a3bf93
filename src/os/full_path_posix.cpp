/*
 * Makes paths absolute, then normalizes them as text, without following symbolic links.
 */
#include "os/full_path.h"

#include <system_error>

namespace kestrova {

std::filesystem::path fullPath(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    // Empty means absolute() failed. `/a/link/..` becomes `/a/` wherever `link` points.
    return (full.empty() ? path : full).lexically_normal();
}

}  // namespace kestrova
