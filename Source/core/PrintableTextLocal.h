// Text from players, scripts or the network for a log or status line: control
// characters (a tab or newline among them) become '?', the copy is cut to fit.
//
//   char name[64]; CopyPrintable(name, sizeof name, GetMissionName());
#pragma once

#include <cstddef>

inline void CopyPrintable(char* out, size_t size, const char* in) {
    if (size == 0) return;
    size_t n = 0;
    for (; in != nullptr && in[n] != 0 && n + 1 < size; ++n) {
        const unsigned char c = static_cast<unsigned char>(in[n]);
        out[n] = c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    out[n] = 0;
}
