// StreamNetBits: a BitStream behind the WeaponNetBits face, so that the
// replicated parts the lower folders write (weapon states, a flyer's path
// follower) go into the game update's own stream.
//
//   StreamNetBits bits(stream);
//   weapon->WriteNetState(bits);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/weapons/WeaponNetBits.h"

class StreamNetBits final : public WeaponNetBits {
public:
    explicit StreamNetBits(BitStream& s) : s_(s) {}
    void WriteBits(uint32_t value, int count) override {
        if (count > 0) s_.WriteBits(value, count);
    }
    uint32_t ReadBits(int count) override { return count > 0 ? s_.ReadBits(count) : 0u; }

private:
    BitStream& s_;
};
