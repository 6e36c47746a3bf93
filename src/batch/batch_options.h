#pragma once
// The options that change how a batch run reads its list and what it adds to its icon.

#include <vector>

#include "icon/generated_entry.h"

namespace kestrova {

struct BatchOptions {
    /// A missing list file, a line that names no file the run can load and a run that loads no
    /// image are errors instead of being passed over.
    bool strict = false;
    /// Relative paths in the list are taken from the list file's folder, not from the current one.
    bool relativeToList = false;
    /// Sides of the images the icon must have: those the list lacks are made from its largest
    /// square image (--sizes). Empty: nothing is made, and the images stay in list order.
    std::vector<int> sizes = {};
    /// Made images of this side and more are stored as PNG, smaller ones as bitmaps (--png-from).
    int pngFrom = kDefaultPngFrom;
};

}  // namespace kestrova
