#include "app/legacy_codepage.h"

#ifdef _WIN32
#include <windows.h>

#include <climits>
#include <filesystem>

#include "imaging/file_io.h"
#else
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>

#include "imaging/error.h"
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

// glibc's CP932 is Microsoft's variant of Shift-JIS: 0x5C is the backslash, as paths need.
constexpr const char* kLegacyCodePage = "CP932";

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

[[noreturn]] void throwConversionError(int error) {
    throw ListFileError(std::string("文字コード CP932 のテキストを変換できません。") +
                        std::strerror(error));
}

}  // namespace

LegacyConversion legacyToUtf8(std::string_view legacy) {
    // CP932 keeps every ASCII byte as it is (0x5C included), so the usual list file of ASCII
    // paths needs no converter, whose loading costs more than a small batch run's whole work.
    if (std::all_of(legacy.begin(), legacy.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return {std::string(legacy), std::nullopt};
    }
    const iconv_t raw = iconv_open("UTF-8", kLegacyCodePage);
    if (raw == reinterpret_cast<iconv_t>(-1)) {
        throwConversionError(errno);
    }
    const IconvHandle cd(raw);

    LegacyConversion result;
    // A CP932 character of one or two bytes takes at most three bytes in UTF-8.
    result.utf8.resize(legacy.size() * 3);
    char* in = const_cast<char*>(legacy.data());
    size_t inLeft = legacy.size();
    char* out = result.utf8.data();
    size_t outLeft = result.utf8.size();
    if (iconv(cd.get(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        // EILSEQ: an invalid sequence; EINVAL: a lead byte without its trail byte at the end.
        if (errno != EILSEQ && errno != EINVAL) {
            throwConversionError(errno);
        }
        result.invalidAt = legacy.size() - inLeft;
    }
    result.utf8.resize(result.utf8.size() - outLeft);
    return result;
}

std::string legacyCodePageName() {
    return "シフト JIS (CP932)";
}

#endif

}  // namespace kestrova
