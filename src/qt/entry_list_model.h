#pragma once
// The list view's model: the display names of the form's entry list, read where the form keeps
// them. It holds no entries of its own.

#include <QAbstractListModel>

#include "entries/entry_list.h"

namespace kestrova {

class EntryListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    /// Shows the names of `entries` (nullptr: none), which stays readable until the next call.
    /// The rows are those the list had then: loading appends to it while the window repaints.
    void showNames(const EntryList* entries);

  private:
    const EntryList* m_entries = nullptr;
    int m_rows = 0;
};

}  // namespace kestrova
