/*
 * Checks that a list keeps each name paired with the record added under it while entries are
 * added, deleted, moved and swapped. The helpers build small records told apart by file name and
 * bitmap width, and flatten the names in order, so one comparison covers both count and order. The
 * tests then read records back by index and compare them with what went in.
 */
#include "entries/entry_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova {
namespace {

TDataStruct record(const std::string& file, int32_t width) {
    TDataStruct r;
    r.FileName = file;
    r.Bitmap = Bitmap(width, 1, 24);
    r.Mask = Bitmap(width, 1, 1);
    r.TransMode = tmColor;
    r.TransColor = 0x123456;
    return r;
}

std::vector<std::string> names(const EntryList& list) {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.count(); ++i) {
        out.push_back(list.name(i));
    }
    return out;
}

TEST(EntryList, AddDataTakesTheRecordsObjects) {
    EntryList list;
    TDataStruct r = record("c:\\a.bmp", 5);
    r.PngData = std::vector<uint8_t>{1, 2, 3};
    AddData(list, "a.bmp", std::move(r));
    ASSERT_EQ(list.count(), 1u);
    const TDataStruct& stored = GetData(list, 0);
    EXPECT_EQ(stored.FileName, "c:\\a.bmp");
    EXPECT_EQ(stored.Bitmap.width(), 5);
    EXPECT_EQ(stored.Mask.bitCount(), 1);
    EXPECT_EQ(stored.PngData, SharedBytes(std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(stored.TransColor, 0x123456u);
    EXPECT_THROW(GetData(list, 1), std::out_of_range);
}

TEST(EntryList, DeletingTheMiddleEntryKeepsTheOthersUntouched) {
    EntryList list;
    AddData(list, "one", record("1.bmp", 1));
    AddData(list, "two", record("2.bmp", 2));
    AddData(list, "three", record("3.bmp", 3));
    // Taken after the last AddData, so only the deletion can disturb these addresses. The third
    // record must keep its address while its index drops from 2 to 1.
    const TDataStruct* first = &GetData(list, 0);
    const TDataStruct* third = &GetData(list, 2);
    DeleteData(list, 1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(&GetData(list, 0), first);
    EXPECT_EQ(&GetData(list, 1), third);
    EXPECT_EQ(GetData(list, 1).FileName, "3.bmp");
    EXPECT_EQ(GetData(list, 1).Bitmap.width(), 3);
    // Two entries remain, so index 2, valid before the deletion, is now one past the end.
    EXPECT_THROW(DeleteData(list, 2), std::out_of_range);

    ClearData(list);
    EXPECT_TRUE(list.empty());
    ClearData(list);
    EXPECT_TRUE(list.empty());
}

TEST(EntryList, MovingLinesCarriesTheirRecords) {
    // The index to is where the entry ends up, counted with it already taken out: 1 to 2 gives a c
    // b d, whereas inserting before old index 2 would change nothing.
    const struct {
        size_t from, to;
        std::vector<std::string> expected;
    } moves[] = {
        {0, 3, {"b", "c", "d", "a"}},
        {3, 0, {"d", "a", "b", "c"}},
        {1, 2, {"a", "c", "b", "d"}},
        {2, 2, {"a", "b", "c", "d"}},
    };
    for (const auto& m : moves) {
        EntryList list;
        for (const char* n : {"a", "b", "c", "d"}) {
            AddData(list, n, record(n, 1));
        }
        list.move(m.from, m.to);
        EXPECT_EQ(names(list), m.expected) << m.from << " -> " << m.to;
        // Each record's file name was set to its entry's name, so a record left behind by the move
        // shows as a mismatch.
        for (size_t i = 0; i < list.count(); ++i) {
            EXPECT_EQ(GetData(list, i).FileName, list.name(i));
        }
    }
    EntryList list;
    AddData(list, "a", record("a", 1));
    AddData(list, "b", record("b", 1));
    list.exchange(0, 1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(GetData(list, 0).FileName, "b");
    EXPECT_THROW(list.move(0, 2), std::out_of_range);
}

}  // namespace
}  // namespace kestrova
