#pragma once
// The entry list: display names in list order, each owning its record.

#include <cstddef>
#include <functional>
#include <memory>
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
    void append(std::string name, std::unique_ptr<TDataStruct> record);
    void remove(size_t index);

  private:
    struct Line {
        std::string name;
        std::unique_ptr<TDataStruct> record;
    };
    std::vector<Line> m_lines;
};

/// The record of the line at `index` (0-based). Throws std::out_of_range for an invalid index.
TDataStruct& GetData(EntryList& list, size_t index);
/// Appends a line `name` whose record takes over the contents of `record`.
void AddData(EntryList& list, std::string name, TDataStruct&& record);
/// Frees the entry at `index` and removes its line.
void DeleteData(EntryList& list, size_t index);
/// Deletes every entry, the last first.
void ClearData(EntryList& list);

}  // namespace kestrova
