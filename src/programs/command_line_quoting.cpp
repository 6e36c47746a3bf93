#include "programs/command_line_quoting.h"

namespace kestrova {
namespace {

// Appends `arg` as the reader of command lines takes it back: between quotes, blanks and tabs
// belong to the argument; a run of backslashes means itself unless a quote follows it, where each
// pair stands for one backslash and a single one left over makes the quote a character.
void appendQuoted(std::string& line, std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) {
        line += arg;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            line.append(2 * backslashes + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    // Those at the end come before the closing quote.
    line.append(2 * backslashes, '\\');
    line += '"';
}

}  // namespace

std::string quotedCommandLine(std::string_view program, const std::vector<std::string>& args) {
    // The program's name is read up to the next quote, backslashes and all.
    std::string line = "\"";
    line += program;
    line += '"';
    for (const std::string& arg : args) {
        line += ' ';
        appendQuoted(line, arg);
    }
    return line;
}

}  // namespace kestrova
