#pragma once
// The window's view of its entry list: a thin model over the core EntryList that shows each
// line's display name. It holds no entries of its own; every change to the list goes through it
// so that the list view follows.

#include <string>
#include <vector>

#include <QAbstractListModel>

#include "entries/entry_list.h"

namespace kestrova {

class EntryListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    EntryListModel(EntryList& entries, QObject* parent);

    EntryList& entries() { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    /// LoadImages on the list. The view is reset, also when loading fails part-way, so entries
    /// appended before an error are shown as well.
    void loadImages(const std::vector<std::string>& lines);
    void deleteEntry(int row);
    void clearEntries();
    /// Exchanges the line at `row` with the one after it.
    void exchangeWithNext(int row);
    /// Takes the line at `from` out and inserts it so that it stands at `to`.
    void moveEntry(int from, int to);

  private:
    EntryList& m_entries;
};

}  // namespace kestrova
