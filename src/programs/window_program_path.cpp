#include "programs/window_program_path.h"

#include <system_error>

#ifndef KESTROVA_HELPER_DIR
#error "KESTROVA_HELPER_DIR gives the installed helper folder relative to the executable's"
#endif

namespace kestrova {

std::filesystem::path findWindowProgram(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    const std::filesystem::path beside = folder / kWindowProgramName;
    const std::filesystem::path installed = folder / KESTROVA_HELPER_DIR / kWindowProgramName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(beside, ec) &&
        std::filesystem::is_regular_file(installed, ec)) {
        return installed;
    }
    return beside;
}

}  // namespace kestrova
