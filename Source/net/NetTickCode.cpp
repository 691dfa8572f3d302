/*
 * Shortens a tick to its low 11 bits and rebuilds it from the block of 2048 that holds the
 * reference, so a tick must lie within about 1024 of the reader's reference.
 */
#include "Source/net/NetTickCode.h"

#include "Source/net/BitStream.h"

namespace {

uint32_t s_reference = 0;

}  // namespace

void SetTickCodeReference(uint32_t tick) { s_reference = tick; }
uint32_t GetTickCodeReference() { return s_reference; }

void WriteTickCode(BitStream& stream, int32_t tick) {
    if (tick == -1) {
        stream.WriteBits(2047, 11);
        return;
    }
    const uint32_t v = static_cast<uint32_t>(tick) & 2047u;
    // 2047 stands for -1 and 2046 is the escape, so ticks ending in either value take one extra
    // bit.
    if (v == 2047u || v == 2046u) {
        stream.WriteBits(2046, 11);
        stream.WriteBits(v == 2046u ? 1u : 0u, 1);
    } else {
        stream.WriteBits(v, 11);
    }
}

int32_t ReadTickCode(BitStream& stream) {
    uint32_t v = stream.ReadBits(11);
    if (v == 2047u) return -1;
    if (v == 2046u) v = stream.ReadBits(1) != 0 ? 2046u : 2047u;
    const uint32_t r = s_reference & 2047u;
    int64_t tick = static_cast<int64_t>(s_reference & ~2047u) | v;
    // Picks the nearer block: with reference 4000, code 10 first gives 2058, and 10 < 928 moves it
    // to 4106.
    if (r < 1024u && v > r + 1024u) tick -= 2048;
    else if (r >= 1024u && v < r - 1024u) tick += 2048;
    return static_cast<int32_t>(tick);
}

void Write64(BitStream& stream, uint64_t value) {
    stream.WriteBits(static_cast<uint32_t>(value), 32);
    stream.WriteBits(static_cast<uint32_t>(value >> 32), 32);
}

uint64_t Read64(BitStream& stream) {
    const uint64_t low = stream.ReadBits(32);
    const uint64_t high = stream.ReadBits(32);
    return low | (high << 32);
}
