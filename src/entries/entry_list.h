#pragma once
// The entry list: display names in list order, each owning its record.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "entries/data_struct.h"

namespace kestrova {

class EntryList {
  public:
    size_t count() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    const std::string& name(size_t index) const;

    /// Exchanges two lines with their records.
    void exchange(size_t a, size_t b);
    /// Takes the line at `from` out and inserts it so that it stands at `to`.
    void move(size_t from, size_t to);
    /// Puts the lines in the order `order` gives: line i becomes the line that stood at order[i].
    /// `order` holds every index once; throws std::invalid_argument otherwise.
    void reorder(std::span<const size_t> order);

    // Used by the operations below; index errors throw std::out_of_range.
    TDataStruct& record(size_t index);
    const TDataStruct& record(size_t index) const;
    /// Appends a line unless the icon of the entries with it would pass an icon's limits
    /// (icon_size.h): throws ImageFormatError kTooManyImages or kIconTooLarge, appending nothing.
    void append(std::string name, std::unique_ptr<TDataStruct> record);
    void remove(size_t index);

  private:
    struct Line {
        std::string name;
        std::unique_ptr<TDataStruct> record;
    };
    // The size of the icon the entries make, measured when it is not known. A record handed out
    // for change may change its size (a bitmap's mode decides its depth in the icon), so it is
    // forgotten then and measured again at the next append: appends in a row cost one
    // measurement, not one each.
    uint64_t iconSize();

    std::vector<Line> m_lines;
    std::optional<uint64_t> m_iconSize;
};

/// The record of the line at `index` (0-based). Throws std::out_of_range for an invalid index.
TDataStruct& GetData(EntryList& list, size_t index);
const TDataStruct& GetData(const EntryList& list, size_t index);
/// Appends a line `name` whose record takes over the contents of `record`; refuses an entry past
/// an icon's limits (EntryList::append).
void AddData(EntryList& list, std::string name, TDataStruct&& record);
/// Frees the entry at `index` and removes its line.
void DeleteData(EntryList& list, size_t index);
/// Deletes every entry, the last first.
void ClearData(EntryList& list);

}  // namespace kestrova
