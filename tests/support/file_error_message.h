#pragma once
// The message of the FileError an action throws, for tests that compare whole messages.

#include <functional>
#include <string>

#include "base/error.h"

namespace kestrova::test {

/// The FileError's message, or "(no error)" when the action throws none.
inline std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace kestrova::test
