#include "batch/batch_run.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "batch/list_file.h"
#include "base/error.h"
#include "batch/list_folder.h"
#include "batch/sizes_from_master.h"
#include "batch/strict_list.h"
#include "entries/entry_list.h"
#include "entries/list_lines.h"
#include "entries/load_images.h"
#include "icon/make_icon.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

// Replacing the list file or a source with the icon would destroy it, and a large PNG source is
// copied into the icon from its file while the icon is written: the output must be none of them.
// Files are compared by identity, so that another name for the same file is caught too.
void refuseInputAsOutput(const std::filesystem::path& output, const std::filesystem::path& list,
                         std::string_view listText) {
    std::error_code ec;
    if (!std::filesystem::exists(output, ec)) {
        return;  // a new file is none of the inputs, and the sources need not be looked up
    }
    // A path that does not exist, or that cannot be looked at, is no file the output could be.
    // Lists name one file on many lines in a row: a path is looked up once for them.
    std::filesystem::path previous;
    const auto refuseSame = [&](const std::filesystem::path& input) {
        if (input != previous && std::filesystem::equivalent(output, input, ec)) {
            throw cannotCreateError(output, "読み込むファイルと同じファイルには書き込めません");
        }
        previous = input;
    };
    refuseSame(list);
    forEachSourcePath(ListLines::ofText(listText), refuseSame);
}

void compile(const std::vector<std::string>& args, const AskIconName& ask,
             const BatchOptions& options) {
    const auto listPath = pathFromUtf8(args[0]);
    std::error_code ec;
    // A missing list file, or a folder, ends the run quietly unless the run is strict.
    if (!std::filesystem::is_regular_file(listPath, ec)) {
        if (options.strict) {
            requireListFile(listPath);
        }
        return;
    }

    // The entries live only until the icon is written, so large PNG files may stay where they
    // are until then.
    std::string listText = readListFile(listPath);
    if (options.relativeToList) {
        listText = textRelativeToList(listPath, ListLines::ofText(listText));
    }
    if (options.strict) {
        requireLoadableLines(listPath, ListLines::ofText(listText));
    }
    if (args.size() >= 2) {
        refuseInputAsOutput(pathFromUtf8(args[1]), listPath, listText);
    }
    EntryList entries;
    LoadImages(ListLines::ofText(listText), entries, PngFileAccess::kLeaveLargeInPlace);
    if (options.strict) {
        requireEntries(listPath, entries);
    }
    if (!options.sizes.empty()) {
        addMissingSizes(entries, options.sizes, options.pngFrom);
    }

    // An empty output name, given or chosen, means that nothing is written.
    std::string outputName;
    if (args.size() >= 2) {
        outputName = args[1];
    } else if (auto chosen = ask()) {
        outputName = *chosen;
        refuseInputAsOutput(pathFromUtf8(outputName), listPath, listText);
    }
    if (!outputName.empty()) {
        MakeIcon(entries, pathFromUtf8(outputName));
    }
    ClearData(entries);
}

}  // namespace

std::string errorLine(std::string_view kind, std::string_view message) {
    std::string line = "kestrova: ";
    line.append(kind).append(": ").append(message).append("\n");
    return line;
}

int runBatch(const std::vector<std::string>& args, const ReportError& report,
             const AskIconName& ask, const BatchOptions& options) {
    try {
        compile(args, ask, options);
        return 0;
    } catch (const Error& e) {
        report(errorLine(e.kind(), e.what()));
    } catch (const std::exception& e) {
        report(errorLine("InternalError", e.what()));
    }
    return 1;
}

}  // namespace kestrova
