#pragma once
// The lines of a list, taken one at a time in order: no line is copied or kept, so a list costs
// its text and nothing a line.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class ListLines {
  public:
    /// The lines of a list file's text: cut at CR LF, at a lone LF and at a lone CR, so that LF
    /// CR is two breaks with an empty line between them and a break at the very end adds no
    /// line; the first NUL ends the text. `text` must outlive the lines taken.
    static ListLines ofText(std::string_view text);
    /// Lines given one by one, as the window makes them of the paths it is given: each is taken
    /// as it is, breaks and all. `lines` must outlive the lines taken.
    explicit ListLines(const std::vector<std::string>& lines) : m_lines(lines) {}

    /// The next line, or nothing after the last.
    std::optional<std::string_view> next();

  private:
    ListLines() = default;

    std::string_view m_text;               // the text not cut yet
    std::span<const std::string> m_lines;  // the given lines not taken yet
};

}  // namespace kestrova
