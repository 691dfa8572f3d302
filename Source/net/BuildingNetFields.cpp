/*
 * Writes and reads the field groups that building updates have in common. Each Write function has
 * a Read twin that must take the same bits in the same order, because the stream carries no field
 * tags. Values are scaled by a maximum which the reader takes from its own object, so both sides
 * must agree on it.
 */
#include "Source/net/BuildingNetFieldsLocal.h"

#include <cmath>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/objects/Damageable.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/EntityBuilding.h"
#include "base/RandomGenerator.h"

namespace {
constexpr uint32_t kNoNibble = 8u;
// A NaN, infinite or negative maximum becomes 0, so the codec is handed a finite range.
float Max(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
}  // namespace

void WriteBuildingValue(BitStream& s, float value, float maximum) {
    WriteNetFloat(s, value, 0.0f, Max(maximum), kBuildingValueBits);
}

float ReadBuildingValue(BitStream& s, float maximum) { return ReadNetFloat(s, 0.0f, Max(maximum), kBuildingValueBits); }

void WriteBuildingFlag(BitStream& s, const Damageable& d, uint32_t bit) { s.WriteBool((d.GetDamageFlags() & bit) != 0); }

void ReadBuildingFlag(BitStream& s, Damageable& d, uint32_t bit) {
    // Only the given bit changes; the other damage flags keep their local values.
    const uint32_t f = d.GetDamageFlags();
    d.SetDamageFlags(s.ReadBool() ? (f | bit) : (f & ~bit));
}

void WriteClassTeamNibble(BitStream& s, const GameObject& o) {
    const uint32_t nibble = static_cast<uint32_t>(o.GetLockOnCategory());
    s.WriteBool(nibble != kNoNibble);
    // Category 5 goes out as a 1 bit and then 101, four bits in all.
    if (nibble != kNoNibble) s.WriteBits(nibble & 7u, 3);
}

void ReadClassTeamNibble(BitStream& s, GameObject& o) {
    o.SetLockOnCategory(s.ReadBool() ? static_cast<int32_t>(s.ReadBits(3)) : static_cast<int32_t>(kNoNibble));
}

void WriteBuildingShield(BitStream& s, const Damageable& d) {
    WriteBuildingValue(s, d.GetShield(), d.GetMaxShield());
    WriteBuildingFlag(s, d, kBuildingShieldBit);
    // Bits 16 and 17 of the first step are bits 0 and 1 of the two-step draw.
    const bool rate = (RandomNext() & 3u) == 0;
    s.WriteBool(rate);
    if (!rate) return;
    const bool zero = !(d.GetShieldRegen() != 0.0f);
    s.WriteBool(zero);
    if (!zero) WriteBuildingValue(s, d.GetShieldRegen(), d.GetMaxShield());
}

void ReadBuildingShield(BitStream& s, Damageable& d) {
    d.SetShield(ReadBuildingValue(s, d.GetMaxShield()));
    ReadBuildingFlag(s, d, kBuildingShieldBit);
    // Without a rate in this update the last known regeneration stays.
    if (!s.ReadBool()) return;
    d.SetShieldRegen(s.ReadBool() ? 0.0f : ReadBuildingValue(s, d.GetMaxShield()));
}

void ApplyBuildingState(EntityBuilding& b, int32_t state) {
    // Updates repeat the state, so this keeps the transition from running again for an unchanged
    // one.
    if (state == b.GetState()) return;
    if (state == EntityBuilding::kBuilt) {
        b.OnRestored();
        LogReplicaRebuilt(&b);
    } else if (state == EntityBuilding::kDestroyed) {
        b.OnDestroyed();
        LogReplicaDestroyed(&b);
    }
}
