// The legacy code page elsewhere than on Windows: CP932, the code page of the Japanese Windows
// that list files come from, converted by iconv.

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <system_error>
#include <type_traits>

#include "base/error.h"
#include "os/legacy_codepage.h"
#include "os/native_file.h"

namespace kestrova {

namespace {

// glibc's CP932 is Microsoft's variant of Shift-JIS: 0x5C is the backslash, as paths need.
constexpr const char* kLegacyCodePage = "CP932";

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

[[noreturn]] void throwConversionError(int error) {
    throw ListFileError(std::string("文字コード CP932 のテキストを変換できません。") +
                        errorText(std::error_code(error, std::generic_category())));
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
    // A CP932 character of one or two bytes takes at most three bytes in UTF-8. The text is
    // converted a piece at a time, so that only what it takes is written: memory reserved and
    // never written costs nothing.
    result.utf8.reserve(legacy.size() * 3);
    char* in = const_cast<char*>(legacy.data());
    size_t inLeft = legacy.size();
    std::array<char, 16384> piece;
    while (inLeft > 0) {
        char* out = piece.data();
        size_t outLeft = piece.size();
        const size_t converted = iconv(cd.get(), &in, &inLeft, &out, &outLeft);
        result.utf8.append(piece.data(), static_cast<size_t>(out - piece.data()));
        if (converted == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ: an invalid sequence; EINVAL: a lead byte without its trail byte at the end.
            if (errno != EILSEQ && errno != EINVAL) {
                throwConversionError(errno);
            }
            result.invalidAt = legacy.size() - inLeft;
            break;
        }
    }
    return result;
}

std::string legacyCodePageName() {
    return "シフト JIS (CP932)";
}

bool utf8BeforeLegacyCodePage() {
    return true;
}

}  // namespace kestrova
