#include "os/zeroed_buffer.h"

#include <new>

#include "os/page_advice.h"

namespace kestrova {

uint8_t* ZeroedBuffer::allocate(size_t size) {
    if (size == 0) {
        return nullptr;
    }
    // calloc, not malloc and a fill: it knows which blocks are fresh pages and clears only others.
    void* data = std::calloc(size, 1);
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    adviseLargePages({static_cast<uint8_t*>(data), size});
    return static_cast<uint8_t*>(data);
}

}  // namespace kestrova
