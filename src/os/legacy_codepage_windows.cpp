// The legacy code page on Windows: the system's ANSI code page, converted by the system.

#include "os/legacy_codepage.h"

#include <windows.h>

#include <climits>
#include <filesystem>

#include "os/file_io.h"

namespace kestrova {

namespace {

constexpr unsigned int kShiftJis = 932;
// The longest character of any Windows code page: UTF-8 and GB 18030 take up to four bytes.
constexpr size_t kMaxCharacterBytes = 4;

// Appends the UTF-16 form of `bytes`; false, appending nothing, when the code page refuses them.
bool appendWide(unsigned int codePage, std::string_view bytes, std::wstring& wide) {
    if (bytes.empty()) {
        return true;
    }
    if (bytes.size() > INT_MAX) {
        return false;
    }
    const int size = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length == 0) {
        return false;
    }
    const size_t start = wide.size();
    wide.resize(start + static_cast<size_t>(length));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data() + start,
                        length);
    return true;
}

}  // namespace

LegacyConversion legacyToUtf8(std::string_view legacy, unsigned int codePage) {
    LegacyConversion result;
    std::wstring wide;
    if (!appendWide(codePage, legacy, wide)) {
        // The system does not say where the text goes wrong: walk it character by character,
        // each character being the shortest run of bytes that the code page accepts.
        size_t pos = 0;
        while (pos < legacy.size()) {
            size_t length = 1;
            while (length <= kMaxCharacterBytes && pos + length <= legacy.size() &&
                   !appendWide(codePage, legacy.substr(pos, length), wide)) {
                ++length;
            }
            if (length > kMaxCharacterBytes || pos + length > legacy.size()) {
                result.invalidAt = pos;
                break;
            }
            pos += length;
        }
    }
    result.utf8 = utf8FromPath(std::filesystem::path(wide));
    return result;
}

LegacyConversion legacyToUtf8(std::string_view legacy) {
    return legacyToUtf8(legacy, CP_ACP);
}

std::string legacyCodePageName() {
    const unsigned int codePage = GetACP();
    if (codePage == kShiftJis) {
        return "シフト JIS (CP932)";
    }
    return "ANSI コードページ (CP" + std::to_string(codePage) + ")";
}

bool utf8BeforeLegacyCodePage() {
    return false;
}

}  // namespace kestrova
