#pragma once
// What the file dialogs are shown with: filters, default extensions, proposed names and the folder
// they open in. A filter is written "display text|pattern|display text|pattern…"; the first choice
// is index 1.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrova {

/// The file-open dialog (OD1), for several files; a typed name need not name an existing file.
struct OpenRequest {
    std::string filter;
    int filterIndex = 1;  // the choice shown; the view leaves the user's last choice here
    std::string folder;   // where the dialog opens; empty: where the system's dialog chooses
};

/// The file-save dialog (SD1).
struct SaveRequest {
    std::string fileName;    // the name proposed
    std::string defaultExt;  // added to a name typed without an extension
    std::string filter;
    std::string folder;  // where the dialog opens; empty: where the system's dialog chooses
};

/// The open dialog as the window first shows it: bitmaps, PNG files, icons, cursors, all files;
/// the bitmap filter chosen.
OpenRequest sourceOpenRequest();

/// The icon's name, for the Create button and the batch run: "noname.ico" with the icon filter.
SaveRequest iconSaveRequest();

/// An export of the entry at `position` (counted from 1) of `dataType`: "Bitmap_%.2d.bmp" with
/// the bitmap filter, or "PNG_%.2d.png" with the PNG filter. The same for all three commands.
SaveRequest exportSaveRequest(uint8_t dataType, size_t position);

}  // namespace kestrova
