#pragma once
// --sizes: the sizes a batch run adds to its icon, made from the largest square image of its list
// (see icon/size_plan.h for which and where, icon/generated_entry.h for how they are stored).

#include <span>

#include "entries/entry_list.h"
#include "imaging/png_image.h"

namespace kestrova {

/// Makes every size in `sizes` that `entries` lacks from their master, adds the made images and
/// puts all images in size order; the listed entries themselves are not changed. Made images of
/// `pngFrom` pixels and more are stored as PNG. Throws SizeError (planSizes), and the errors of
/// showing the master (shownImage).
void addMissingSizes(EntryList& entries, std::span<const int> sizes, int pngFrom);

/// The image an entry puts in the icon, as readers show it: a PNG entry's image, a bitmap entry's
/// as the writer stores it in its transparency mode. Throws the writer's errors for a bitmap entry
/// it cannot store, and FileError when a PNG entry's file has changed since it was checked.
RgbaImage shownImage(const TDataStruct& entry);

}  // namespace kestrova
