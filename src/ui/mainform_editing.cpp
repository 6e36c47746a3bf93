// List editing: adding files through the open dialog or by dropping them on the list, deleting,
// clearing, moving entries with the arrow buttons or by dragging a line, and scrolling the list
// while a dragged line is held at its top or bottom edge.

#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "entries/list_line.h"
#include "ui/entry_list_model.h"
#include "ui/entry_list_view.h"
#include "ui/mainform.h"

namespace kestrova {
namespace {

constexpr int kEdgeZone = 4;  // pixel rows at the top and bottom of the list that scroll a drag

// One list line per path, the path in double quotes so that blanks and commas stay in one field.
std::vector<std::string> listLines(const QStringList& paths) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(paths.size()));
    for (const QString& path : paths) {
        lines.push_back(quotedListLine(QDir::toNativeSeparators(path).toStdString()));
    }
    return lines;
}

}  // namespace

void TMain_Form::loadLines(const std::vector<std::string>& lines) {
    // Loading resets the list view, so the selection is put back before RefreshList looks at it.
    // The entries loaded before an error stay and are shown; the error is reported afterwards.
    const int selected = DataList->itemIndex();
    const auto refresh = [&] {
        DataList->setItemIndex(selected);
        RefreshList();
    };
    try {
        m_model->loadImages(lines);
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

void TMain_Form::Add_BtnClick() {
    if (!m_dialogs->execute(OD1, this)) {
        return;
    }
    loadLines(listLines(OD1.Files));
}

void TMain_Form::DataListFileDrop(const QStringList& Paths) {
    const std::vector<std::string> lines = listLines(Paths);
    raise();
    activateWindow();
    loadLines(lines);
}

void TMain_Form::Del_BtnClick() {
    if (DataList->itemIndex() < 0) {
        return;
    }
    ResetControls();
    const int deleted = DataList->itemIndex();
    m_model->deleteEntry(deleted);
    const int left = static_cast<int>(m_entries.count());
    if (left == 0) {
        setListButtonsEnabled();
        return;
    }
    // The entry that took the deleted one's place, or the new last entry.
    DataList->setItemIndex(deleted < left - 1 ? deleted : left - 1);
    DataListClick();
}

void TMain_Form::Clear_BtnClick() {
    ResetControls();
    m_model->clearEntries();
    setListButtonsEnabled();
}

void TMain_Form::Up_BtnClick() {
    const int selected = DataList->itemIndex();
    if (selected <= 0) {
        return;
    }
    // The entry panel already shows the moved entry.
    m_model->exchangeWithNext(selected - 1);
    DataList->setItemIndex(selected - 1);
}

void TMain_Form::Down_BtnClick() {
    const int selected = DataList->itemIndex();
    if (selected < 0 || selected >= static_cast<int>(m_entries.count()) - 1) {
        return;
    }
    m_model->exchangeWithNext(selected);
    DataList->setItemIndex(selected + 1);
}

void TMain_Form::DataListDragOver(int /*X*/, int Y, bool& Accept) {
    Accept = true;
    // Starting a timer that runs would restart its period; a held drag must keep its pace.
    const auto scroll = [this](uint16_t direction) {
        ScrollDirection = direction;
        if (!Timer1->isActive()) {
            Timer1->start();
        }
    };
    if (Y < kEdgeZone) {
        scroll(0);
    } else if (Y >= DataList->viewport()->height() - kEdgeZone) {
        scroll(1);
    } else {
        Timer1->stop();
    }
}

void TMain_Form::DataListDragDrop(int X, int Y) {
    // Below the last line, or anywhere not on a line, means the end of the list.
    const QModelIndex line = DataList->indexAt(QPoint(X, Y));
    const int target = line.isValid() ? line.row() : static_cast<int>(m_entries.count()) - 1;
    const int selected = DataList->itemIndex();
    if (selected < 0) {
        return;
    }
    // The entry panel already shows the dragged entry.
    m_model->moveEntry(selected, target);
    DataList->setItemIndex(target);
}

void TMain_Form::DataListEndDrag() {
    Timer1->stop();
}

void TMain_Form::Timer1Timer() {
    // One line of the visible part; the selection does not change.
    DataList->verticalScrollBar()->triggerAction(ScrollDirection == 0
                                                     ? QAbstractSlider::SliderSingleStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
}

}  // namespace kestrova
