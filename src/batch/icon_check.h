#pragma once
// --check: what may make an icon look wrong somewhere, one finding per line. Errors are what the
// icon reader refuses, which no batch run could load either; warnings are what the reader takes
// but some reader or Windows itself shows otherwise than its author likely meant.

#include <optional>
#include <string>
#include <vector>

#include "batch/icon_contents.h"

namespace kestrova {

enum class Severity { kWarning, kError };

struct Finding {
    std::optional<int> image;  // nothing for the file as a whole
    Severity severity = Severity::kWarning;
    std::string text;

    bool operator==(const Finding&) const = default;
};

/// The sizes that the shell shows most and that Windows scales from another image when an icon
/// lacks them.
inline constexpr int kEssentialIconSizes[] = {16, 24, 32, 48, 256};

/// The findings for `contents`, image by image in directory order, then those of the whole file.
std::vector<Finding> checkIcon(const IconContents& contents);

/// The findings as --check prints them; `strict` turns warnings into errors.
std::string findingsTable(const std::vector<Finding>& findings, bool strict);

/// Whether the findings fail the check: any error, or with `strict` any finding.
bool failsCheck(const std::vector<Finding>& findings, bool strict);

}  // namespace kestrova
