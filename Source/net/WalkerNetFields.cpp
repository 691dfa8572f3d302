/*
 * Writes and reads a walker's blend and leg pair as bit fields. Writer and reader must agree on
 * field order and widths, since the stream carries no markers between fields. Both blend readers
 * share ReadBlend, and only ApplyWalkerBlend goes on to move the animation.
 */
#include "Source/net/WalkerNetFields.h"

#include <algorithm>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"

namespace {

constexpr int kTimeBits = 24;
constexpr float kTimeMax = 10.0f;
constexpr int kCountBits = 2;
constexpr int kPhaseBits = 2;

// Time, count and weights; the weights go into the blend's units that exist.
[[gnu::always_inline]] inline float ReadBlend(BitStream& s, WalkerBlend* blend) {
    const float time = ReadNetFloat(s, 0.0f, kTimeMax, kTimeBits);
    const int count = static_cast<int>(s.ReadBits(kCountBits));
    for (int i = 0; i < count; ++i) {
        // Read before the unit is looked up, so the stream advances equally for a null blend or a
        // missing unit.
        const float weight = ReadUnitFloat11(s);
        if (WalkerBlendUnit* unit = blend != nullptr ? blend->GetUnit(i) : nullptr) unit->weight = weight;
    }
    return time;
}

}  // namespace

void WriteWalkerBlend(BitStream& s, const WalkerBlend* blend) {
    // A null blend or a negative channel count is sent as zero units.
    const int count = blend != nullptr ? std::clamp(blend->activeChannels, 0, WalkerBlend::kChannels) : 0;
    WriteNetFloat(s, blend != nullptr ? blend->time : 0.0f, 0.0f, kTimeMax, kTimeBits);
    s.WriteBits(static_cast<uint32_t>(count), kCountBits);
    for (int i = 0; i < count; ++i) {
        const WalkerBlendUnit* unit = const_cast<WalkerBlend*>(blend)->GetUnit(i);
        WriteUnitFloat11(s, unit != nullptr ? unit->weight : 0.0f);
    }
}

void ApplyWalkerBlend(BitStream& s, WalkerBlend* blend) {
    const float time = ReadBlend(s, blend);
    if (blend == nullptr) return;
    // A reversed blend counts from its end: with duration 2, a received 0.5 becomes 1.5, and a
    // received 3 is held at 0.
    const float t = blend->reversed ? std::max(blend->duration - time, 0.0f) : time;
    blend->time = t;
    // Each unit samples its animation at the blend's time.
    const int active = std::min(blend->activeChannels, WalkerBlend::kChannels);
    for (int i = 0; i < active; ++i) {
        if (WalkerBlendUnit* unit = blend->GetUnit(i)) unit->channel.SetFrameAndSettle(t * unit->channel.rate);
    }
}

void ReadWalkerBlendWeights(BitStream& s, WalkerBlend* blend) { ReadBlend(s, blend); }

// The two contact flags and the lifted feet go as one 4-bit field (first bit first).
void WriteWalkerLegPair(BitStream& s, const WalkerLegPair& pair) {
    const uint32_t contacts = (pair.HasContact(0) ? 1u : 0u) | (pair.HasContact(1) ? 2u : 0u);
    const uint32_t lifted = (pair.GetLift(0) > 0.0f ? 1u : 0u) | (pair.GetLift(1) > 0.0f ? 2u : 0u);
    // Contact on foot 0 with foot 1 lifted gives 1 | 2 << 2, which is 9.
    s.WriteBits(contacts | lifted << 2, 2 + kPhaseBits);
    WriteUnitFloat11(s, pair.GetLean());
}

void ReadWalkerLegPair(BitStream& s, WalkerLegPair& pair) {
    // The lifts follow from the pose the client rebuilds.
    const uint32_t flags = s.ReadBits(2 + kPhaseBits);
    // The two lifted bits are consumed with the flags but not passed on.
    pair.SetNetState((flags & 1u) != 0, (flags & 2u) != 0, ReadUnitFloat11(s));
}
