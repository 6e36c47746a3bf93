#pragma once
// The display's scale as a window aware of it per monitor sees it. Windows 10 (1607 and later) has
// the functions that give a monitor's dots per inch and the system's metrics at them; before it
// the system's one scale stands in for every monitor's here (a move to a monitor of another
// scale still brings its dots per inch in WM_DPICHANGED).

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
