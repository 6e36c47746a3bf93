#pragma once
// The preview picture (Image1): a window of its own class that draws its pixels stretched over its
// whole client area, or the button face when it shows nothing.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "form/preview_image.h"

namespace kestrova::win32 {

class Preview {
  public:
    /// Creates the picture as a child of `parent`, without a place until place() gives it one.
    Preview(HWND parent, int id);
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    HWND handle() const { return m_window; }
    /// Moves the picture to `area` of its parent's client coordinates.
    void place(const RECT& area);

    /// Shows `image`; an empty image: nothing.
    void show(PreviewImage image);
    /// The pixels shown, for tests; empty when the preview is empty.
    const std::vector<uint32_t>& pixels() const { return m_image.pixels; }

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();

    HWND m_window = nullptr;
    PreviewImage m_image;
};

}  // namespace kestrova::win32
