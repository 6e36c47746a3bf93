#pragma once
// The interface between start-up and the Qt window: the entry points of the window code, which is
// a program of its own beside the batch executable on Linux, so that a batch run with an output
// argument never loads Qt. Strings cross the boundary as UTF-8.

#include <cstddef>
#include <optional>
#include <string>

extern "C" {

/// Runs the interactive window; returns the process exit code.
int kestrova_run_window(int argc, char** argv);

/// Shows the icon save dialog ("noname.ico"). Returns 1 and writes the chosen path (UTF-8,
/// NUL-terminated) to `path` when confirmed, 0 when cancelled, -1 with a message in `path`
/// when no dialog can be shown (no display, or a path longer than `capacity`).
typedef int (*KestrovaAskIconNameFn)(int argc, char** argv, char* path, size_t capacity);
int kestrova_ask_icon_name(int argc, char** argv, char* path, size_t capacity);
}

namespace kestrova {

/// The dialog's answer through the entry point `ask`: the chosen path, or nothing when the user
/// cancelled. Throws Error with the entry point's message when no dialog could be shown.
std::optional<std::string> askIconNameWith(KestrovaAskIconNameFn ask, int argc, char** argv);

}  // namespace kestrova
