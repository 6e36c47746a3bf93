#pragma once
// The display's scale as a window aware of it per monitor sees it. Windows 10 (1607 and later)
// gives each monitor its own dots per inch and the functions that take them; earlier systems have
// one scale for the whole system, which stands in for every monitor's here.

#include <windows.h>

namespace kestrova::win32 {

/// The dots per inch of the system, for a window not yet created.
int systemDpi();

/// The dots per inch of the monitor `window` is on.
int windowDpi(HWND window);

/// The window's size, frame included, for a client area of `width` x `height` at `dpi`.
SIZE frameSize(int width, int height, DWORD style, DWORD exStyle, int dpi);

/// GetSystemMetrics(`index`) at `dpi`.
int systemMetric(int index, int dpi);

}  // namespace kestrova::win32
