/*
 * Feeds tables of inputs to the helpers that turn a list line into fields, numbers and names, and
 * compares each result with the value in its row. Splitting and quoting are also tested against
 * each other: a path that is quoted and then split must come back unchanged. The helpers are
 * called as plain functions and the tests share no data, so rows and tests can stand in any order.
 * A failed expectation does not stop its loop, so one run reports every row that differs.
 */
#include "entries/list_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using Fields = std::vector<std::string>;

TEST(SplitListLine, FollowsTheCommaTextRules) {
    struct Case {
        std::string line;
        Fields fields;
    };
    // A line of blanks gives no field, whereas an empty pair of quotes gives one empty field.
    // Control characters such as \x01 and \x1f act as blanks. The c after \x01 stands in a literal
    // of its own, because a hex escape would take it as a further digit. The row with a NUL passes
    // the length 6, or the string would already end at the NUL before it reached the splitter.
    const Case cases[] = {
        {"", {}},
        {" \t \x01\x1f ", {}},
        {"a.bmp", {"a.bmp"}},
        {"  \ta.bmp,1,2", {"a.bmp", "1", "2"}},
        {"a.bmp , 1 ,\t2", {"a.bmp", "1", "2"}},
        // A blank between unquoted words separates them as a comma would.
        {"My File.bmp,3", {"My", "File.bmp", "3"}},
        {"a\tb\x01"
         "c",
         {"a", "b", "c"}},
        {"\"My File, 2.bmp\",1", {"My File, 2.bmp", "1"}},
        {"\"say \"\"hi\"\".bmp\"", {"say \"hi\".bmp"}},
        {"\"\"", {""}},
        {"\"\",\"\"", {"", ""}},
        // Text right after a closing quote starts the next field.
        {"\"a\"b,c", {"a", "b", "c"}},
        {"\"a\" \"b\"", {"a", "b"}},
        // Only a comma that is the last character adds an empty field.
        {"a,", {"a", ""}},
        {"a,,b", {"a", "", "b"}},
        {"a, ", {"a"}},
        {",", {"", ""}},
        {",a", {"", "a"}},
        // An unclosed quoted field runs to the end of the line.
        {"\"C:\\My Files\\a.bmp,1", {"C:\\My Files\\a.bmp,1"}},
        {"\"a\"\"", {"a\""}},
        {"\"", {""}},
        // Bytes of multi-byte UTF-8 characters are ordinary characters.
        {"\xE7\x94\xBB\xE5\x83\x8F.png,\xE3\x80\x80x",
         {"\xE7\x94\xBB\xE5\x83\x8F.png", "\xE3\x80\x80x"}},
        // A NUL ends the line.
        {std::string("a,b\0,c", 6), {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitListLine(c.line), c.fields);
    }
}

TEST(SplitListLine, QuotedListLineRoundTrips) {
    const std::string paths[] = {
        "C:\\Images\\icon 16.bmp",
        "a,b.png",
        "\"quoted\".ico",
        "\"",
        "",
        " lead and trail ",
        "\xE7\x94\xBB\xE5\x83\x8F\\\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.bmp"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // The expected value is a list with the path as its one element, so a path that falls
        // apart into several fields fails too.
        EXPECT_EQ(splitListLine(quotedListLine(path)), Fields{path});
    }
    // The round trip would accept any quoting that the splitter undoes; this pins the written
    // form, with the inner quote doubled.
    EXPECT_EQ(quotedListLine("a\"b"), "\"a\"\"b\"");
}

TEST(ReadInteger, AcceptsDecimalAndHexadecimalNumbersOnly) {
    struct Case {
        std::string field;
        std::optional<int32_t> value;
    };
    // Decimal numbers must fit 32 signed bits, but hexadecimal ones are taken as a 32-bit pattern:
    // $FFFFFFFF is -1, and the minus sign then negates that, so -$FFFFFFFF is 1. Leading zeros do
    // not count towards the width, while $100000000 needs 33 bits and gives no value. Blanks may
    // stand before the number, but not after it or behind the sign.
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"+7", 7},
        {"-1", -1},
        {"-0", 0},
        {"   42", 42},
        {"00012", 12},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$FF", 255},
        {"$ff", 255},
        {"x3", 3},
        {"X10", 16},
        {"0x1f", 31},
        {"0X1f", 31},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"$000000000001", 1},
        {"$100000000", std::nullopt},
        {"-$1", -1},
        {"-$FB", -251},
        {"+$10", 16},
        {"-$80000000", INT32_MIN},
        {"-$FFFFFFFF", 1},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"abc", std::nullopt},
        {"$FG", std::nullopt},
        {"12 ", std::nullopt},
        {"12a", std::nullopt},
        {"1.0", std::nullopt},
        {"\t12", std::nullopt},
        {"- 1", std::nullopt},
        {"--1", std::nullopt},
        {"0x-1", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing blanks of a field visible in the failure message.
        SCOPED_TRACE("field \"" + c.field + "\"");
        EXPECT_EQ(readInteger(c.field), c.value);
    }
}

TEST(DisplayName, IsTheTextAfterTheLastSeparator) {
    // Backslash, slash and colon all separate, and the last of them counts whichever it is.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Images\\a.bmp", "a.bmp"},
        {"images/sub/b.png", "b.png"},
        {"C:a.ico", "a.ico"},
        {"plain.bmp", "plain.bmp"},
        {"folder\\", ""},
        {"a/b\\c:d.cur", "d.cur"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(displayName(path), name) << path;
    }
}

TEST(NumberSuffix, HasAtLeastThreeDigits) {
    // Three digits are a minimum filled up with zeros, so 1234 keeps all four.
    EXPECT_EQ(numberSuffix(1), "(#001)");
    EXPECT_EQ(numberSuffix(42), "(#042)");
    EXPECT_EQ(numberSuffix(999), "(#999)");
    EXPECT_EQ(numberSuffix(1234), "(#1234)");
}

TEST(UpperExtension, TakesTheTextFromTheLastFullStop) {
    // A separator behind the last full stop means there is no extension, as in folder.d\file. Only
    // ASCII letters change case: the two bytes C3 A9 stay as they are while the x after them
    // becomes X.
    const std::pair<std::string, std::string> cases[] = {
        {"a.bmp", ".BMP"},      {"C:\\x\\a.Bmp", ".BMP"},
        {"a.tar.png", ".PNG"},  {"noextension", ""},
        {"folder.d\\file", ""}, {"folder.d/file", ""},
        {"drive.x:file", ""},   {"trailing.", "."},
        {".cur", ".CUR"},       {"a.\xC3\xA9x", ".\xC3\xA9X"},
    };
    for (const auto& [path, extension] : cases) {
        EXPECT_EQ(upperExtension(path), extension) << path;
    }
}

}  // namespace
}  // namespace kestrova
