// The power-up station's replication layout (PowerupStation.h): state,
// health, alive bit and, only while standing, the supply timer over
// [-0.1, the class's period]. A client runs the rebuild or destruction the
// state implies; unbuilt and dying states run neither.
#include "Source/posts/PowerupStation.h"

#include "Source/net/BitStream.h"
#include "Source/net/BuildingNetFieldsLocal.h"
#include "Source/net/NetFieldCodecs.h"

namespace {
constexpr int kTimerBits = 8;
constexpr float kTimerFloor = -0.1f;
float TimerTop(const PowerupStationClass* c) {
    return c != nullptr && c->period > kTimerFloor && c->period < 1.0e6f ? c->period : 0.0f;
}
}  // namespace

void PowerupStation::WriteNetUpdate(BitStream& stream, NetObjState*) {
    const int32_t state = GetState();
    stream.WriteBits(static_cast<uint32_t>(state) & 3u, kBuildingStateBits);
    WriteBuildingValue(stream, GetHealth(), GetMaxHealth());
    WriteBuildingFlag(stream, *this, kBuildingAliveBit);
    if (state == kBuilt) WriteNetFloat(stream, tickTimer_, kTimerFloor, TimerTop(stationClass_), kTimerBits);
}

void PowerupStation::ReadNetUpdate(BitStream& stream, NetObjState*) {
    const auto state = static_cast<int32_t>(stream.ReadBits(kBuildingStateBits));
    SetHealth(ReadBuildingValue(stream, GetMaxHealth()), true);
    ReadBuildingFlag(stream, *this, kBuildingAliveBit);
    ApplyBuildingState(*this, state);
    if (state == kBuilt) tickTimer_ = ReadNetFloat(stream, kTimerFloor, TimerTop(stationClass_), kTimerBits);
}
