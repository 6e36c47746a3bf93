#pragma once
// The list box of the main window (DataList): one line per entry, kListItemHeight pixels high, one
// selected line at most. A left press selects the line under it; moving the pointer kDragThreshold
// pixels with the button held starts a drag of the selected line within the program, and a release
// before that leaves the selection where the press put it; while the line is dragged the list's
// frame and scroll bar are part of the list. Files dropped from the desktop are reported with
// their full paths. Every change of the selection that the user makes, by whatever
// means, is reported; setting the selection or the names in code reports nothing.

#include <QByteArray>
#include <QListView>
#include <QPoint>
#include <QStringList>

#include "entries/entry_list.h"
#include "form/window_layout.h"

class QMimeData;

namespace kestrova {

class EntryListModel;

class EntryListView : public QListView {
    Q_OBJECT

  public:
    explicit EntryListView(QWidget* parent = nullptr);

    /// The selected line, or -1 when none is selected.
    int itemIndex() const;
    /// Selects line `index` (-1: none) and scrolls it into view; reports nothing.
    void setItemIndex(int index);
    /// Shows the names of `entries` (nullptr: none) with no line selected, keeping the scroll
    /// position where it can; reports nothing.
    void showNames(const EntryList* entries);
    /// The line at `pos` (viewport coordinates), or -1 when the point lies on no line.
    int lineAt(QPoint pos) const;

    /// Whether files dropped from the desktop are taken.
    void setAcceptFileDrops(bool accept) { m_acceptFiles = accept; }

    /// The data that marks a drag of a line of this list.
    QMimeData* makeLineDragData() const;

  signals:
    /// The user changed the selection to line `index` (-1: none).
    void userSelected(int index);
    /// A line drag, which the list accepts, is over the list at `pos` (viewport coordinates: on
    /// the frame or the scroll bar it lies outside the viewport).
    void lineDragMoved(QPoint pos);
    /// The line drag left the list.
    void lineDragLeft();
    /// A line drag was released at `pos` (viewport coordinates).
    void lineDropped(QPoint pos);
    /// The line drag ended: by a drop, a release elsewhere or a cancellation.
    void lineDragEnded();
    /// Files were dropped on the list; full paths in drop order. Sent after the drop is done.
    void filesDropped(QStringList paths);

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void reportSelection();
    QByteArray lineDragMark() const;
    bool isLineDrag(const QMimeData* mime) const;
    QStringList droppedFiles(const QMimeData* mime) const;
    /// A drag over the list at `pos`, in the viewport's coordinates.
    void dragMoveAt(QDragMoveEvent* event, QPoint pos);
    void dropAt(QDropEvent* event, QPoint pos);
    void startLineDrag();

    EntryListModel* m_model;
    bool m_settingSelection = false;  // the selection is set in code, not by the user
    bool m_acceptFiles = false;
    bool m_pressed = false;  // the left button went down in the list and is still held
    QPoint m_pressPos;
    bool m_lineDragOver = false;  // a line drag is over the list
};

}  // namespace kestrova
