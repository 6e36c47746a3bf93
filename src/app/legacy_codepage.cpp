#include "app/legacy_codepage.h"

#ifdef _WIN32
#include <windows.h>

#include <climits>
#include <filesystem>

#include "imaging/file_io.h"
#else
#include <cstdint>

#include "app/utf8.h"
#endif

namespace kestrova {

#ifdef _WIN32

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

#else

namespace {

// The table comes from glibc's CP932 converter, Microsoft's variant of Shift-JIS: 0x5C is the
// backslash, as paths need. Using it needs no converter to be loaded at run time.
#include "cp932_table.inc"

constexpr uint16_t kLeadByte = 0xFFFE;
constexpr uint16_t kNoCharacter = 0xFFFF;

}  // namespace

LegacyConversion legacyToUtf8(std::string_view legacy) {
    LegacyConversion result;
    result.utf8.reserve(legacy.size());
    for (size_t pos = 0; pos < legacy.size();) {
        const auto byte = static_cast<uint8_t>(legacy[pos]);
        uint16_t character = kCp932Single[byte];
        size_t length = 1;
        if (character == kLeadByte) {
            character =
                pos + 1 < legacy.size()
                    ? kCp932Double[kCp932LeadSlot[byte]][static_cast<uint8_t>(legacy[pos + 1])]
                    : kNoCharacter;
            length = 2;
        }
        if (character == kNoCharacter) {
            result.invalidAt = pos;
            break;
        }
        appendUtf8(result.utf8, character);
        pos += length;
    }
    return result;
}

std::string legacyCodePageName() {
    return "シフト JIS (CP932)";
}

#endif

}  // namespace kestrova
