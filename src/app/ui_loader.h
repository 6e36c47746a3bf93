#pragma once
// Opens the window module (kestrova_ui beside the executable) on demand.

#include <optional>
#include <string>

namespace kestrova {

/// Runs the interactive window; returns the exit code. Throws Error when the module cannot be
/// loaded.
int runWindowModule(int argc, char** argv);

/// Shows the icon save dialog; nothing when the user cancels. Throws Error when the module cannot
/// be loaded or no dialog can be shown (for instance without a display).
std::optional<std::string> askIconNameThroughModule(int argc, char** argv);

}  // namespace kestrova
