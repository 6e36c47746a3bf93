#pragma once
// The preview picture (Image1): a window of its own class that draws its pixels stretched over its
// whole client area, or the button face when it shows nothing.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "imaging/png_image.h"

namespace kestrova::win32 {

class Preview {
  public:
    /// Creates the picture as a child of `parent` at `area` (parent's client coordinates).
    Preview(HWND parent, int id, const RECT& area);
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    HWND handle() const { return m_window; }

    /// Shows `width` x `height` pixels (0xFFRRGGBB, top row first); no pixels: empty.
    void show(std::vector<uint32_t> pixels, int width, int height);
    /// The pixels shown, for tests; empty when the preview is empty.
    const std::vector<uint32_t>& pixels() const { return m_pixels; }

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();

    HWND m_window = nullptr;
    std::vector<uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

/// Decoded RGBA pixels laid over `background` by their alpha, as 0xFFRRGGBB: a PNG entry drawn
/// with its own transparency over the panel.
std::vector<uint32_t> composedOver(const RgbaImage& image, COLORREF background);

}  // namespace kestrova::win32
