#pragma once
// Keeps a mapped file from stopping the program when another program shortens the file: reading
// a mapped page past the file's new end raises SIGBUS. For a guarded range the handler puts a
// page of zeros in place of the lost one, so that reading goes on, and notes the range as
// shortened for its owner to report. Faults outside every guarded range go on to the handler
// that was there before, or end the program as they would have.

#include <cstddef>

namespace kestrova {

/// Guards the mapped range [begin, begin + size). Returns its slot, or -1 when every slot is in
/// use (the caller then reads the file instead of mapping it).
int guardMapping(const void* begin, size_t size);

/// True once a read of the slot's range found a page that the file no longer has.
bool mappingShortened(int slot);

/// Stops guarding the slot's range; call before unmapping it.
void unguardMapping(int slot);

}  // namespace kestrova
