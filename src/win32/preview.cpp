/*
 * Draws 32-bit pixels stretched over a child window, and blends RGBA images onto a solid colour
 * for it. show() only stores the pixels and invalidates the window; the drawing follows when
 * WM_PAINT reaches windowProc(), which calls paint(). The window keeps a pointer to its Preview,
 * so the object must stay in place as long as the window receives messages.
 */
#include "win32/preview.h"

namespace kestrova::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KestrovaPreview";

uint8_t over(uint8_t value, uint8_t back, uint8_t alpha) {
    // Adding 127 rounds to the nearest value: 200 over 100 at alpha 128 is (25600 + 12700 + 127) /
    // 255 = 150. Alpha 255 gives exactly `value`, alpha 0 exactly `back`.
    return static_cast<uint8_t>((value * alpha + back * (255 - alpha) + 127) / 255);
}

}  // namespace

Preview::Preview(HWND parent, int id, const RECT& area) {
    // The static's initialiser runs once, so further previews reuse the class; registering the
    // same name again would fail.
    static const ATOM windowClass = [] {
        WNDCLASSW description{};
        description.style = CS_HREDRAW | CS_VREDRAW;
        description.lpfnWndProc = &Preview::windowProc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.lpszClassName = kClassName;
        return RegisterClassW(&description);
    }();
    (void)windowClass;
    m_window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, area.left, area.top,
                               area.right - area.left, area.bottom - area.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), this);
}

void Preview::show(std::vector<uint32_t> pixels, int width, int height) {
    m_pixels = std::move(pixels);
    // Without pixels the size is 0 as well. Otherwise `pixels` must hold at least width * height
    // values, because paint() lets StretchDIBits read that many.
    m_width = m_pixels.empty() ? 0 : width;
    m_height = m_pixels.empty() ? 0 : height;
    InvalidateRect(m_window, nullptr, TRUE);
}

LRESULT CALLBACK Preview::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // lpCreateParams is the `this` given to CreateWindowExW. Messages that come before WM_NCCREATE
    // find no object and get the default handling.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Preview*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        switch (message) {
            case WM_ERASEBKGND:
                return 1;  // painted whole by WM_PAINT
            case WM_PAINT:
                self->paint();
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Preview::paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    RECT client;
    GetClientRect(m_window, &client);
    if (m_pixels.empty()) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // COLORONCOLOR drops or repeats rows and columns when the sizes differ, without mixing
        // colours.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, m_width, m_height,
                      m_pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(m_window, &paint);
}

std::vector<uint32_t> composedOver(const RgbaImage& image, COLORREF background) {
    const size_t count = static_cast<size_t>(image.width) * image.height;
    std::vector<uint32_t> pixels(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* rgba = &image.pixels[i * 4];
        const uint8_t red = over(rgba[0], GetRValue(background), rgba[3]);
        const uint8_t green = over(rgba[1], GetGValue(background), rgba[3]);
        const uint8_t blue = over(rgba[2], GetBValue(background), rgba[3]);
        // Red lies in bits 16 to 23 and blue in the lowest byte, the order paint() needs for
        // 32-bit BI_RGB. The top byte is constant because the alpha is already worked in.
        pixels[i] = 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    }
    return pixels;
}

}  // namespace kestrova::win32
