#pragma once
// The interface between the executable and the window module. The module is a shared library
// loaded only when a window or dialog is needed, so a batch run with an output argument never
// loads Qt. Strings cross the boundary as UTF-8.

#include <cstddef>

extern "C" {

/// Runs the interactive window; returns the process exit code.
typedef int (*KestrovaRunWindowFn)(int argc, char** argv);

/// Shows the icon save dialog ("noname.ico"). Returns 1 and writes the chosen path (UTF-8,
/// NUL-terminated) to `path` when confirmed, 0 when cancelled, -1 with a message in `path`
/// when no dialog can be shown (no display, or a path longer than `capacity`).
typedef int (*KestrovaAskIconNameFn)(int argc, char** argv, char* path, size_t capacity);
}

inline constexpr const char* kRunWindowSymbol = "kestrova_run_window";
inline constexpr const char* kAskIconNameSymbol = "kestrova_ask_icon_name";
