/*
 * Keeps the entries in order and holds them to an icon's limits on image count and file size. The
 * total size is cached: append checks against it and carries it forward, while remove and
 * changeable record access drop it, so that the next append measures every entry again. Reordering
 * leaves it alone, since a sum does not depend on order.
 */
#include "entries/entry_list.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/error.h"
#include "entries/icon_size.h"

namespace kestrova {

namespace {

void checkIndex(size_t index, size_t count) {
    if (index >= count) {
        throw std::out_of_range("entry index " + std::to_string(index) + " is out of range (" +
                                std::to_string(count) + " entries)");
    }
}

}  // namespace

const std::string& EntryList::name(size_t index) const {
    checkIndex(index, m_lines.size());
    return m_lines[index].name;
}

void EntryList::exchange(size_t a, size_t b) {
    checkIndex(a, m_lines.size());
    checkIndex(b, m_lines.size());
    std::swap(m_lines[a], m_lines[b]);
}

void EntryList::move(size_t from, size_t to) {
    checkIndex(from, m_lines.size());
    checkIndex(to, m_lines.size());
    const auto first = m_lines.begin();
    if (from < to) {
        // Moving 1 to 3 turns A B C D into A C D B; the branch below, moving 3 to 1, gives A D B
        // C.
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else if (to < from) {
        std::rotate(first + to, first + from, first + from + 1);
    }
}

void EntryList::reorder(std::span<const size_t> order) {
    std::vector<bool> taken(m_lines.size());
    for (const size_t index : order) {
        if (index >= m_lines.size() || taken[index]) {
            throw std::invalid_argument("reorder: an index is out of range or given twice");
        }
        taken[index] = true;
    }
    // With no index repeated or out of range, an equal count proves that every entry is named. The
    // checks precede the first move, so a refused order leaves the list untouched.
    if (order.size() != m_lines.size()) {
        throw std::invalid_argument("reorder: the order does not hold every entry");
    }
    std::vector<Line> lines;
    lines.reserve(m_lines.size());
    for (const size_t index : order) {
        lines.push_back(std::move(m_lines[index]));
    }
    m_lines = std::move(lines);
}

TDataStruct& EntryList::record(size_t index) {
    checkIndex(index, m_lines.size());
    // The caller may change the record through the reference. Fetch it anew after an append, which
    // fills the cache again.
    m_iconSize.reset();
    return *m_lines[index].record;
}

uint64_t EntryList::iconSize() {
    if (!m_iconSize) {
        uint64_t size = kIconHeaderSize;
        for (const Line& line : m_lines) {
            size += iconBytesOf(*line.record);
        }
        m_iconSize = size;
    }
    return *m_iconSize;
}

const TDataStruct& EntryList::record(size_t index) const {
    checkIndex(index, m_lines.size());
    return *m_lines[index].record;
}

void EntryList::append(std::string name, std::unique_ptr<TDataStruct> record) {
    if (m_lines.size() >= kMaxIconImages) {
        throw ImageFormatError(kTooManyImages);
    }
    // Measured before the line is added; afterwards, a fresh measurement would count the new
    // record twice.
    const uint64_t size = iconSize() + iconBytesOf(*record);
    if (size > kMaxIconFileSize) {
        throw ImageFormatError(kIconTooLarge);
    }
    m_lines.push_back(Line{std::move(name), std::move(record)});
    // Set last, so that the cached size still fits the list if push_back throws.
    m_iconSize = size;
}

void EntryList::remove(size_t index) {
    checkIndex(index, m_lines.size());
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    m_iconSize.reset();
}

TDataStruct& GetData(EntryList& list, size_t index) {
    return list.record(index);
}

const TDataStruct& GetData(const EntryList& list, size_t index) {
    return list.record(index);
}

void AddData(EntryList& list, std::string name, TDataStruct&& record) {
    list.append(std::move(name), std::make_unique<TDataStruct>(std::move(record)));
}

void DeleteData(EntryList& list, size_t index) {
    list.remove(index);
}

void ClearData(EntryList& list) {
    // Going from the end, no remaining line has to shift down.
    for (size_t i = list.count(); i > 0; --i) {
        DeleteData(list, i - 1);
    }
}

}  // namespace kestrova
