#include "batch/list_file.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "batch/utf8.h"
#include "os/file_io.h"
#include "os/legacy_codepage.h"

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
    // Three bytes a unit at most; memory that is reserved and never written costs nothing.
    result.utf8.reserve(3 * units);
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

// Length of the part of `text` that is valid UTF-8, from its start.
size_t validUtf8Length(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t length = utf8SequenceLength(text.substr(pos));
        if (length == 0) {
            break;
        }
        pos += length;
    }
    return pos;
}

// The text before the first NUL byte; NUL is a character of its own in UTF-8 and in CP932,
// never part of another one.
void cutAtNul(std::string& text) {
    text.resize(std::min(text.size(), text.find('\0')));
}

// UTF-8 text is its own decoding: the bytes are kept, not copied.
Decoded decodeUtf8(std::string text) {
    Decoded result;
    const size_t valid = validUtf8Length(text);
    if (valid < text.size()) {
        result.problem = kInvalidUtf8;
        text.resize(valid);
    }
    result.utf8 = std::move(text);
    return result;
}

Decoded decodeBytes(std::string bytes) {
    const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
    if (startsWith(view, {0xFF, 0xFE})) {
        return decodeUtf16(view.subspan(2), false);
    }
    if (startsWith(view, {0xFE, 0xFF})) {
        return decodeUtf16(view.subspan(2), true);
    }
    if (startsWith(view, {0xEF, 0xBB, 0xBF})) {
        bytes.erase(0, 3);
        cutAtNul(bytes);
        return decodeUtf8(std::move(bytes));
    }
    cutAtNul(bytes);
    if (utf8BeforeLegacyCodePage() && validUtf8Length(bytes) == bytes.size()) {
        return {std::move(bytes), {}};
    }
    LegacyConversion legacy = legacyToUtf8(bytes);
    return {std::move(legacy.utf8),
            legacy.invalidAt ? legacyCodePageName() + kInvalidSequence : std::string()};
}

// Line breaks as ListLines counts them: CR with an optional LF after it, or a lone LF.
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
std::string decodeOrThrow(std::string bytes, const std::string& file) {
    Decoded decoded = decodeBytes(std::move(bytes));
    if (!decoded.problem.empty()) {
        // The bad sequence is a path that would come out wrong: refuse the file rather than
        // load a substitute character or a shortened path.
        const size_t line = countLineBreaks(decoded.utf8) + 1;
        throw ListFileError(file + "の " + std::to_string(line) + " 行目に、" + decoded.problem +
                            "があります。");
    }
    return std::move(decoded.utf8);
}

ListFileError tooLargeError(const std::filesystem::path& path) {
    return ListFileError("リストファイル \"" + utf8FromPath(path) + "\" は大きすぎます (" +
                         std::to_string(kMaxListFileBytes >> 20) + " MiB まで)。");
}

std::span<uint8_t> asBytes(std::string& text) {
    return {reinterpret_cast<uint8_t*>(text.data()), text.size()};
}

// The file's bytes. One byte more than the size of the opened file is asked for, so that a file
// that grew since its size was taken, or whose size the system does not know, is seen to be
// longer and read on, up to one byte past the limit.
std::string readWithinLimit(const std::filesystem::path& path) {
    FileReader file(path);
    if (file.size() > kMaxListFileBytes) {
        throw tooLargeError(path);
    }
    std::string bytes(static_cast<size_t>(file.size()) + 1, '\0');
    size_t read = file.readAt(0, asBytes(bytes));
    if (read == bytes.size() && read <= kMaxListFileBytes) {
        bytes.resize(kMaxListFileBytes + 1);
        read += file.readAt(read, asBytes(bytes).subspan(read));
    }
    if (read > kMaxListFileBytes) {
        throw tooLargeError(path);
    }
    bytes.resize(read);
    return bytes;
}

}  // namespace

std::string decodeListText(std::span<const uint8_t> bytes) {
    return decodeOrThrow(std::string(bytes.begin(), bytes.end()), "リストファイル");
}

std::string readListFile(const std::filesystem::path& path) {
    return decodeOrThrow(readWithinLimit(path), "リストファイル \"" + utf8FromPath(path) + "\" ");
}

}  // namespace kestrova
