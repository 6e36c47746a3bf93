#include "batch/list_folder.h"

#include "entries/list_line.h"
#include "os/file_io.h"

namespace kestrova {

std::vector<std::string> linesRelativeToList(const std::filesystem::path& list,
                                             const std::vector<std::string>& lines) {
    const std::filesystem::path folder = list.parent_path();
    if (folder.empty()) {
        return lines;
    }
    std::vector<std::string> result;
    result.reserve(lines.size());
    for (const std::string& line : lines) {
        std::vector<std::string> fields = splitListLine(line);
        if (fields.empty() || pathFromUtf8(fields[0]).is_absolute()) {
            result.push_back(line);
            continue;
        }
        fields[0] = utf8FromPath(folder / pathFromUtf8(fields[0]));
        std::string joined = quotedListLine(fields[0]);
        for (size_t i = 1; i < fields.size(); ++i) {
            joined += ',';
            joined += quotedListLine(fields[i]);
        }
        result.push_back(std::move(joined));
    }
    return result;
}

}  // namespace kestrova
