// The records of a level's "prp_" chunk, for its readers in this folder:
// each a "DATA" chunk {u32 keyword (NameHash), u8 value count, values of 4
// bytes (a float or a NameHash) or texts with their terminator}. A record
// whose count asks for more values than its bytes hold is skipped.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"

struct PropRecord {
    uint32_t keyword = 0;
    uint32_t count = 0;
};

// The head of a record of any tag; false for a record too short for its head.
inline bool ReadPropRecordHeadOfAnyTag(FileChunk& child, PropRecord& r) {
    if (child.Remaining() < 5) return false;
    r.keyword = child.ReadU32();
    r.count = child.ReadU8();
    return true;
}

// The head of a "DATA" child; false for another tag or a record too short for its head.
inline bool ReadPropRecordHead(FileChunk& child, PropRecord& r) {
    return child.Tag() == ChunkTag("DATA") && ReadPropRecordHeadOfAnyTag(child, r);
}

// The record holds its count of 4-byte values.
inline bool PropValuesFit(const FileChunk& child, const PropRecord& r) { return r.count * 4u <= child.Remaining(); }

// The next value as a finite float (false when there is none or it is not finite).
inline bool ReadPropFloat(FileChunk& child, float& out) {
    if (child.Remaining() < 4) return false;
    const float f = child.ReadFloat();
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

inline uint32_t ReadPropName(FileChunk& child) { return child.Remaining() >= 4 ? child.ReadU32() : 0u; }
