/*
 * Turns mouse and shell messages of a subclassed list box into calls on its Events, for selecting,
 * dragging and dropping files. The subclass procedure offers each message to handle, and the list
 * box gets only those handle does not consume. A press on a line takes the mouse capture, and
 * moving far enough turns it into a drag. Release, Escape or a lost capture ends it, with
 * m_pressed and m_dragging holding the state between messages.
 */
#include "win32/entry_list_box.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>

#include "win32/wide_text.h"

namespace kestrova::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;
// A dropped path is read into 1024 characters: a longer one is cut and names no file.
constexpr UINT kDropPathLength = 1024;

// Signed, because captured moves can lie left of or above the client area: -5 read as an unsigned
// word would be 65531.
POINT pointOf(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

// The subclass keeps this object's address, so the object must stay in place until the destructor
// removes the subclass.
EntryListBox::EntryListBox(HWND list, Events events) : m_list(list), m_events(std::move(events)) {
    SetWindowSubclass(m_list, &EntryListBox::subclassProc, kSubclassId,
                      reinterpret_cast<DWORD_PTR>(this));
    // The list is the program's only drop target for files from the shell.
    DragAcceptFiles(m_list, TRUE);
}

EntryListBox::~EntryListBox() {
    RemoveWindowSubclass(m_list, &EntryListBox::subclassProc, kSubclassId);
}

void EntryListBox::applyLayout(const WindowLayout& layout) {
    SendMessageW(m_list, LB_SETITEMHEIGHT, 0, layout.listItemHeight);
    m_dragThreshold = layout.dragThreshold;
}

// Refills the whole list and keeps the scroll position, which the reset would lose. The selection
// goes with the old lines, so a caller that wants one must call select afterwards.
void EntryListBox::showNames(const EntryList& entries) {
    const LRESULT top = SendMessageW(m_list, LB_GETTOPINDEX, 0, 0);
    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < entries.count(); ++i) {
        SendMessageW(m_list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(wide(entries.name(i)).c_str()));
    }
    SendMessageW(m_list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    // Turning redraw on again does not paint what changed meanwhile.
    InvalidateRect(m_list, nullptr, TRUE);
}

// An index of -1 clears the selection.
void EntryListBox::select(int index) {
    SendMessageW(m_list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int EntryListBox::lineAt(POINT point) const {
    RECT client;
    GetClientRect(m_list, &client);
    // Outside the client area the list box would answer with the nearest line, hence the test
    // first.
    if (!PtInRect(&client, point)) {
        return -1;
    }
    const LRESULT hit = SendMessageW(m_list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // The high word is set when the point lies below the last line.
    return HIWORD(hit) != 0 ? -1 : static_cast<int>(LOWORD(hit));
}

// Takes client coordinates but tests the whole window, so the frame and scroll bar count as on the
// list although lineAt finds no line there.
bool EntryListBox::onList(POINT point) const {
    RECT window;
    GetWindowRect(m_list, &window);
    MapWindowPoints(HWND_DESKTOP, m_list, reinterpret_cast<POINT*>(&window), 2);
    return PtInRect(&window, point) != 0;
}

LRESULT CALLBACK EntryListBox::subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
    if (reinterpret_cast<EntryListBox*>(self)->handle(message, wParam, lParam)) {
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool EntryListBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        // The second press of a quick pair counts as a press too, and can start a drag.
        case WM_LBUTTONDBLCLK:
            press(pointOf(lParam));
            // The list box never sees the press, so its own selecting and tracking do not run;
            // press does the selecting.
            return true;
        case WM_MOUSEMOVE:
            if (!m_pressed) {
                return false;
            }
            move(pointOf(lParam));
            return true;
        case WM_LBUTTONUP:
            if (!m_pressed) {
                return false;
            }
            release(pointOf(lParam));
            return true;
        case WM_KEYDOWN:
            if (m_dragging && wParam == VK_ESCAPE) {
                ReleaseCapture();  // cancels the drag through WM_CAPTURECHANGED
                return true;
            }
            return false;
        // The one place where m_pressed is cleared, whether release, Escape or another window took
        // the capture away.
        case WM_CAPTURECHANGED:
            if (m_pressed) {
                endDrag();
            }
            return false;
        case WM_DROPFILES:
            dropFiles(reinterpret_cast<HDROP>(wParam));
            return true;
        default:
            return false;
    }
}

void EntryListBox::press(POINT point) {
    SetFocus(m_list);
    const int line = lineAt(point);
    // A press below the last line only gives the list the focus.
    if (line < 0) {
        return;
    }
    select(line);
    m_pressed = true;
    m_pressPoint = point;
    SetCapture(m_list);
    m_events.pressed(line);
}

void EntryListBox::move(POINT point) {
    if (!m_dragging) {
        // Either direction is enough: with a threshold of 5, moving 4 across and 4 down is still a
        // press, 5 down is a drag. Once begun, a drag goes on even back at the press point.
        if (std::abs(point.x - m_pressPoint.x) < m_dragThreshold &&
            std::abs(point.y - m_pressPoint.y) < m_dragThreshold) {
            return;
        }
        m_dragging = true;
        SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
    }
    if (onList(point)) {
        RECT client;
        GetClientRect(m_list, &client);
        // Over the frame, y may be negative or beyond the height passed with it.
        m_events.dragOver(point.y, client.bottom);
    } else {
        m_events.dragLeft();
    }
}

void EntryListBox::release(POINT point) {
    const bool wasDragging = m_dragging;
    m_dragging = false;  // the drag ends here, not again when the capture goes
    // Sends WM_CAPTURECHANGED at once, so endDrag runs inside this call; it finds no drag and only
    // clears m_pressed.
    ReleaseCapture();
    if (!wasDragging) {
        return;
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (onList(point)) {
        // The drop is reported before the end of the drag; a release off the list reports only the
        // end.
        m_events.dropped(lineAt(point));  // on the frame: on no line
    }
    m_events.dragEnded();
}

// After Escape or a lost capture the drag ends with dragEnded alone, so nothing is dropped.
void EntryListBox::endDrag() {
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    if (wasDragging) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        m_events.dragEnded();
    }
}

void EntryListBox::dropFiles(HDROP drop) {
    std::vector<std::string> paths;
    // This index asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        wchar_t path[kDropPathLength] = {};
        DragQueryFileW(drop, i, path, kDropPathLength);
        paths.push_back(utf8(path));
    }
    // Frees the drop's memory, so the paths are copied out before it.
    DragFinish(drop);
    m_events.filesDropped(paths);
}

}  // namespace kestrova::win32
