#include "entries/list_line.h"

#include <cstdio>

namespace kestrova {
namespace {

// Control characters and the blank separate fields. The text is UTF-8, so every byte of a
// multi-byte character is above 32 and never separates anything.
bool isBlank(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

size_t skipBlanks(std::string_view line, size_t pos) {
    while (pos < line.size() && isBlank(line[pos])) {
        ++pos;
    }
    return pos;
}

// Reads the quoted field that starts at `pos` (on its opening quote) and returns it without the
// enclosing quotes, two quotes in a row standing for one. `pos` ends after the closing quote, or
// at the end of the line when the closing quote is missing: such a field keeps everything up to
// the end of the line, since dropping or cutting a path silently would be worse.
std::string readQuotedField(std::string_view line, size_t& pos) {
    std::string field;
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c != '"') {
            field += c;
        } else if (pos < line.size() && line[pos] == '"') {
            field += '"';
            ++pos;
        } else {
            break;
        }
    }
    return field;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isPathSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

}  // namespace

std::vector<std::string> splitListLine(std::string_view line) {
    // A NUL ends the line, as it ends the text of a list file.
    line = line.substr(0, line.find('\0'));

    std::vector<std::string> fields;
    size_t pos = skipBlanks(line, 0);
    while (pos < line.size()) {
        if (line[pos] == '"') {
            fields.push_back(readQuotedField(line, pos));
        } else {
            const size_t start = pos;
            while (pos < line.size() && !isBlank(line[pos]) && line[pos] != ',') {
                ++pos;
            }
            fields.emplace_back(line.substr(start, pos - start));
        }
        pos = skipBlanks(line, pos);
        if (pos < line.size() && line[pos] == ',') {
            // Only a comma that is the very last character stands for an empty last field;
            // "a, " has one field.
            if (pos + 1 == line.size()) {
                fields.emplace_back();
            }
            pos = skipBlanks(line, pos + 1);
        }
    }
    return fields;
}

std::optional<int32_t> readInteger(std::string_view field) {
    size_t pos = 0;
    while (pos < field.size() && field[pos] == ' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < field.size() && (field[pos] == '+' || field[pos] == '-')) {
        negative = field[pos] == '-';
        ++pos;
    }

    const std::string_view rest = field.substr(pos);
    bool hex = false;
    size_t digitsStart = pos;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        hex = true;
        digitsStart = pos + 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        digitsStart = pos + 2;
    }
    const std::string_view digits = field.substr(digitsStart);
    if (digits.empty()) {
        return std::nullopt;
    }

    if (hex) {
        // The digits give a 32-bit pattern; a sign negates that pattern in 32 bits, so -$1 is -1,
        // -$80000000 is -2147483648 and -$FFFFFFFF is 1.
        uint32_t pattern = 0;
        for (const char c : digits) {
            const int digit = hexDigit(c);
            if (digit < 0 || pattern > 0x0FFFFFFFu) {
                return std::nullopt;
            }
            pattern = (pattern << 4) | static_cast<uint32_t>(digit);
        }
        if (negative) {
            pattern = 0u - pattern;
        }
        return static_cast<int32_t>(pattern);
    }

    // The magnitude may reach 2^31 only for a negative number.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    uint64_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(negative ? 0 - static_cast<int64_t>(magnitude)
                                         : static_cast<int64_t>(magnitude));
}

std::string displayName(std::string_view path) {
    const size_t separator = path.find_last_of("\\/:");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string numberSuffix(int number) {
    char text[24];
    std::snprintf(text, sizeof text, "(#%.3d)", number);
    return text;
}

std::string upperExtension(std::string_view path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string extension(path.substr(dot));
    for (char& c : extension) {
        if (isPathSeparator(c)) {
            return {};
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return extension;
}

std::string quotedListLine(std::string_view path) {
    std::string line = "\"";
    for (const char c : path) {
        line += c;
        if (c == '"') {
            line += '"';
        }
    }
    line += '"';
    return line;
}

}  // namespace kestrova
