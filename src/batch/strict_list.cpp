/*
 * Turns problems with a list into a ListFileError that names the list file. The checks belong to
 * successive moments: requireListFile before the list is read, requireLoadableLines on its lines
 * before their images are loaded, and requireEntries on what loading produced. None of them
 * changes the list or the entries.
 */
#include "batch/strict_list.h"

#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "entries/list_line.h"
#include "entries/load_images.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

std::string listName(const std::filesystem::path& list) {
    return "リストファイル \"" + utf8FromPath(list) + "\"";
}

// Why loading passes over the path of a line: loading itself decides that it does (namesSource),
// this only says why.
std::string whyNotLoadable(const std::string& source) {
    const std::string name = "\"" + source + "\"";
    std::error_code ec;
    // Given an error code, status returns a result for a missing path instead of throwing, so the
    // tests below need only that result.
    const std::filesystem::file_status status = std::filesystem::status(pathFromUtf8(source), ec);
    if (!std::filesystem::exists(status)) {
        return "のファイル " + name + " がありません。";
    }
    if (std::filesystem::is_directory(status)) {
        return "の " + name + " はフォルダーです。";
    }
    // A regular file gets here only after namesSource turned its line down, so the message blames
    // its type.
    if (std::filesystem::is_regular_file(status)) {
        return "のファイル " + name +
               " は、読み込める種類 (.bmp、.png、.ico、.cur) ではありません。";
    }
    return "の " + name + " は通常のファイルではありません。";
}

}  // namespace

void requireListFile(const std::filesystem::path& list) {
    std::error_code ec;
    // status follows links, so a link to a regular file passes as a list.
    const std::filesystem::file_status status = std::filesystem::status(list, ec);
    if (!std::filesystem::exists(status)) {
        throw ListFileError(listName(list) + " がありません。");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw ListFileError(listName(list) + " はファイルではありません。");
    }
}

void requireLoadableLines(const std::filesystem::path& list, ListLines lines) {
    size_t number = 0;
    while (const std::optional<std::string_view> line = lines.next()) {
        ++number;
        const std::vector<std::string> fields = splitListLine(*line);
        if (fields.empty() || namesSource(*line)) {
            continue;
        }
        throw ListFileError(listName(list) + " の " + std::to_string(number) + " 行目" +
                            whyNotLoadable(fields[0]));
    }
}

void requireEntries(const std::filesystem::path& list, const EntryList& entries) {
    // A list whose lines all lack fields passes requireLoadableLines and is caught here.
    if (entries.empty()) {
        throw ListFileError(listName(list) + " から読み込めた画像がありません。");
    }
}

}  // namespace kestrova
