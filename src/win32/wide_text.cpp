#include "win32/wide_text.h"

#include "os/file_io.h"

namespace kestrova::win32 {

// The path conversions are the program's one UTF-8 <-> UTF-16 conversion.
std::wstring wide(std::string_view utf8) {
    return pathFromUtf8(utf8).wstring();
}

std::string utf8(std::wstring_view text) {
    return utf8FromPath(std::filesystem::path(text));
}

}  // namespace kestrova::win32
