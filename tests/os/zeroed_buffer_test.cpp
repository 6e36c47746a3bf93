#include "os/zeroed_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace kestrova {
namespace {

// Small buffers come from the heap, where freed blocks hold old bytes; large ones are fresh pages
// given huge-page advice. Both must start as 0 and copy like values.
TEST(ZeroedBuffer, StartsAsZeroAndCopiesLikeAValue) {
    for (const size_t size : {size_t{1}, size_t{4096}, size_t{5} << 20}) {
        SCOPED_TRACE(size);
        {
            // Leaves a freed block of the same size full of non-zero bytes for the next one.
            ZeroedBuffer dirty(size);
            std::fill(dirty.bytes().begin(), dirty.bytes().end(), uint8_t{0xA5});
        }
        ZeroedBuffer buffer(size);
        ASSERT_EQ(buffer.size(), size);
        EXPECT_TRUE(std::all_of(buffer.bytes().begin(), buffer.bytes().end(),
                                [](uint8_t b) { return b == 0; }));
        buffer.bytes().back() = 7;
        ZeroedBuffer copy(buffer);
        EXPECT_EQ(copy, buffer);
        copy.bytes().front() = 9;
        EXPECT_NE(copy, buffer);
        EXPECT_EQ(buffer.bytes().front(), size == 1 ? 7 : 0);
        copy = buffer;
        EXPECT_EQ(copy, buffer);
    }
    const ZeroedBuffer empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(ZeroedBuffer(empty), ZeroedBuffer(0));
}

// A buffer whose bytes moved away is empty, so that copying or comparing it reads nothing.
TEST(ZeroedBuffer, MovedFromIsEmpty) {
    ZeroedBuffer from(64);
    from.bytes().front() = 3;
    const ZeroedBuffer to(std::move(from));
    EXPECT_EQ(to.bytes().front(), 3);
    EXPECT_EQ(from.size(), 0u);
    EXPECT_EQ(ZeroedBuffer(from), ZeroedBuffer());

    from = ZeroedBuffer(to);
    ZeroedBuffer assigned(8);
    assigned = std::move(from);
    EXPECT_EQ(assigned, to);
    EXPECT_EQ(from.size(), 0u);
    EXPECT_TRUE(from.bytes().empty());
}

}  // namespace
}  // namespace kestrova
