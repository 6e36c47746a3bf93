/*
 * Turns a dialog entry point's integer result and text buffer into a path, nothing or an Error.
 */
#include "app/ui_module.h"

#include <array>

#include "base/error.h"

namespace kestrova {

std::optional<std::string> askIconNameWith(KestrovaAskIconNameFn ask, int argc, char** argv) {
    // Zero-filled, so it reads as an empty string until written.
    std::array<char, 65536> path{};
    const int result = ask(argc, argv, path.data(), path.size());
    if (result < 0) {
        throw Error(path.data());
    }
    if (result == 0) {
        return std::nullopt;
    }
    return std::string(path.data());
}

}  // namespace kestrova
