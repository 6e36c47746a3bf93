#include "batch/list_file.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "os/legacy_codepage.h"
#include "batch/utf8.h"
#include "base/error.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

// Text decoded up to the end, or up to the first sequence that is not valid in its encoding.
struct Decoded {
    std::string utf8;
    std::string problem;
};

constexpr const char* kInvalidUtf8 = "UTF-8 として正しくないバイト列";
constexpr const char* kUnpairedSurrogate = "対になっていない UTF-16 のサロゲート";
constexpr const char* kOddUtf16Byte = "UTF-16 の文字として不完全なバイト";
constexpr const char* kInvalidSequence = " として正しくないバイト列";

bool startsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

Decoded decodeUtf16(std::span<const uint8_t> bytes, bool bigEndian) {
    const auto unitAt = [&](size_t i) -> char16_t {
        const uint8_t first = bytes[2 * i];
        const uint8_t second = bytes[2 * i + 1];
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    const size_t units = bytes.size() / 2;
    Decoded result;
    size_t i = 0;
    for (; i < units; ++i) {
        const char16_t unit = unitAt(i);
        if (unit == 0) {
            return result;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(result.utf8,
                           0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
                ++i;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            result.problem = kUnpairedSurrogate;
            return result;
        }
        appendUtf8(result.utf8, unit);
    }
    // A byte left over is half a character: the file was cut, and so may be its last path.
    if (bytes.size() % 2 != 0) {
        result.problem = kOddUtf16Byte;
    }
    return result;
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
size_t utf8SequenceLength(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint8_t secondMin = 0x80;
    uint8_t secondMax = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() < length || byte(1) < secondMin || byte(1) > secondMax) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

Decoded decodeUtf8(std::string_view text) {
    Decoded result;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t length = utf8SequenceLength(text.substr(pos));
        if (length == 0) {
            result.problem = kInvalidUtf8;
            break;
        }
        pos += length;
    }
    result.utf8 = text.substr(0, pos);
    return result;
}

// The text before the first NUL byte; NUL is a character of its own in UTF-8 and in CP932,
// never part of another one.
std::string_view upToNul(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text.substr(0, text.find('\0'));
}

Decoded decodeBytes(std::span<const uint8_t> bytes) {
    if (startsWith(bytes, {0xFF, 0xFE})) {
        return decodeUtf16(bytes.subspan(2), false);
    }
    if (startsWith(bytes, {0xFE, 0xFF})) {
        return decodeUtf16(bytes.subspan(2), true);
    }
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        return decodeUtf8(upToNul(bytes.subspan(3)));
    }
    const std::string_view text = upToNul(bytes);
    if (utf8BeforeLegacyCodePage()) {
        Decoded utf8 = decodeUtf8(text);
        if (utf8.problem.empty()) {
            return utf8;
        }
    }
    LegacyConversion legacy = legacyToUtf8(text);
    return {std::move(legacy.utf8),
            legacy.invalidAt ? legacyCodePageName() + kInvalidSequence : std::string()};
}

// Line breaks as splitLines counts them: CR with an optional LF after it, or a lone LF.
size_t countLineBreaks(std::string_view text) {
    size_t breaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            ++breaks;
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (text[i] == '\n') {
            ++breaks;
        }
    }
    return breaks;
}

// `file` names the list file in the message ("リストファイル" or "リストファイル "a.lst" ").
std::string decodeOrThrow(std::span<const uint8_t> bytes, const std::string& file) {
    Decoded decoded = decodeBytes(bytes);
    if (!decoded.problem.empty()) {
        // The bad sequence is a path that would come out wrong: refuse the file rather than
        // load a substitute character or a shortened path.
        const size_t line = countLineBreaks(decoded.utf8) + 1;
        throw ListFileError(file + "の " + std::to_string(line) + " 行目に、" + decoded.problem +
                            "があります。");
    }
    return std::move(decoded.utf8);
}

}  // namespace

std::string decodeListText(std::span<const uint8_t> bytes) {
    return decodeOrThrow(bytes, "リストファイル");
}

std::vector<std::string> splitLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end;
        // One CR and then one LF end the line; LF CR is therefore two breaks.
        if (text[pos] == '\r') {
            ++pos;
        }
        if (pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    return lines;
}

std::vector<std::string> readListFile(const std::filesystem::path& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxListFileBytes) {
        throw ListFileError("リストファイル \"" + utf8FromPath(path) + "\" は大きすぎます (" +
                            std::to_string(kMaxListFileBytes >> 20) + " MiB まで)。");
    }
    const std::vector<uint8_t> bytes = readFile(path);
    return splitLines(decodeOrThrow(bytes, "リストファイル \"" + utf8FromPath(path) + "\" "));
}

}  // namespace kestrova
