// Wide (16-bit) text functions and wide formatters.
#include "base/WideString.h"

#include "base/BoundedTextLocal.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {

// The signed char step makes the result independent of whether plain char is signed: byte 0xE9
// becomes 0xFFE9 here and 0x00E9 in ZeroExtend.
inline char16_t SignExtend(char c) {
    return static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
}

inline char16_t ZeroExtend(char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); }

constexpr char16_t kEmptyWide[1] = {0};

// Output of one formatting run: never writes past the capacity.
class WideWriter {
public:
    // A null destination or a capacity of 0 or less becomes capacity 0. Full is then true from the
    // start and Finish skips the terminator, so nothing is written.
    WideWriter(char16_t* dst, int capacity) : dst_(dst), capacity_(capacity > 0 && dst != nullptr ? capacity : 0) {}

    // One slot is held back for the terminator: capacity 4 is full after 3 characters.
    bool Full() const { return count_ >= capacity_ - 1; }
    void Put(char16_t c) {
        if (!Full()) dst_[count_++] = c;
    }
    void PutBytes(const char* text) {
        for (; text != nullptr && *text != 0 && !Full(); ++text) Put(SignExtend(*text));
    }
    void PutWide(const char16_t* text) {
        for (; text != nullptr && *text != 0 && !Full(); ++text) Put(*text);
    }
    // Numbers: printed into a 64-byte buffer, then widened.
    void PutInt(int value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%d", value);
        PutBytes(buffer);
    }
    void PutFloat(double value) {
        // The longest float output, a sign, 39 digits and two decimals, is 43 characters and fits;
        // snprintf cuts a longer double to 63.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        PutBytes(buffer);
    }
    int Finish(bool failed) {
        if (capacity_ > 0) dst_[count_] = 0;
        return failed ? -1 : count_;
    }

private:
    char16_t* dst_;
    int capacity_;
    int count_ = 0;
};

// C is the character type of the format. It also decides which pointer type "%s" reads from args,
// so the caller's arguments must match the format's width.
template <class C>
int FormatInto(char16_t* dst, int capacity, const C* format, va_list args) {
    constexpr bool kWide = sizeof(C) == sizeof(char16_t);
    WideWriter out(dst, capacity);
    if (format == nullptr) return out.Finish(false);
    // Formatting ends as soon as the output is full, so a bad conversion beyond the cut goes
    // unnoticed: capacity 4 with "abc%q" yields 3, not -1.
    for (const C* p = format; *p != 0 && !out.Full(); ++p) {
        if (*p != C('%')) {
            if constexpr (kWide) {
                out.Put(static_cast<char16_t>(*p));
            } else {
                out.Put(SignExtend(static_cast<char>(*p)));
            }
            continue;
        }
        ++p;
        switch (static_cast<char16_t>(*p)) {
        case u'c': {
            // A character passed through varargs arrives promoted to int and has to be read as
            // one.
            const int c = va_arg(args, int);
            if constexpr (kWide) {
                out.Put(static_cast<char16_t>(c));
            } else {
                out.Put(SignExtend(static_cast<char>(c)));
            }
            break;
        }
        case u'd':
            out.PutInt(va_arg(args, int));
            break;
        case u'f':
            out.PutFloat(va_arg(args, double));
            break;
        case u's':
            if constexpr (kWide) {
                out.PutWide(va_arg(args, const char16_t*));
            } else {
                out.PutBytes(va_arg(args, const char*));
            }
            break;
        case u'%':
            if constexpr (kWide) {
                out.Put(u'%');
                break;
            }
            return out.Finish(true);
        default:   // also a "%" at the end of the format
            // Returning at once also keeps the loop from stepping past the terminator when the
            // format ends in "%".
            return out.Finish(true);
        }
    }
    return out.Finish(false);
}

template <class Step>
char16_t* ChangeCase(char16_t* s, Step step) {
    if (s == nullptr) return s;
    char16_t previous = 0;
    for (char16_t* p = s; *p != 0; ++p) {
        const char16_t c = *p;
        // The test looks at the character before, whatever its own role: lowering "%D AB" gives
        // "%D ab", and in "%%A" the A stays too.
        if (previous != u'%') *p = step(c);
        previous = c;
    }
    return s;
}

}  // namespace

