#pragma once
// Text crosses the Win32 boundary as UTF-16; inside the program it is UTF-8.

#include <string>
#include <string_view>

namespace kestrova::win32 {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

}  // namespace kestrova::win32
