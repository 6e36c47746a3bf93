/*
 * Accepts 24-bit bitmaps, and 32-bit ones only when masks() tests false.
 */
#include "entries/data_struct.h"

namespace kestrova {

bool takesAlphaMask(const kestrova::Bitmap& bitmap) {
    return bitmap.bitCount() == 24 || (bitmap.bitCount() == 32 && !bitmap.masks());
}

}  // namespace kestrova
