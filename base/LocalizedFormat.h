// Checked formatting of a localized text: the format comes from a level file,
// so it never decides how an argument is read.
//
//   const char16_t* format = Localize(key);                       // u"%s (%d)"
//   FormatLocalizedText(out, 128, format, {FormatArg::Text(name), FormatArg::Integer(3)});   // u"Blue (3)"
//
// A conversion is "%", flags from "-+ 0#", a width of at most two digits, a
// "." and a precision of at most two digits, then one of: "d" "i" "u" "x" "X"
// (integer), "f" "e" "g" (float), "s" (text: the width pads, the precision
// keeps at most that many characters). "%%" writes "%". A conversion is filled
// only when the next argument is of its kind; a kind mismatch, a missing
// argument, "%n", "*", a length modifier, a longer width or precision, any
// other conversion or a "%" at the end ends the text there. Extra arguments
// are ignored. The capacity counts characters with the terminator (as in
// WideString.h): nothing is written past it, output that does not fit is cut.
#pragma once

#include <cstdint>
#include <initializer_list>

struct FormatArg {
    enum Kind : uint8_t { kText, kInteger, kFloat };

    static FormatArg Text(const char16_t* text) {
        FormatArg a;
        a.kind = kText;
        a.text = text;
        return a;
    }
    static FormatArg Integer(int64_t value) {
        FormatArg a;
        a.kind = kInteger;
        a.integer = value;
        return a;
    }
    static FormatArg Float(double value) {
        FormatArg a;
        a.kind = kFloat;
        a.real = value;
        return a;
    }

    Kind kind = kText;
    const char16_t* text = nullptr;   // null reads as an empty text
    int64_t integer = 0;
    double real = 0.0;
};

// Yields the number of characters written before the terminator; `complete`
// (when given) tells whether the whole format was used (false when a
// conversion ended it; a cut for room still counts as complete).
int FormatLocalizedText(char16_t* dst, int capacity, const char16_t* format, const FormatArg* args, int count,
                        bool* complete = nullptr);
int FormatLocalizedText(char16_t* dst, int capacity, const char16_t* format, std::initializer_list<FormatArg> args,
                        bool* complete = nullptr);
