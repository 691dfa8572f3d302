// Private to the bank and stream-table readers: the key/value words of one
// "sample" header (after its "sample" key) up to the end key.
#pragma once

#include <cstdint>

#include "base/FileChunk.h"

namespace Snd {

struct SampleHeaderWords {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t rate = 0;
    uint32_t length = 0;
    uint32_t extraBytes = 0;
    uint32_t sharedId = 0;
    bool hasShared = false;
};

// False when the header is cut short before its end key.
inline bool ReadSampleHeaderWords(FileChunk& info, SampleHeaderWords& out) {
    while (info.Remaining() >= 4) {
        const uint32_t key = info.ReadU32();
        if (key == 0x2E789FB4u) return true;   // end of the header
        if (info.Remaining() < 4) return false;
        const uint32_t v = info.ReadU32();
        switch (key) {
        case 0x37386AE0u: out.id = v; break;           // "Id"
        case 0x23A0D95Cu: out.size = v; break;         // "SIZE"
        case 0x2FB31C01u: out.rate = v; break;
        case 0x1D48FEEFu: out.length = v; break;
        case 0x809608B6u: out.extraBytes = v; break;
        case 0x7D268157u: out.sharedId = v; out.hasShared = true; break;
        default: break;
        }
    }
    return false;
}

}  // namespace Snd
