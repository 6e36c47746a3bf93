/*
 * Registers a child window class once and stretches a 32-bit image over the window's client area.
 * The constructor hands the object itself to CreateWindowExW; windowProc stores that pointer in
 * the window at WM_NCCREATE and finds the object through it for later messages. A new image only
 * invalidates the window, and the WM_PAINT that follows draws it.
 */
#include "win32/preview.h"

namespace kestrova::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KestrovaPreview";

}  // namespace

Preview::Preview(HWND parent, int id) {
    // A static local, so the class is registered at the first construction and not again for a
    // second preview.
    static const ATOM windowClass = [] {
        WNDCLASSW description{};
        // A change of size repaints the whole client area: the picture is stretched to it, so
        // redrawing just the uncovered strip would leave two scales side by side.
        description.style = CS_HREDRAW | CS_VREDRAW;
        description.lpfnWndProc = &Preview::windowProc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.lpszClassName = kClassName;
        return RegisterClassW(&description);
    }();
    (void)windowClass;
    m_window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), this);
}

void Preview::place(const RECT& area) {
    // SetWindowPos wants a size, not a corner: left 10 and right 110 give a width of 100.
    SetWindowPos(m_window, nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Preview::show(PreviewImage image) {
    m_image = std::move(image);
    InvalidateRect(m_window, nullptr, TRUE);
}

LRESULT CALLBACK Preview::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    // Null for a message that comes before WM_NCCREATE; it goes to DefWindowProcW.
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
    // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(m_window, &paint);
    RECT client;
    GetClientRect(m_window, &client);
    if (m_image.empty()) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_image.width;
        info.bmiHeader.biHeight = -m_image.height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, m_image.width, m_image.height,
                      m_image.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(m_window, &paint);
}

}  // namespace kestrova::win32
