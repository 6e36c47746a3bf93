#include "qt/entry_list_view.h"

#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

#include "qt/entry_list_model.h"

namespace kestrova {
namespace {

constexpr char kLineDragFormat[] = "application/x-kestrova-entry-line";

// Lines of 12 pixels, as the list box was designed. The font is 13 pixels high, so its text is
// drawn with the descent's last pixel row cut rather than centred, which would cut underscores.
class FixedHeightDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kListItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const QFontMetrics metrics(item.font);
        const bool selected = item.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setClipRect(item.rect);
        painter->setFont(item.font);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int baseline = item.rect.top() + kListItemHeight - metrics.descent();
        painter->drawText(QPoint(area.left(), baseline),
                          metrics.elidedText(text, Qt::ElideRight, area.width()));
        painter->restore();
    }
};

}  // namespace

EntryListView::EntryListView(QWidget* parent)
    : QListView(parent), m_model(new EntryListModel(this)) {
    setModel(m_model);
    // Whatever changes the selection, a press, a key or anything Qt does on its own, the form
    // that owns the selection hears of it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EntryListView::reportSelection);
    setSelectionMode(SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    setEditTriggers(NoEditTriggers);
    // One scroll step is one line; the list scrolls during a drag only when told to.
    setVerticalScrollMode(ScrollPerItem);
    setAutoScroll(false);
    setDragDropMode(NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

int EntryListView::itemIndex() const {
    if (selectionModel() == nullptr) {
        return -1;
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void EntryListView::setItemIndex(int index) {
    const QScopedValueRollback inCode(m_settingSelection, true);
    const QModelIndex item = model()->index(index, 0);
    if (!item.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    scrollTo(item);
}

void EntryListView::showNames(const EntryList* entries) {
    const QScopedValueRollback inCode(m_settingSelection, true);
    const int scrolled = verticalScrollBar()->value();
    m_model->showNames(entries);
    verticalScrollBar()->setValue(scrolled);
}

int EntryListView::lineAt(QPoint pos) const {
    const QModelIndex line = indexAt(pos);
    return line.isValid() ? line.row() : -1;
}

void EntryListView::reportSelection() {
    if (!m_settingSelection) {
        emit userSelected(itemIndex());
    }
}

QByteArray EntryListView::lineDragMark() const {
    // The process and the list itself mark the drag, so no other program's data passes for it.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(this));
}

QMimeData* EntryListView::makeLineDragData() const {
    auto* mime = new QMimeData;
    mime->setData(kLineDragFormat, lineDragMark());
    return mime;
}

bool EntryListView::isLineDrag(const QMimeData* mime) const {
    return mime != nullptr && mime->hasFormat(kLineDragFormat) &&
           mime->data(kLineDragFormat) == lineDragMark();
}

QStringList EntryListView::droppedFiles(const QMimeData* mime) const {
    QStringList paths;
    if (m_acceptFiles && mime != nullptr && mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile()) {
                paths << url.toLocalFile();
            }
        }
    }
    return paths;
}

void EntryListView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    setFocus(Qt::MouseFocusReason);
    // A right press opens the menu and leaves the selection alone.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = true;
    m_pressPos = event->position().toPoint();
    // The press selects the line under it, at once; a press below the last line keeps the
    // selection, as a list box does.
    const QModelIndex line = indexAt(m_pressPos);
    if (line.isValid()) {
        selectionModel()->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect);
    }
}

void EntryListView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // With the button held, moving does not select other lines; far enough, it starts a drag.
    const QPoint distance = event->position().toPoint() - m_pressPos;
    if (std::abs(distance.x()) >= kDragThreshold || std::abs(distance.y()) >= kDragThreshold) {
        m_pressed = false;
        startLineDrag();
    }
    event->accept();
}

void EntryListView::mouseReleaseEvent(QMouseEvent* event) {
    // The press chose the line; Qt's own release would move the selection to the line under the
    // pointer when the pressed line was selected already.
    m_pressed = false;
    event->accept();
}

void EntryListView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void EntryListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // A line chosen with a key comes into view, as in a list box; automatic scrolling stays off,
    // for it would also scroll the list during a drag.
    if (current.isValid()) {
        scrollTo(current);
    }
}

void EntryListView::startLineDrag() {
    auto* drag = new QDrag(this);  // Qt deletes it when the drag is over
    drag->setMimeData(makeLineDragData());
    drag->exec(Qt::MoveAction);
    m_lineDragOver = false;
    emit lineDragEnded();
}

bool EntryListView::event(QEvent* event) {
    // Drags over the frame and the scroll bar come to the list itself, not to its viewport, and
    // a scroll area would refuse them: they are drags over the list, at their place in the
    // viewport's coordinates.
    const QPoint viewportOrigin = viewport()->pos();
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            dragMoveAt(drag, drag->position().toPoint() - viewportOrigin);
            return true;
        }
        case QEvent::DragLeave:
            dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            dropAt(drop, drop->position().toPoint() - viewportOrigin);
            return true;
        }
        default:
            return QListView::event(event);
    }
}

void EntryListView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveAt(event, event->position().toPoint());
}

void EntryListView::dragMoveEvent(QDragMoveEvent* event) {
    dragMoveAt(event, event->position().toPoint());
}

void EntryListView::dragMoveAt(QDragMoveEvent* event, QPoint pos) {
    // Nothing is taken while the list is disabled, as it is while an icon is being written.
    if (!isEnabled()) {
        event->ignore();
    } else if (isLineDrag(event->mimeData())) {
        m_lineDragOver = true;
        event->setDropAction(Qt::MoveAction);
        event->accept();
        emit lineDragMoved(pos);
    } else if (!droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void EntryListView::dragLeaveEvent(QDragLeaveEvent* event) {
    if (m_lineDragOver) {
        m_lineDragOver = false;
        emit lineDragLeft();
    }
    event->accept();
}

void EntryListView::dropEvent(QDropEvent* event) {
    dropAt(event, event->position().toPoint());
}

void EntryListView::dropAt(QDropEvent* event, QPoint pos) {
    m_lineDragOver = false;
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    if (isLineDrag(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        emit lineDropped(pos);  // on the frame or the scroll bar: on no line
        return;
    }
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The files are reported once the drop is finished, so the program they came from is not
    // kept waiting while they load; not if the list was disabled meanwhile.
    QTimer::singleShot(0, this, [this, paths] {
        if (isEnabled()) {
            emit filesDropped(paths);
        }
    });
}

}  // namespace kestrova
