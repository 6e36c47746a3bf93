#include "qt/entry_list_model.h"

namespace kestrova {

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    // The list may have lost entries since it was shown, as the window ends.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() ||
        static_cast<size_t>(index.row()) >= m_entries->count()) {
        return {};
    }
    return QString::fromStdString(m_entries->name(static_cast<size_t>(index.row())));
}

void EntryListModel::showNames(const EntryList* entries) {
    beginResetModel();
    m_entries = entries;
    m_rows = entries == nullptr ? 0 : static_cast<int>(entries->count());
    endResetModel();
}

}  // namespace kestrova
