#include "entries/list_lines.h"

namespace kestrova {

ListLines ListLines::ofText(std::string_view text) {
    ListLines lines;
    lines.m_text = text.substr(0, text.find('\0'));
    return lines;
}

std::optional<std::string_view> ListLines::next() {
    if (!m_lines.empty()) {
        const std::string& line = m_lines.front();
        m_lines = m_lines.subspan(1);
        return line;
    }
    if (m_text.empty()) {
        return std::nullopt;
    }
    size_t end = 0;
    while (end < m_text.size() && m_text[end] != '\r' && m_text[end] != '\n') {
        ++end;
    }
    const std::string_view line = m_text.substr(0, end);
    // One CR and then one LF end the line; LF CR is therefore two breaks.
    if (end < m_text.size() && m_text[end] == '\r') {
        ++end;
    }
    if (end < m_text.size() && m_text[end] == '\n') {
        ++end;
    }
    m_text.remove_prefix(end);
    return line;
}

}  // namespace kestrova
