/*
 * Maps between key codes and list positions through one table, built on the first lookup and
 * constant afterwards. Both lookups check their range first, so out-of-range arguments never index
 * the arrays.
 */
#include "Source/control/BindableKeys.h"

namespace {

struct BindableTable {
    uint8_t codes[kBindableKeyCount] = {};
    int16_t indexOf[256];
    BindableTable() {
        static const uint8_t kSingles[] = {0x70, 0x73, 0x79, 0x7B, 0x7D, 0x7E, 0x8D, 0x99, 0x9C, 0x9D, 0xA4,
                                           0xAE, 0xB0, 0xB2, 0xB3, 0xB5, 0xB7, 0xB8, 0xC5, 0xCB, 0xCD, 0xE3};
        struct Range { int first, last; };
        static const Range kRanges[] = {{0x01, 0x53}, {0x56, 0x58}, {0x64, 0x66}, {0x90, 0x97}, {0xA0, 0xA2},
                                        {0xC7, 0xC9}, {0xCF, 0xD3}, {0xDB, 0xDF}, {0xE5, 0xED}};
        // The ranges mark 122 codes and the singles 22 more without overlap, which must add up to
        // kBindableKeyCount.
        bool bindable[256] = {};
        for (const Range& r : kRanges)
            for (int c = r.first; c <= r.last; ++c) bindable[c] = true;
        for (uint8_t c : kSingles) bindable[c] = true;
        int n = 0;
        // Ascending codes give ascending positions: 0x01 to 0x53 take 0 to 82, so 0x56 gets 83.
        for (int c = 0; c < 256; ++c) {
            indexOf[c] = -1;
            if (bindable[c] && n < kBindableKeyCount) {
                indexOf[c] = static_cast<int16_t>(n);
                codes[n++] = static_cast<uint8_t>(c);
            }
        }
    }
};

const BindableTable& Table() {
    static const BindableTable table;
    return table;
}

}  // namespace

int GetBindableButtonCode(int n) { return (n >= 0 && n < kBindableKeyCount) ? Table().codes[n] : 0; }

int BindableKeyIndex(int code) { return (code >= 0 && code < 256) ? Table().indexOf[code] : -1; }
