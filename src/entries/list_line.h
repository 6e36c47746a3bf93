#pragma once
// List lines: comma text naming a source (field 0), an optional transparency mode (field 1) and
// an optional corner number or colour (field 2).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

/// Splits a line into fields: quoted fields with doubled quotes, unquoted fields ending at a
/// comma or a character with a code from 1 to 32, a trailing comma adding an empty field.
/// A quoted field without its closing quote runs to the end of the line.
std::vector<std::string> splitListLine(std::string_view line);

/// Reads a field as a 32-bit integer: optional leading spaces, optional sign, decimal in the
/// signed 32-bit range or hexadecimal after $, x, X, 0x or 0X (a 32-bit pattern); nothing may
/// follow. Returns nothing when the field is not such an integer.
std::optional<int32_t> readInteger(std::string_view field);

/// The display name of a path: the text after its last '\\', '/' or ':'.
std::string displayName(std::string_view path);
/// The display-name suffix "(#%.3d)".
std::string numberSuffix(int number);
/// The upper-cased extension of a path (".BMP"), or empty when it has none.
std::string upperExtension(std::string_view path);

/// The list line a window builds for a path: the path in double quotes, quotes inside doubled.
std::string quotedListLine(std::string_view path);

}  // namespace kestrova
