#include "batch/command_line.h"

#include <filesystem>
#include <system_error>

#include "os/file_io.h"

namespace kestrova {
namespace {

// The options that make the program a tool for one icon instead of a batch run.
struct ToolOption {
    const char* name;
    Action action;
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

// Options that only a batch run, or only some tools, take.
void requireOptionsFit(const Command& command, const ToolOption& tool) {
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
    size_t next = 0;
    for (; next < args.size(); ++next) {
        const std::string& arg = args[next];
        if (namesExistingFile(arg)) {
            break;
        }
        // "/?" is how Windows programs are asked for their usage.
        if (arg == "--help" || arg == "/?") {
            return {Action::kHelp, {}, {}};
        }
        if (arg == "--version") {
            return {Action::kVersion, {}, {}};
        }
        if (arg == "--strict") {
            command.options.strict = true;
        } else if (arg == "--relative-to-list") {
            command.options.relativeToList = true;
        } else if (const ToolOption* named = toolOption(arg)) {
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
    command.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());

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
