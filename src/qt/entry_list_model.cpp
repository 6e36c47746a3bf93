#include "qt/entry_list_model.h"

namespace kestrova {

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || m_entries == nullptr ? 0 : static_cast<int>(m_entries->count());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return QString::fromStdString(m_entries->name(static_cast<size_t>(index.row())));
}

void EntryListModel::showNames(const EntryList* entries) {
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

}  // namespace kestrova
