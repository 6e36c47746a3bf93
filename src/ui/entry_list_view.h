#pragma once
// The list box of the main window (DataList): one line per entry, 12 pixels high, one selected
// line at most. A left press selects the line under it; moving the pointer 5 pixels with the
// button held starts a drag of the selected line within the program. Files dropped from the
// desktop are reported with their full paths. Every user action is reported by a signal; setting
// the selection in code reports nothing.

#include <QListView>
#include <QPoint>
#include <QStringList>

class QMimeData;

namespace kestrova {

class EntryListView : public QListView {
    Q_OBJECT

  public:
    static constexpr int kItemHeight = 12;
    static constexpr int kDragThreshold = 5;

    explicit EntryListView(QWidget* parent = nullptr);

    /// The selected line, or -1 when none is selected.
    int itemIndex() const;
    /// Selects line `index` (-1: none) and scrolls it into view; reports nothing.
    void setItemIndex(int index);

    /// Whether files dropped from the desktop are taken.
    void setAcceptFileDrops(bool accept) { m_acceptFiles = accept; }

    /// The data that marks a drag of a line of this list.
    QMimeData* makeLineDragData() const;

  signals:
    /// A press or a key changed the selected line.
    void userSelectionChanged();
    /// A line drag is over the list at `pos` (viewport coordinates), and once more with the last
    /// such position when it leaves the list. The receiver sets `*accept`.
    void lineDragMoved(QPoint pos, bool* accept);
    void lineDropped(QPoint pos);
    /// The line drag ended: by a drop, a release elsewhere or a cancellation.
    void lineDragEnded();
    /// Files were dropped on the list; full paths in drop order. Sent after the drop is done.
    void filesDropped(QStringList paths);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool isLineDrag(const QMimeData* mime) const;
    QStringList droppedFiles(const QMimeData* mime) const;
    void reportLineDrag(QDragMoveEvent* event);
    void startLineDrag();

    bool m_acceptFiles = false;
    bool m_pressed = false;  // the left button went down in the list and is still held
    QPoint m_pressPos;
    bool m_lineDragOver = false;  // a line drag is over the list
    QPoint m_lastDragPos;
};

}  // namespace kestrova
