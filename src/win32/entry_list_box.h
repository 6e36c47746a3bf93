#pragma once
// The list box of the main window (DataList): one line per entry, the layout's line height high,
// one selected line at most. A left press selects the line under it and reports it; moving the
// pointer the layout's drag threshold with the button held starts a drag of the selected line
// within the list, and a release before that leaves the selection where the press put it (the
// list box's own tracking, which would move the highlight with the pointer, never runs). While
// the line is dragged the list's frame and scroll bar are part of the list. Files dropped from
// the shell arrive as WM_DROPFILES with their full paths.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "entries/entry_list.h"
#include "form/window_layout.h"

namespace kestrova::win32 {

class EntryListBox {
  public:
    struct Events {
        std::function<void(int line)> pressed;            // a left press on a line
        std::function<void(int y, int height)> dragOver;  // list client coordinates
        std::function<void()> dragLeft;                   // the drag left the list
        std::function<void(int line)> dropped;            // -1: over no line
        std::function<void()> dragEnded;
        std::function<void(const std::vector<std::string>& paths)> filesDropped;
    };

    /// Takes over the list box `list`, which must outlive this object.
    EntryListBox(HWND list, Events events);
    ~EntryListBox();
    EntryListBox(const EntryListBox&) = delete;
    EntryListBox& operator=(const EntryListBox&) = delete;

    /// The line height and the drag threshold of `layout`.
    void applyLayout(const WindowLayout& layout);
    /// Shows the names of `entries` with no line selected, keeping the scroll position where it
    /// can. Sends no notification.
    void showNames(const EntryList& entries);
    /// Selects line `index` (-1: none) and scrolls it into view. Sends no notification.
    void select(int index);
    /// The line under `point` (client coordinates), -1 when the point lies on no line.
    int lineAt(POINT point) const;

  private:
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    bool handle(UINT message, WPARAM wParam, LPARAM lParam);
    void press(POINT point);
    void move(POINT point);
    void release(POINT point);
    void endDrag();
    void dropFiles(HDROP drop);
    /// Whether `point` (client coordinates) lies on the list's window: its client area, its frame
    /// or its scroll bar.
    bool onList(POINT point) const;

    HWND m_list;
    Events m_events;
    bool m_pressed = false;
    bool m_dragging = false;
    POINT m_pressPoint{};
    int m_dragThreshold = kDragThreshold;
};

}  // namespace kestrova::win32
