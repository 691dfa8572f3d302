/*
 * Passes a field of up to 64 bits through the stream's own bit calls, low 32 bits first, then the
 * rest.
 */
#include "Source/net/NetFieldBatch.h"

void NetFieldBatch::Writer::Spill(BitStream& s, uint64_t v, int n) noexcept {
    s.WriteBits(static_cast<uint32_t>(v), n < 32 ? n : 32);
    if (n > 32) s.WriteBits(static_cast<uint32_t>(v >> 32), n - 32);
}

uint64_t NetFieldBatch::Reader::Spill(BitStream& s, int n) noexcept {
    uint64_t v = s.ReadBits(n < 32 ? n : 32);
    if (n > 32) v |= static_cast<uint64_t>(s.ReadBits(n - 32)) << 32;
    return v;
}
