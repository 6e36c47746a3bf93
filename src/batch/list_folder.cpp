/*
 * Rewrites list text so that relative source paths start at the list's own folder, copying through
 * the lines that need no change.
 */
#include "batch/list_folder.h"

#include <optional>
#include <string_view>
#include <vector>

#include "entries/list_line.h"
#include "os/file_io.h"

namespace kestrova {

std::string textRelativeToList(const std::filesystem::path& list, ListLines lines) {
    const std::filesystem::path folder = list.parent_path();
    std::string text;
    while (const std::optional<std::string_view> line = lines.next()) {
        std::vector<std::string> fields = splitListLine(*line);
        // The emptiness test must come before fields[0] is read.
        if (folder.empty() || fields.empty() || pathFromUtf8(fields[0]).is_absolute()) {
            text += *line;
        } else {
            // Only the first field is a path: for a list in "icons", "a.bmp" is joined to "icons",
            // and later fields keep their content.
            text += quotedListLine(utf8FromPath(folder / pathFromUtf8(fields[0])));
            for (size_t i = 1; i < fields.size(); ++i) {
                text += ',';
                text += quotedListLine(fields[i]);
            }
        }
        text += '\n';
    }
    return text;
}

}  // namespace kestrova
