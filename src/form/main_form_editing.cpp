// List editing: adding files through the open dialog or by dropping them on the list, deleting,
// clearing, moving entries with the arrow buttons or by dragging a line, and scrolling the list
// while a dragged line is held at its top or bottom edge.

#include "entries/list_line.h"
#include "entries/load_images.h"
#include "form/main_form.h"

namespace kestrova {
namespace {

// One list line per path, the path in double quotes so that blanks and commas stay in one field.
std::vector<std::string> listLines(const std::vector<std::string>& paths) {
    std::vector<std::string> lines;
    lines.reserve(paths.size());
    for (const std::string& path : paths) {
        lines.push_back(quotedListLine(path));
    }
    return lines;
}

}  // namespace

void TMain_Form::loadLines(const std::vector<std::string>& lines) {
    // The entries loaded before an error stay and are shown; the error is reported afterwards.
    const auto refresh = [this] {
        showList();
        RefreshList();
    };
    // Threads read the sources while the view repaints.
    LoadOptions options;
    options.whileWaiting = [this] { m_view.processPendingEvents(); };
    try {
        whileBusy([&] { LoadImages(lines, m_entries, options); });
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

void TMain_Form::Add_BtnClick() {
    handle([this] {
        const std::optional<std::vector<std::string>> paths = askOpen();
        if (paths) {
            loadLines(listLines(*paths));
        }
    });
}

void TMain_Form::DataListFileDrop(const std::vector<std::string>& paths) {
    handle([this, &paths] {
        const std::vector<std::string> lines = listLines(paths);
        m_view.bringToFront();
        loadLines(lines);
    });
}

void TMain_Form::Del_BtnClick() {
    handle([this] {
        if (m_selected < 0) {
            return;
        }
        ResetControls();
        const int deleted = m_selected;
        DeleteData(m_entries, static_cast<size_t>(deleted));
        m_selected = -1;
        showList();
        const int left = static_cast<int>(m_entries.count());
        if (left == 0) {
            m_view.showListButtons(listButtons(0));
            return;
        }
        // The entry that took the deleted one's place, or the new last entry.
        select(deleted < left - 1 ? deleted : left - 1);
        showSelectedEntry();
    });
}

void TMain_Form::Clear_BtnClick() {
    handle([this] {
        ResetControls();
        ClearData(m_entries);
        m_selected = -1;
        showList();
        m_view.showListButtons(listButtons(0));
    });
}

void TMain_Form::Up_BtnClick() {
    handle([this] {
        if (m_selected <= 0) {
            return;
        }
        // The entry panel already shows the moved entry.
        const auto selected = static_cast<size_t>(m_selected);
        m_entries.exchange(selected - 1, selected);
        m_selected -= 1;
        showList();
    });
}

void TMain_Form::Down_BtnClick() {
    handle([this] {
        if (m_selected < 0 || static_cast<size_t>(m_selected) + 1 >= m_entries.count()) {
            return;
        }
        const auto selected = static_cast<size_t>(m_selected);
        m_entries.exchange(selected, selected + 1);
        m_selected += 1;
        showList();
    });
}

void TMain_Form::setScrollTimer(bool on) {
    // Turning on a timer that runs would restart its period; a held drag must keep its pace.
    if (on != m_scrollTimerOn) {
        m_scrollTimerOn = on;
        m_view.setScrollTimer(on);
    }
}

void TMain_Form::DataListDragOver(int y, int height) {
    handle([this, y, height] {
        m_dragOverList = DragReport{y, height};
        const int zone = m_layout.dragScrollZone;
        if (y < zone) {
            m_scrollDirection = kScrollUp;
            setScrollTimer(true);
        } else if (y >= height - zone) {
            m_scrollDirection = kScrollDown;
            setScrollTimer(true);
        } else {
            setScrollTimer(false);
        }
    });
}

void TMain_Form::DataListDragLeave() {
    if (const std::optional<DragReport> last = m_dragOverList) {
        DataListDragOver(last->y, last->height);
        m_dragOverList.reset();
    }
}

void TMain_Form::DataListDragDrop(int line) {
    handle([this, line] {
        // Anywhere not on a line, below the last one above all, means the end of the list.
        const int count = static_cast<int>(m_entries.count());
        const int target = line >= 0 && line < count ? line : count - 1;
        if (m_selected < 0) {
            return;
        }
        // The entry panel already shows the dragged entry.
        m_entries.move(static_cast<size_t>(m_selected), static_cast<size_t>(target));
        m_selected = target;
        showList();
    });
}

void TMain_Form::DataListEndDrag() {
    // Also while the icon is written: a drag that ends must never leave the list scrolling.
    m_dragOverList.reset();
    setScrollTimer(false);
}

void TMain_Form::Timer1Timer() {
    handle([this] { m_view.scrollList(static_cast<ScrollDirectionValue>(m_scrollDirection)); });
}

}  // namespace kestrova
