// The plain building's replication layout (EntityBuilding.h): health and
// shield over their maxima in 11 bits, damage flag B (the shield-active flag)
// and the state in 3 bits; a client runs the destroyed and restore
// transitions the host's values imply.
#include "Source/posts/EntityBuilding.h"

#include <cmath>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetReplicaLog.h"

namespace {
constexpr int kValueBits = 11;
constexpr int kStateBits = 3;

float Max(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
}  // namespace

void EntityBuilding::WriteNetUpdate(BitStream& stream, NetObjState*) {
    WriteNetFloat(stream, GetHealth(), 0.0f, Max(GetMaxHealth()), kValueBits);
    WriteNetFloat(stream, GetShield(), 0.0f, Max(GetMaxShield()), kValueBits);
    stream.WriteBool(IsShieldActive());
    stream.WriteBits(static_cast<uint32_t>(state_) & 7u, kStateBits);
}

void EntityBuilding::ReadNetUpdate(BitStream& stream, NetObjState*) {
    const float health = ReadNetFloat(stream, 0.0f, Max(GetMaxHealth()), kValueBits);
    SetShield(ReadNetFloat(stream, 0.0f, Max(GetMaxShield()), kValueBits));
    SetShieldActive(stream.ReadBool());
    const int32_t state = static_cast<int32_t>(stream.ReadBits(kStateBits));
    const int32_t previous = state_;
    if (health <= 0.0f || state == kDestroyed) {
        SetHealth(0.0f, false);
        OnDestroyed();   // nothing for a building already down
        SetHealth(health, false);
    } else {
        SetHealth(health, false);
    }
    if (previous != kBuilt && state == kBuilt && health >= GetMaxHealth()) {
        OnRestored();
        OnHealthChanged(false, 0.0f);
        LogReplicaRebuilt(this);
    }
    state_ = state;
    if (previous != kDestroyed && state == kDestroyed) LogReplicaDestroyed(this);
}
