/*
 * Builds the dialog requests from fixed texts and leaves each folder empty; TMain_Form's askOpen
 * and askSave set it before the view gets the request.
 */
#include "form/file_requests.h"

#include "entries/data_struct.h"

namespace kestrova {

OpenRequest sourceOpenRequest() {
    // Index 1 counts from the first pair, so moving the bitmap pair changes the filter first
    // shown.
    return {
        "Bitmapファイル(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|Iconファイル(*.ico)|*.ico|"
        "Cursorファイル(*.cur)|*.cur|すべてのファイル (*.*)|*.*",
        1, ""};
}

SaveRequest iconSaveRequest() {
    return {"noname.ico", "ico", "Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*", ""};
}

SaveRequest exportSaveRequest(uint8_t dataType, size_t position) {
    // At least two digits: 01, 12, 100.
    const std::string digits = std::to_string(position);
    const std::string number = digits.size() < 2 ? "0" + digits : digits;
    // Every type but kPngEntry gets the bitmap request.
    if (dataType == kPngEntry) {
        return {"PNG_" + number + ".png", "png",
                "PNGファイル(*.png)|*.png|すべてのファイル (*.*)|*.*", ""};
    }
    return {"Bitmap_" + number + ".bmp", "bmp",
            "Bitmapファイル(*.bmp)|*.bmp|すべてのファイル (*.*)|*.*", ""};
}

}  // namespace kestrova
