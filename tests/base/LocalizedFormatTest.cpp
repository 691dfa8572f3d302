// Checked formatting of localized texts: hostile formats from a level file end
// the text at the first conversion that does not fit the typed arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/LocalizedFormat.h"

namespace {

// Makes a format printable for the trace output; units outside ASCII become '?', and null gives an
// empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

TEST(LocalizedFormatTest, ConversionsFillOnlyWhenTheNextArgumentIsOfTheirKind) {
    const FormatArg name = FormatArg::Text(u"tst_trooper");
    const FormatArg three = FormatArg::Integer(3);
    const FormatArg half = FormatArg::Float(0.5);
    // Each row gives the text expected up to the first conversion that cannot be filled. That
    // conversion and everything after it are dropped, literals included: "%d %s" with a text first
    // yields nothing, not even the space. Widths and precisions may have two digits, so %999d and
    // %.100f stop the text, while the buffer test below uses 99.
    const struct {
        const char16_t* format;
        std::initializer_list<FormatArg> args;
        const char16_t* text;
        bool complete;
    } cases[] = {
        // What the callers' formats use.
        {u"%s (%d)", {name, three}, u"tst_trooper (3)", true},
        {u"In play: %d of %d", {three, FormatArg::Integer(-12)}, u"In play: 3 of -12", true},
        {u"[%2d|%-3d|%03d|%+d|%u|%x]", {three, three, three, three, three, FormatArg::Integer(255)},
         u"[ 3|3  |003|+3|3|ff]", true},
        {u"%.1f%% %5.2f %e", {half, FormatArg::Float(-2.125), FormatArg::Float(1500.0)},
         u"0.5% -2.12 1.500000e+03", true},
        {u"<%12s><%-12s><%.3s>", {name, name, name}, u"< tst_trooper><tst_trooper ><tst>", true},
        {u"100%% sure", {}, u"100% sure", true},
        {u"%s", {FormatArg::Text(nullptr)}, u"", true},
        {u"%d", {three, three}, u"3", true},   // extra arguments are ignored
        {u"", {name}, u"", true},
        // A kind mismatch: the order swapped, a text read as a number and back.
        {u"%d %s", {name, three}, u"", false},
        {u"Team %s has %d", {name, name}, u"Team tst_trooper has ", false},
        {u"%s and %f", {name, three}, u"tst_trooper and ", false},
        {u"%d then %d", {three, half}, u"3 then ", false},
        // More conversions than arguments.
        {u"%s (%d) %s", {name, three}, u"tst_trooper (3) ", false},
        {u"Go %s!", {}, u"Go ", false},
        // Conversions that are never filled.
        {u"%s%n!", {name, three}, u"tst_trooper", false},
        {u"%d%hn", {three, three}, u"3", false},
        {u"%c", {three}, u"", false},
        {u"%p", {three}, u"", false},
        {u"%ls", {name}, u"", false},
        {u"%lld", {three}, u"", false},
        {u"%*d", {three, three}, u"", false},
        {u"%.*s", {three, name}, u"", false},
        {u"%1$s", {name}, u"", false},
        {u"%999d", {three}, u"", false},   // a width of three digits
        {u"%.100f", {half}, u"", false},
        {u"%q then", {name}, u"", false},
        {u"tail %", {name}, u"tail ", false},
        {u"%-", {three}, u"", false},
        {u"%5.", {three}, u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.format));
        char16_t out[64];
        // Starts as the opposite of the expected value, so a call that never sets the flag fails
        // the check.
        bool complete = !c.complete;
        const int n = FormatLocalizedText(out, 64, c.format, c.args, &complete);
        EXPECT_EQ(std::u16string(out), std::u16string(c.text));
        // The returned length leaves out the terminator.
        EXPECT_EQ(n, static_cast<int>(std::u16string(c.text).size()));
        EXPECT_EQ(complete, c.complete);
    }
}

TEST(LocalizedFormatTest, OutputStaysInsideTheCallersBuffer) {
    // Guard characters after the capacity must stay as they were.
    const struct {
        const char16_t* format;
        FormatArg arg;
        int capacity;
        const char16_t* text;
    } cases[] = {
        {u"%s", FormatArg::Text(u"abcdefgh"), 5, u"abcd"},
        {u"ab%99s", FormatArg::Text(u"x"), 6, u"ab   "},
        {u"%99d", FormatArg::Integer(7), 4, u"   "},
        {u"%.99f", FormatArg::Float(1e308), 8, u"1000000"},
        {u"%f", FormatArg::Float(INFINITY), 8, u"inf"},
        {u"%d", FormatArg::Integer(INT64_MIN), 32, u"-9223372036854775808"},
        {u"%d", FormatArg::Integer(5), 1, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.format));
        char16_t out[40];
        // The array is larger than any capacity above, so a write past the limit lands on a '#'
        // and is caught by the loop below instead of damaging the stack.
        for (char16_t& x : out) x = u'#';
        // The completion flag is optional and left out here.
        FormatLocalizedText(out, c.capacity, c.format, {c.arg});
        EXPECT_EQ(std::u16string(out), std::u16string(c.text));
        for (int i = c.capacity; i < 40; ++i) EXPECT_EQ(out[i], u'#') << i;
    }
    // With capacity 0 there is no room even for a terminator, so the buffer has to stay as it was.
    char16_t untouched[2] = {u'#', u'#'};
    EXPECT_EQ(FormatLocalizedText(untouched, 0, u"abc", {}), 0);
    EXPECT_EQ(untouched[0], u'#');
    EXPECT_EQ(FormatLocalizedText(nullptr, 8, u"abc", {}), 0);
    // A null format still leaves a terminated empty string in a usable buffer, so the caller can
    // display the result without checking.
    char16_t empty[4];
    EXPECT_EQ(FormatLocalizedText(empty, 4, nullptr, {FormatArg::Integer(1)}), 0);
    EXPECT_EQ(empty[0], 0);
}

}  // namespace
