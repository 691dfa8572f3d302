/*
 * Turns numbers into HUD text through printf formats, each checked before it can reach snprintf.
 * FormatInteger and FormatFloat replace a format that IsNumberFormat refuses with a default one.
 * FormatTime splits a time into days, hours, minutes and seconds and sends each piece through
 * those two. Results are cut at kMaxNumberText characters and stay terminated.
 */
#include "Source/hud/HudNumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace HUD {

namespace {

// Width and precision of at most three digits each.
const char* SkipDigits(const char* p) {
    // A fourth digit is left for the caller, which takes it for the conversion letter and refuses
    // the format: "%999d" passes, "%1000d" does not.
    for (int n = 0; n < 3 && *p >= '0' && *p <= '9'; ++n) ++p;
    return p;
}

void Append(char (&out)[kMaxNumberText + 1], int& length, const char* text) {
    for (; *text != 0 && length < kMaxNumberText; ++text) out[length++] = *text;
    out[length] = 0;
}

void AppendChar(char (&out)[kMaxNumberText + 1], int& length, char c) {
    if (length < kMaxNumberText) out[length++] = c;
    out[length] = 0;
}

// A format that is only "%[-0][width]d" written as snprintf writes it (the
// time walk's pieces and the default "%d"); false for any other format.
bool FormatPlainInteger(char (&out)[kMaxNumberText + 1], const char* format, int value) {
    if (format[0] != '%') return false;
    const char* p = format + 1;
    bool left = false, zero = false;
    for (; *p == '-' || *p == '0'; ++p) (*p == '-' ? left : zero) = true;
    int width = 0;
    for (int n = 0; n < 3 && *p >= '0' && *p <= '9'; ++n, ++p) width = width * 10 + (*p - '0');
    // Leaves before anything is written to out, so the caller can still hand the format to
    // snprintf.
    if (p[0] != 'd' || p[1] != 0) return false;
    char digits[10];
    int n = 0;
    // Negating as unsigned gives the magnitude of the lowest int, 2147483648, without overflow;
    // its ten digits just fill the buffer.
    unsigned u = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + u % 10u);
        u /= 10u;
    } while (u != 0);
    const int body = n + (value < 0 ? 1 : 0);
    int length = 0;
    // Padding depends on order: spaces go before the sign, zeros after it, and '-' overrides '0'.
    // "%05d" with -42 has a body of 3, so it writes '-', two zeros and "42": "-0042".
    if (!left && !zero)
        for (int i = body; i < width; ++i) AppendChar(out, length, ' ');
    if (value < 0) AppendChar(out, length, '-');
    if (!left && zero)
        for (int i = body; i < width; ++i) AppendChar(out, length, '0');
    while (n > 0) AppendChar(out, length, digits[--n]);
    if (left)
        for (int i = body; i < width; ++i) AppendChar(out, length, ' ');
    out[length] = 0;
    return true;
}

}  // namespace

// "%%" is skipped uncounted, so "%d%%" passes. Length modifiers, '*' and "%s" fail, since the
// argument passed later is one plain int or double.
bool IsNumberFormat(const char* format, NumberFormatClass cls) {
    if (format == nullptr) return false;
    const char* conversions = cls == kIntegerFormat ? "diuxX" : "feg";
    int count = 0;
    for (const char* p = format; *p != 0; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++p;
        while (*p != 0 && std::strchr("-+ #0", *p) != nullptr) ++p;
        p = SkipDigits(p);
        if (*p == '.') p = SkipDigits(p + 1);
        // The terminator is tested first because strchr would find it in the conversion string and
        // report a match.
        if (*p == 0 || std::strchr(conversions, *p) == nullptr) return false;
        ++count;
    }
    return count == 1;
}

void FormatInteger(char (&out)[kMaxNumberText + 1], const char* format, int value) {
    if (!IsNumberFormat(format, kIntegerFormat)) format = "%d";
    if (!FormatPlainInteger(out, format, value)) std::snprintf(out, sizeof out, format, value);
}

void FormatFloat(char (&out)[kMaxNumberText + 1], const char* format, double value) {
    if (!IsNumberFormat(format, kFloatFormat)) format = "%f";
    std::snprintf(out, sizeof out, format, value);
}

void FormatTime(char (&out)[kMaxNumberText + 1], const char* timeFormat, float v, const char* integerFormat,
                const char* floatFormat) {
    out[0] = 0;
    const float m = std::floor(v / 60.0f);
    // Tested while still a float, since casting an out-of-range value to int is undefined. Hours
    // and days are smaller than the minutes in size, so this bound covers them too.
    if (!std::isfinite(v) || !(m >= -2147483648.0f && m < 2147483648.0f)) {
        std::snprintf(out, sizeof out, "--");
        return;
    }
    // 3725 gives m 62, s 5, h 1, minutes 2 and d 0. Floors keep the parts positive below zero: -5
    // gives m -1 and s 55, then minutes 59, hours 23 and d -1.
    const float s = v - 60.0f * m;
    const float h = std::floor(m / 60.0f);
    const float minutes = m - 60.0f * h;
    const float d = std::floor(h / 24.0f);
    const float hours = h - 24.0f * d;
    int length = 0;
    char spec[31];
    int specLength = 0;
    bool abandoned = false;
    for (const char* p = timeFormat != nullptr ? timeFormat : ""; *p != 0; ++p) {
        const char c = *p;
        if (abandoned) {
            if (c != '%') AppendChar(out, length, c);
            continue;
        }
        if (specLength == 0) {
            if (c == '%') {
                spec[specLength++] = c;
            } else {
                AppendChar(out, length, c);
            }
            continue;
        }
        if (c != 'd' && c != 'h' && c != 'm' && c != 's') {
            spec[specLength++] = c;
            // Stops at 30 characters to keep spec within its 31 bytes. The collected piece is
            // dropped and the rest of the format is copied as plain text without its '%' signs.
            if (specLength >= 30) abandoned = true;
            continue;
        }
        // The time letter becomes 'd', so "%02m" is printed as "%02d"; resetting specLength
        // resumes the search for the next '%'.
        spec[specLength++] = 'd';
        spec[specLength] = 0;
        specLength = 0;
        char piece[kMaxNumberText + 1];
        if (c == 's' && floatFormat != nullptr) {
            FormatFloat(piece, floatFormat, static_cast<double>(s));
        } else if (c == 's') {
            // The cast drops the fraction, so 5.75 seconds show as 5; the float format above keeps
            // it.
            FormatInteger(piece, integerFormat != nullptr ? integerFormat : spec, static_cast<int>(s));
        } else {
            FormatInteger(piece, spec, static_cast<int>(c == 'd' ? d : (c == 'h' ? hours : minutes)));
        }
        Append(out, length, piece);
    }
}

}  // namespace HUD
