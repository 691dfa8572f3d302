// UTF-16 decoding and UTF-8 encoding of single code points.
#include "platform/win32/Utf8.h"

#include <gtest/gtest.h>

namespace {

std::string Narrow(const std::u16string& text, size_t end, uint32_t replacement) {
    std::string out;
    for (size_t i = 0; i < end && text[i] != 0; ++i) AppendUtf8(out, NextUtf16(text.data(), end, i, replacement));
    return out;
}

TEST(Utf8Test, DecodesPairsAndReplacesLoneSurrogates) {
    struct Case {
        std::u16string text;
        size_t end;
        std::string expected;
    } cases[] = {
        {u"a\u00e9\u20ac", 3, "a\xC3\xA9\xE2\x82\xAC"},
        {std::u16string{0xD83D, 0xDE00, 'x'}, 3, "\xF0\x9F\x98\x80x"},    // a pair
        {std::u16string{0xD83D, 'x'}, 2, "?x"},                             // high without low
        {std::u16string{0xDE00, 0xD83D}, 2, "??"},                          // low first, high at the end
        {std::u16string{0xD83D, 0xDE00}, 1, "?"},                           // the end cuts the pair
        {std::u16string{'a', 0, 'b'}, 3, "a"},                              // the terminator ends the text
    };
    for (const Case& c : cases) EXPECT_EQ(Narrow(c.text, c.end, '?'), c.expected);
}

}  // namespace
