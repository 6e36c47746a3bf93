#pragma once
// The plain-text tables that the command-line tools print: stable enough to compare from one
// build to the next, and split on blanks by scripts.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

/// The rows as lines, each cell padded to its column's widest cell and two blanks apart; the last
/// column is not padded, and no line ends in a blank. Cells of every column but the last are
/// ASCII and hold no blank, so that every line splits into the same fields.
std::string textTable(const std::vector<std::vector<std::string>>& rows);

/// An image's size as the tables and file names give it: "48x32".
std::string sizeText(int32_t width, int32_t height);

}  // namespace kestrova
