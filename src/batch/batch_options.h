#pragma once
// The options that change how a batch run reads its list.

namespace kestrova {

struct BatchOptions {
    /// A missing list file, a line that names no file the run can load and a run that loads no
    /// image are errors instead of being passed over.
    bool strict = false;
    /// Relative paths in the list are taken from the list file's folder, not from the current one.
    bool relativeToList = false;
};

}  // namespace kestrova
