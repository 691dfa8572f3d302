/*
 * Tests the bounded text functions for bytes and for 16-bit characters: copying, appending,
 * converting, comparing, changing case and formatting. Capacities count the terminator. The copy,
 * append and conversion functions return the text length if everything fitted and the capacity if
 * the text was cut, so a result equal to the capacity signals a cut. The formatters differ: they
 * return the characters written, cut or not, and -1 for a conversion they do not know.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/KtlString.h"
#include "base/WideString.h"

namespace {

// Wraps the text so that EXPECT_EQ compares characters and not pointers.
std::u16string Wide(const char16_t* s) { return s; }

// Destination buffers are filled with a guard byte so writes past the
// capacity show up.
TEST(TextFunctionsTest, ByteCopyAndAppendCutAndTerminate) {
    struct Case {
        const char* start;   // initial destination text (null: no terminator at all)
        const char* src;
        int capacity;
        bool append;
        const char* expected;
        int result;
    };
    // With capacity 4, "abcd" leaves room for three characters and the terminator, so the result
    // is 4, while "abc" fits and gives 3. In the last case no terminator lies within the 4 bytes:
    // append adds nothing, ends the text at index 3 and reports a cut.
    const Case cases[] = {
        {"", "abcdef", 4, false, "abc", 4},
        {"", "ab", 4, false, "ab", 2},
        {"", "abc", 4, false, "abc", 3},
        {"", "abcd", 4, false, "abc", 4},
        {"", "", 1, false, "", 0},
        {"", "x", 1, false, "", 1},
        {"ab", "cd", 8, true, "abcd", 4},
        {"ab", "cdef", 5, true, "abcd", 5},
        {"abc", "", 4, true, "abc", 3},
        {"abc", "d", 4, true, "abc", 4},
        {nullptr, "xy", 4, true, "QQQ", 4},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'Q', sizeof buffer);
        if (c.start != nullptr) std::strcpy(buffer, c.start);
        const int result = c.append ? StringAppend(buffer, c.src, c.capacity) : StringCopy(buffer, c.src, c.capacity);
        EXPECT_EQ(result, c.result) << c.src << " cap " << c.capacity;
        EXPECT_STREQ(buffer, c.expected) << c.src << " cap " << c.capacity;
        // Placing the start text also overwrites guard bytes, so the check begins after both that
        // text and the capacity.
        const int startEnd = c.start != nullptr ? static_cast<int>(std::strlen(c.start)) + 1 : 0;
        for (int i = std::max(c.capacity, startEnd); i < 16; ++i) {
            EXPECT_EQ(buffer[i], 'Q') << i;
        }
    }
    char untouched = 'Q';
    // With capacity 0 not even a terminator may be written.
    EXPECT_EQ(StringCopy(&untouched, "abc", 0), 0);
    EXPECT_EQ(StringAppend(&untouched, "abc", 0), 0);
    EXPECT_EQ(untouched, 'Q');
}

TEST(TextFunctionsTest, WideCopyAppendAndConversionsCut) {
    char16_t w[8];
    std::fill(std::begin(w), std::end(w), u'Q');
    EXPECT_EQ(WideStringCopy(w, u"abcdef", 4), 4);
    EXPECT_EQ(Wide(w), u"abc");
    EXPECT_EQ(w[4], u'Q');
    EXPECT_EQ(WideStringCopy(w, u"ab", 4), 2);
    EXPECT_EQ(WideStringAppend(w, u"c", 4), 3);
    // The text is already at its limit: nothing is added, and the result 4 reports the cut.
    EXPECT_EQ(WideStringAppend(w, u"d", 4), 4);
    EXPECT_EQ(Wide(w), u"abc");
    EXPECT_EQ(WideStringAssign(w, u"xyz", 8), w);
    EXPECT_EQ(WideStringLength(w), 3);
    EXPECT_EQ(WideStringLength(nullptr), 0);

    const char bytes[] = {'A', static_cast<char>(0xE9), 'b', 0};
    EXPECT_EQ(AsciiToWide(w, bytes, 8), 3);
    EXPECT_EQ(w[1], char16_t(0xFFE9));   // sign-extended
    EXPECT_EQ(Latin1ToWide(w, bytes, 8), 3);
    EXPECT_EQ(w[1], char16_t(0x00E9));
    // Two characters and the terminator fill the capacity of 3, so "b" is cut.
    EXPECT_EQ(Latin1ToWide(w, bytes, 3), 3);
    EXPECT_EQ(w[2], 0);

    char narrow[8];
    std::memset(narrow, 'Q', sizeof narrow);
    const char16_t mixed[] = {u'a', 0xE9, 0x263A, u'b', 0};
    // Characters the target set lacks are left out and not counted: ASCII loses 0xE9 and 0x263A,
    // Latin-1 only 0x263A.
    EXPECT_EQ(WideToAscii(narrow, mixed, 8), 2);
    EXPECT_STREQ(narrow, "ab");
    EXPECT_EQ(WideToLatin1(narrow, mixed, 8), 3);
    // The literal is split because "b" would otherwise be read as another hex digit of the escape.
    EXPECT_STREQ(narrow, "a\xE9" "b");
    std::memset(narrow, 'Q', sizeof narrow);
    EXPECT_EQ(WideToLatin1(narrow, mixed, 3), 3);
    EXPECT_STREQ(narrow, "a\xE9");
    EXPECT_EQ(narrow[3], 'Q');
}

TEST(TextFunctionsTest, WideCompareFindAndCase) {
    EXPECT_EQ(WideStringCompare(u"abc", u"abc"), 0);
    EXPECT_EQ(WideStringCompare(u"abd", u"abc"), 1);
    // The result is the difference of the first characters that differ; here the terminator meets
    // 'c', giving 0 - 'c'.
    EXPECT_EQ(WideStringCompare(u"ab", u"abc"), -'c');
    const char16_t high[] = {0xFFFF, 0};
    EXPECT_EQ(WideStringCompare(high, u"a"), 0xFFFF - 'a');   // unsigned characters
    EXPECT_EQ(WideStringCompare(nullptr, u""), 0);

    const char16_t* path = u"a/b/c";
    EXPECT_EQ(WideStringFindLast(path, u'/'), path + 3);
    EXPECT_EQ(WideStringFindLast(path, u'x'), nullptr);

    // The character after '%' keeps its case, so a conversion such as %S is not turned into
    // another one. Accented letters shift by 0x20 as well (0xC0 to 0xE0), but 0xDE stays as it is.
    char16_t text[] = {u'A', u'%', u'S', u'z', 0xC0, 0xDD, 0xDE, 0};
    WideToLower(text);
    const char16_t lower[] = {u'a', u'%', u'S', u'z', 0xE0, 0xFD, 0xDE, 0};
    EXPECT_EQ(Wide(text), Wide(lower));
    char16_t up[] = {u'a', u'%', u's', u'Z', 0xE0, 0xFD, 0xFE, 0};
    WideToUpper(up);
    const char16_t upper[] = {u'A', u'%', u's', u'Z', 0xC0, 0xDD, 0xFE, 0};
    EXPECT_EQ(Wide(up), Wide(upper));
}

TEST(TextFunctionsTest, Formatters) {
    char16_t out[32];
    // %f prints two decimals, so 1.5 becomes "1.50" and the text has 17 characters.
    EXPECT_EQ(WideFormatAscii(out, 32, "%s %d (%f) %c", "Kills", -3, 1.5f, 'x'), 17);
    EXPECT_EQ(Wide(out), u"Kills -3 (1.50) x");
    EXPECT_EQ(WideFormat(out, 32, u"%s=%f%%%c", u"hp", 0.3f, u'\u263A'), 9);
    EXPECT_EQ(Wide(out), u"hp=0.30%\u263A");
    const char high = static_cast<char>(0xE9);
    WideFormatAscii(out, 32, "%c", high);
    // The byte format widens %c with its sign, as AsciiToWide does.
    EXPECT_EQ(out[0], char16_t(0xFFE9));

    // Unknown conversions fail; what was written stays.
    EXPECT_EQ(WideFormat(out, 32, u"ab%x", 5), -1);
    EXPECT_EQ(Wide(out), u"ab");
    EXPECT_EQ(WideFormatAscii(out, 32, "a%%b"), -1);   // no "%%" in the byte format
    EXPECT_EQ(Wide(out), u"a");
    // A lone '%' at the end counts as an unknown conversion.
    EXPECT_EQ(WideFormat(out, 32, u"trailing %"), -1);

    // Output is cut at the capacity, numbers included.
    char16_t small[6];
    std::fill(std::begin(small), std::end(small), u'Q');
    // Capacity 5 holds four characters, so 123456 ends as "12" and the result 4 does not show that
    // digits are missing.
    EXPECT_EQ(WideFormatAscii(small, 5, "n=%d", 123456), 4);
    EXPECT_EQ(Wide(small), u"n=12");
    EXPECT_EQ(small[5], u'Q');
    EXPECT_EQ(WideFormat(small, 3, u"%s", u"abcdef"), 2);
    EXPECT_EQ(Wide(small), u"ab");
    EXPECT_EQ(WideFormat(small, 0, u"abc"), 0);
    // Capacity 0 writes nothing: the 'a' is left from the call before.
    EXPECT_EQ(small[0], u'a');
}

}  // namespace
