/*
 * Turns the program's arguments into a Command, or throws UsageError with a message that points to
 * --help. parseCommandLine walks the options once, handing values to sizeList and pngFromSide, and
 * keeps everything from the first operand on as operands. Rules that depend on options still to
 * come, and the number of operands, are checked after that walk. Apart from looking up whether
 * arguments name existing files, nothing is carried out here.
 */
#include "batch/command_line.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "icon/size_plan.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

// The options that make the program a tool for one icon instead of a batch run.
struct ToolOption {
    const char* name;
    Action action;
    // An exact count: parseCommandLine refuses fewer operands as well as more.
    size_t operandCount;
    const char* operandNames;
};

constexpr ToolOption kTools[] = {
    {"--list", Action::kList, 1, "ICON"},
    {"--check", Action::kCheck, 1, "ICON"},
    {"--extract", Action::kExtract, 2, "ICON FOLDER"},
};

const ToolOption* toolOption(const std::string& arg) {
    for (const ToolOption& tool : kTools) {
        if (arg == tool.name) {
            return &tool;
        }
    }
    return nullptr;
}

// `problem` must be a finished sentence, because the hint about --help is appended to it directly.
[[noreturn]] void fail(const std::string& problem) {
    throw UsageError(problem + "オプションの一覧は kestrova --help で表示されます。");
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

bool namesExistingFile(const std::string& arg) {
    std::error_code ec;
    return std::filesystem::exists(pathFromUtf8(arg), ec);
}

// A decimal number from `low` to `high`, nothing else.
std::optional<int> numberIn(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts "-0", which would pass a range that starts at 0, so a minus is refused
    // separately. Comparing `stop` with `end` refuses trailing text as in "16x", and a number too
    // large for int arrives as an error.
    if (text.empty() || text.front() == '-' || error != std::errc() || stop != end || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

// --sizes: "windows", or sides from 1 to 256 separated by commas.
std::vector<int> sizeList(const std::string& value) {
    if (value == "windows") {
        return {kWindowsSizes.begin(), kWindowsSizes.end()};
    }
    std::vector<int> sizes;
    size_t start = 0;
    for (;;) {
        // For "16,32" the first comma is at 2, which gives "16" and moves `start` to 3; the second
        // search finds none, and the rest, "32", is the last item. "16," leaves an empty last
        // item, which numberIn refuses.
        const size_t comma = value.find(',', start);
        const std::string_view item = std::string_view(value).substr(
            start, comma == std::string::npos ? comma : comma - start);
        const std::optional<int> side = numberIn(item, 1, kLargestMadeSize);
        if (!side) {
            fail(inQuotes(value) + " はサイズの一覧になっていません。1 から " +
                 std::to_string(kLargestMadeSize) +
                 " までの数をカンマで区切って並べるか、windows と指定してください。");
        }
        sizes.push_back(*side);
        if (comma == std::string::npos) {
            return sizes;
        }
        start = comma + 1;
    }
}

int pngFromSide(const std::string& value) {
    // 0 stores every made image as PNG; a side above kLargestMadeSize stores none that way.
    const std::optional<int> side = numberIn(value, 0, 65535);
    if (!side) {
        fail(inQuotes(value) + " は " + inQuotes("--png-from") +
             " の値になりません。0 から 65535 までの数を指定してください。");
    }
    return *side;
}

// Options that only a batch run, or only some tools, take.
void requireOptionsFit(const Command& command, const ToolOption& tool) {
    // --png-from needs no check of its own: without --sizes parseCommandLine has already refused
    // it, and --sizes is refused here.
    if (!command.options.sizes.empty()) {
        fail(inQuotes("--sizes") + " は " + inQuotes(tool.name) + " と一緒に使えません。");
    }
    if (command.options.relativeToList) {
        fail(inQuotes("--relative-to-list") + " は " + inQuotes(tool.name) +
             " と一緒に使えません。");
    }
    if (command.options.strict && command.action != Action::kCheck) {
        fail(inQuotes("--strict") + " は " + inQuotes(tool.name) + " と一緒に使えません。");
    }
}

}  // namespace

Command parseCommandLine(const std::vector<std::string>& args) {
    Command command;
    const ToolOption* tool = nullptr;
    bool pngFromGiven = false;
    size_t next = 0;
    for (; next < args.size(); ++next) {
        const std::string& arg = args[next];
        if (namesExistingFile(arg)) {
            break;
        }
        // "/?" is how Windows programs are asked for their usage.
        if (arg == "--help" || arg == "/?") {
            // Arguments after this one are not read, and options gathered so far are dropped.
            return {Action::kHelp, {}, {}};
        }
        if (arg == "--version") {
            return {Action::kVersion, {}, {}};
        }
        if (arg == "--strict") {
            command.options.strict = true;
        } else if (arg == "--relative-to-list") {
            command.options.relativeToList = true;
        } else if (arg == "--sizes" || arg == "--png-from") {
            // The value is the next argument, whatever it names.
            if (next + 1 == args.size()) {
                fail(inQuotes(arg) + " のあとに値を指定してください。");
            }
            // `arg` stays bound to the option's name when `next` moves on, so the comparison below
            // still sees the option. In "--sizes --strict" the value is "--strict", which sizeList
            // refuses.
            const std::string& value = args[++next];
            if (arg == "--sizes") {
                command.options.sizes = sizeList(value);
            } else {
                command.options.pngFrom = pngFromSide(value);
                pngFromGiven = true;
            }
        } else if (const ToolOption* named = toolOption(arg)) {
            // This also refuses the same tool given twice.
            if (tool != nullptr) {
                fail(inQuotes(tool->name) + " と " + inQuotes(arg) + " は一緒に使えません。");
            }
            tool = named;
            command.action = named->action;
        } else if (arg.starts_with('-')) {
            fail(inQuotes(arg) + " というオプションはありません。");
        } else {
            break;
        }
    }
    // `next` is the index of the first operand, or args.size() when there is none, which leaves
    // the operands empty.
    command.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());

    // Checked only after the loop, because --png-from may stand before --sizes.
    if (pngFromGiven && command.options.sizes.empty()) {
        fail(inQuotes("--png-from") + " は " + inQuotes("--sizes") + " と一緒に使ってください。");
    }
    if (tool == nullptr) {
        if (command.operands.empty()) {
            fail("リストファイルを指定してください。");
        }
        return command;
    }
    requireOptionsFit(command, *tool);
    if (command.operands.size() < tool->operandCount) {
        fail(inQuotes(tool->name) + " のあとに " + tool->operandNames + " を指定してください。");
    }
    if (command.operands.size() > tool->operandCount) {
        fail(inQuotes(command.operands[tool->operandCount]) + " は余分な引数です。");
    }
    return command;
}

}  // namespace kestrova
