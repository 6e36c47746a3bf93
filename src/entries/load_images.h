#pragma once
// LoadImages: turns list lines into entries.

#include <string>
#include <vector>

#include "entries/entry_list.h"

namespace kestrova {

/// Reads each list line in order and appends the entries it yields to `list`. Lines without
/// fields, naming no existing file, or with an extension other than .bmp, .png, .ico or .cur
/// are passed over silently. The first error ends the call; entries appended before it stay.
void LoadImages(const std::vector<std::string>& lines, EntryList& list);

}  // namespace kestrova
