/*
 * Checks that ByteReader takes little-endian fields from a byte buffer and that ByteWriter appends
 * them to one. The reader tests also fix what a failed read does: it throws ImageFormatError and
 * leaves the position where it was.
 */
#include "imaging/byte_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrova {
namespace {

TEST(ByteReader, ReadsLittleEndianFields) {
    const std::vector<uint8_t> data{0x42, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12,
                                    0xFE, 0xFF, 0xFF, 0xFF, 0xAA, 0xBB};
    ByteReader r(data);
    EXPECT_EQ(r.u8("a"), 0x42);
    EXPECT_EQ(r.u16le("b"), 0x1234);
    EXPECT_EQ(r.u32le("c"), 0x12345678u);
    EXPECT_EQ(r.i32le("d"), -2);
    const auto tail = r.bytes(2, "e");
    // 1 + 2 + 4 + 4 = 11 bytes were read before. Comparing addresses shows that bytes() returns a
    // view into the data and no copy, so the data must outlive it.
    EXPECT_EQ(tail.data(), data.data() + 11);
    EXPECT_EQ(r.remaining(), 0u);
    r.seek(1, "f");
    EXPECT_EQ(r.u8("g"), 0x34);
}

// Every way of reading past the end names the field and the offset, and leaves the position.
TEST(ByteReader, ReadPastEndThrowsNamingFieldAndOffset) {
    // The seek must stay last, because the check below expects its target, 9, in the message and
    // the current offset, 7, for the others. With SIZE_MAX, offset plus count would wrap round to
    // 6 and seem to fit.
    const std::vector<std::function<void(ByteReader&)>> reads{
        [](ByteReader& r) { r.u16le("フィールド"); },
        [](ByteReader& r) { r.u32le("フィールド"); },
        [](ByteReader& r) { r.i32le("フィールド"); },
        [](ByteReader& r) { r.bytes(4, "フィールド"); },
        [](ByteReader& r) { r.skip(4, "フィールド"); },
        [](ByteReader& r) { r.bytes(SIZE_MAX, "フィールド"); },
        [](ByteReader& r) { r.seek(9, "フィールド"); },
    };
    const std::vector<uint8_t> data(8);
    for (size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(i);
        // Starting at 7 of 8 leaves one byte, too few for any of the reads.
        ByteReader r(data, 7);
        try {
            reads[i](r);
            ADD_FAILURE() << "no error";
        } catch (const ImageFormatError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("フィールド"), std::string::npos) << message;
            EXPECT_NE(message.find(i + 1 == reads.size() ? "9" : "7"), std::string::npos)
                << message;
        }
        EXPECT_EQ(r.offset(), 7u);
    }
    // A position equal to the size is valid and has nothing left to read; one beyond it is refused
    // on construction.
    ByteReader atEnd(data, 8);
    EXPECT_THROW(atEnd.u8("x"), ImageFormatError);
    EXPECT_THROW(ByteReader(data, 9), ImageFormatError);
}

TEST(ByteWriter, AppendsLittleEndian) {
    // The byte already present must stay in front, as the writer appends.
    std::vector<uint8_t> out{0x01};
    ByteWriter w(out);
    w.u8(0x02);
    w.u16le(0x0403);
    w.u32le(0x08070605);
    w.i32le(-1);
    w.bytes(std::vector<uint8_t>{0x09});
    w.zeros(2);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0}));
}

}  // namespace
}  // namespace kestrova
