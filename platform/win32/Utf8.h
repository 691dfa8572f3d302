// UTF-8 encoding of one code point, appended to a byte string; callers decide
// what replaces unpaired surrogates and control characters before encoding.
// NextUtf16 decodes UTF-16 one code point at a time.
//   std::string s; AppendUtf8(s, 0x1F600);   // four bytes
//   for (size_t i = 0; i < n && text[i]; ++i) AppendUtf8(s, NextUtf16(text, n, i, 0xFFFD));
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The code point at text[i]; a surrogate pair advances i to its second unit.
// An unpaired surrogate gives `replacement`. Units at `end` and beyond are not read.
inline uint32_t NextUtf16(const char16_t* text, size_t end, size_t& i, uint32_t replacement) {
    const uint32_t c = text[i];
    if (c < 0xD800 || c > 0xDFFF) return c;
    if (c <= 0xDBFF && i + 1 < end && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
        return 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i]) - 0xDC00);
    }
    return replacement;
}

inline void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
