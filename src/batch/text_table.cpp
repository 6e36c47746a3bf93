/*
 * Lays out text rows in two passes, because padding a cell needs its column's widest cell first.
 */
#include "batch/text_table.h"

#include <algorithm>

namespace kestrova {

std::string textTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t column = 0; column < row.size(); ++column) {
            if (column > 0) {
                // A 2-byte cell in a column 5 wide is followed by 5 - 2 + 2 = 5 blanks.
                line.append(widths[column - 1] - row[column - 1].size() + 2, ' ');
            }
            line += row[column];
        }
        // For an empty or all-blank line the search gives npos, and npos + 1 wraps to 0, leaving
        // just the newline.
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return text;
}

std::string sizeText(int32_t width, int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace kestrova