int WideStringLength(const char16_t* s) {
    if (s == nullptr) return 0;
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

int WideStringCopy(char16_t* dst, const char16_t* src, int capacity) {
    // The first lambda picks the characters to keep and the second converts them; a plain copy
    // keeps all and changes none.
    return BoundedCopy(dst, src, capacity, [](char16_t) { return true; }, [](char16_t c) { return c; });
}

// Yields dst for use inside an expression, so the caller cannot tell from the result that the text
// was cut.
char16_t* WideStringAssign(char16_t* dst, const char16_t* src, int capacity) {
    WideStringCopy(dst, src, capacity);
    return dst;
}

int WideStringAppend(char16_t* dst, const char16_t* src, int capacity) {
    return BoundedAppend(dst, src, capacity, WideStringCopy);
}

int WideStringCompare(const char16_t* a, const char16_t* b) {
    if (a == nullptr) a = kEmptyWide;
    if (b == nullptr) b = kEmptyWide;
    for (;; ++a, ++b) {
        // The terminator takes part in the comparison, so a prefix sorts first: "ab" against "abc"
        // gives 0 - 99 = -99. A null text likewise sorts before any that is not empty.
        if (*a != *b) return static_cast<int>(*a) - static_cast<int>(*b);
        if (*a == 0) return 0;
    }
}

const char16_t* WideStringFindLast(const char16_t* s, char16_t c) {
    if (s == nullptr || c == 0) return nullptr;
    const char16_t* last = nullptr;
    for (; *s != 0; ++s)
        if (*s == c) last = s;
    return last;
}

char16_t* WideStringFindLast(char16_t* s, char16_t c) {
    return const_cast<char16_t*>(WideStringFindLast(static_cast<const char16_t*>(s), c));
}

char16_t* WideToLower(char16_t* s) {
    return ChangeCase(s, [](char16_t c) {
        const bool upper = (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDD);
        return upper ? static_cast<char16_t>(c + 0x20) : c;
    });
}

char16_t* WideToUpper(char16_t* s) {
    return ChangeCase(s, [](char16_t c) {
        const bool lower = (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFD);
        return lower ? static_cast<char16_t>(c - 0x20) : c;
    });
}

int AsciiToWide(char16_t* dst, const char* src, int capacity) {
    return BoundedCopy(dst, src, capacity, [](char) { return true; }, SignExtend);
}

int Latin1ToWide(char16_t* dst, const char* src, int capacity) {
    return BoundedCopy(dst, src, capacity, [](char) { return true; }, ZeroExtend);
}

int WideToAscii(char* dst, const char16_t* src, int capacity) {
    return BoundedCopy(dst, src, capacity, [](char16_t c) { return c < 0x80; },
                       [](char16_t c) { return static_cast<char>(c & 0xFF); });
}

int WideToLatin1(char* dst, const char16_t* src, int capacity) {
    return BoundedCopy(dst, src, capacity, [](char16_t c) { return c < 0x100; },
                       [](char16_t c) { return static_cast<char>(c & 0xFF); });
}

int WideFormatAscii(char16_t* dst, int capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = FormatInto(dst, capacity, format, args);
    va_end(args);
    return result;
}

int WideFormat(char16_t* dst, int capacity, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = FormatInto(dst, capacity, format, args);
    va_end(args);
    return result;
}

// The caller still owns args and must call va_end on it. Its value is indeterminate once
// conversions have been read, so it cannot be reused without a va_copy made beforehand.
int WideFormatV(char16_t* dst, int capacity, const char16_t* format, va_list args) {
    return FormatInto(dst, capacity, format, args);
}

int Utf8ToWide(char16_t* dst, const char* src, int capacity) {
    if (dst == nullptr || capacity <= 0) return 0;
    int n = 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src != nullptr ? src : "");
    while (*s != 0) {
        // Stays U+FFFD when the byte cannot start a sequence, such as a stray continuation byte or
        // 0xF8 and above.
        uint32_t cp = 0xFFFD;
        int extra = 0;
        if (*s < 0x80) {
            cp = *s;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            extra = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            cp = *s & 0x07;
            extra = 3;
        }
        // The lead byte is consumed even when it is malformed, which guarantees that the loop
        // advances.
        const unsigned char* lead = s++;
        bool ok = extra > 0 || *lead < 0x80;
        for (int i = 0; i < extra && ok; ++i) {
            // The offending byte is not consumed and starts the next sequence: C3 41 gives U+FFFD,
            // then "A". The terminator fails this test too, so a truncated sequence does not read
            // past the end.
            if ((*s & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*s++ & 0x3F);
        }
        // Smallest code point allowed for each number of continuation bytes, to reject overlong
        // forms: C0 80 decodes to 0, below 0x80, and becomes U+FFFD.
        const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // Ends the whole conversion, so no shorter character from later in the text takes the
            // place of the pair.
            if (n + 2 > capacity - 1) break;
            // Splits the remaining 20 bits into two halves: U+1F600 leaves 0xF600, whose upper
            // bits 0x3D give 0xD83D and lower bits 0x200 give 0xDE00.
            cp -= 0x10000;
            dst[n++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            dst[n++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            if (n + 1 > capacity - 1) break;
            dst[n++] = static_cast<char16_t>(cp);
        }
    }
    dst[n] = 0;
    return n;
}
