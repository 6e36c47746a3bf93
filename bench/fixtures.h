#pragma once
// Sources for the micro-benchmarks, made in memory with fixed seeds so that every run measures
// the same bytes.

#include <cstdint>
#include <vector>

#include "entries/entry_list.h"
#include "imaging/bitmap.h"

namespace kestrova::bench {

/// A square bitmap of `bits` bits per pixel filled with pseudo-random values (a 16-colour or
/// 256-colour table for the indexed depths).
Bitmap noisyBitmap(int32_t size, int bits);

/// An RGBA PNG of `size` x `size` pixels whose colour bytes carry `noiseBits` random low bits
/// over a gradient, encoded with adaptive filtering.
std::vector<uint8_t> noisyPng(uint32_t size, int noiseBits);

/// The typical application icon set: one 256 px PNG entry and bitmap entries 16, 24, 32 and 48
/// at 32, 24, 8 and 4 bits, the bitmaps in tmCorner.
EntryList typicalEntries();

}  // namespace kestrova::bench
