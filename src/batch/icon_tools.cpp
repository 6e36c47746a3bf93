/*
 * Hands one parsed command to the tool for its action and turns the outcome into an exit code.
 * Results go to `out`, while exceptions from the tools end in runIconTool, which reports a single
 * line and returns 1. A failed check also returns 1, but by the normal path, with its table
 * printed and nothing reported.
 */
#include "batch/icon_tools.h"

#include <exception>

#include "base/error.h"
#include "batch/icon_check.h"
#include "batch/icon_contents.h"
#include "batch/icon_extract.h"
#include "batch/icon_listing.h"

namespace kestrova {
namespace {

// A file the reader refuses is listed as far as it was read, and then fails the run.
int listIcon(const std::string& icon, const WriteOutput& out) {
    const IconContents contents = readIconContents(icon);
    out(iconListing(contents));
    if (contents.failure) {
        std::rethrow_exception(contents.failure);
    }
    return 0;
}

// What the reader refuses is a finding like the others.
int checkIconFile(const std::string& icon, bool strict, const WriteOutput& out) {
    const std::vector<Finding> findings = checkIcon(readIconContents(icon));
    out(findingsTable(findings, strict));
    return failsCheck(findings, strict) ? 1 : 0;
}

int runTool(const Command& command, const WriteOutput& out) {
    // A missing operand makes at() throw, which runIconTool reports as an InternalError.
    const std::string& icon = command.operands.at(0);
    switch (command.action) {
        case Action::kList:
            return listIcon(icon, out);
        case Action::kCheck:
            return checkIconFile(icon, command.options.strict, out);
        case Action::kExtract:
            extractIcon(icon, command.operands.at(1));
            return 0;
        default:
            throw std::logic_error("no icon tool for this command");
    }
}

}  // namespace

int runIconTool(const Command& command, const WriteOutput& out, const ReportError& report) {
    try {
        return runTool(command, out);
    } catch (const Error& e) {
        report(errorLine(e.kind(), e.what()));
    } catch (const std::exception& e) {
        // Exceptions outside the Error family carry no kind of their own, such as the logic_error
        // for an action without a tool.
        report(errorLine("InternalError", e.what()));
    }
    return 1;
}

}  // namespace kestrova
