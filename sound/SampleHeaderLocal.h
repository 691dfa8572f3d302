// Private to the bank and stream-table readers: u32 key/value words up to an
// end key, as the headers of banks, stream tables and their samples hold them.
#pragma once

#include <cstdint>

#include "base/FileChunk.h"
#include "base/NameHash.h"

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

// Hands each key and value to `take` until `endKey`; false when the words
// are cut short before it.
template <typename Take>
bool ReadHeaderWords(FileChunk& info, uint32_t endKey, Take take) {
    while (info.Remaining() >= 4) {
        const uint32_t key = info.ReadU32();
        if (key == endKey) return true;
        if (info.Remaining() < 4) return false;
        take(key, info.ReadU32());
    }
    return false;
}

// The record of `count` read so far that a sharing header names (the last
// with that id), or none.
template <typename Record>
const Record* FindSharedRecord(const Record* records, uint32_t count, uint32_t id) {
    const Record* found = nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (records[i].id == id) found = &records[i];
    return found;
}

// False when the header is cut short before its end key.
inline bool ReadSampleHeaderWords(FileChunk& info, SampleHeaderWords& out) {
    return ReadHeaderWords(info, 0x2E789FB4u, [&](uint32_t key, uint32_t v) {
        switch (key) {
        case HashName("Id"): out.id = v; break;
        case HashName("SIZE"): out.size = v; break;
        case 0x2FB31C01u: out.rate = v; break;
        case 0x1D48FEEFu: out.length = v; break;
        case 0x809608B6u: out.extraBytes = v; break;
        case 0x7D268157u: out.sharedId = v; out.hasShared = true; break;
        default: break;
        }
    });
}

}  // namespace Snd
