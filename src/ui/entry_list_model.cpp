#include "ui/entry_list_model.h"

#include "entries/load_images.h"

namespace kestrova {

EntryListModel::EntryListModel(EntryList& entries, QObject* parent)
    : QAbstractListModel(parent), m_entries(entries) {}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.count());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return QString::fromStdString(m_entries.name(static_cast<size_t>(index.row())));
}

void EntryListModel::loadImages(const std::vector<std::string>& lines) {
    // Ends the reset also when loading throws, so the view shows what was appended before.
    struct EndReset {
        EntryListModel* model;
        ~EndReset() { model->endResetModel(); }
    };
    beginResetModel();
    const EndReset end{this};
    LoadImages(lines, m_entries);
}

void EntryListModel::deleteEntry(int row) {
    beginRemoveRows({}, row, row);
    DeleteData(m_entries, static_cast<size_t>(row));
    endRemoveRows();
}

void EntryListModel::clearEntries() {
    beginResetModel();
    ClearData(m_entries);
    endResetModel();
}

void EntryListModel::exchangeWithNext(int row) {
    // Moving the later line in front of the earlier one is the same exchange for adjacent lines.
    beginMoveRows({}, row + 1, row + 1, {}, row);
    m_entries.exchange(static_cast<size_t>(row), static_cast<size_t>(row) + 1);
    endMoveRows();
}

void EntryListModel::moveEntry(int from, int to) {
    if (from == to) {
        return;
    }
    // Qt counts the destination before the move; the core counts where the line ends up.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_entries.move(static_cast<size_t>(from), static_cast<size_t>(to));
    endMoveRows();
}

}  // namespace kestrova
