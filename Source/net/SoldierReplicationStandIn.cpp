// Stand-in for the soldier's replication layout until the network's field codecs are built: the state pair (and the object entries' update pair through it) carries
// the player-controller and in-play bits, then in play the world matrix, the velocity and the movement state (raw
// 32-bit words); the transform pair the matrix and the velocity. The client applies what it reads; the rest of the
// soldier's replicated state is not sent yet, and during network ticks a soldier shows its own matrix (no pose history).
#include <cstring>

#include "Source/control/PlayerController.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/soldier/EntitySoldier.h"

namespace {

void WriteFloat(BitStream& stream, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    stream.WriteBits(bits, 32);
}

float ReadFloat(BitStream& stream) {
    const uint32_t bits = stream.ReadBits(32);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteVector(BitStream& stream, const Vector3& v) {
    WriteFloat(stream, v.x);
    WriteFloat(stream, v.y);
    WriteFloat(stream, v.z);
}

Vector3 ReadVector(BitStream& stream) {
    const float x = ReadFloat(stream);
    const float y = ReadFloat(stream);
    return Vector3(x, y, ReadFloat(stream));
}

constexpr int kStateBits = 5;

}  // namespace

void EntitySoldier::WriteNetState(BitStream& stream, uint32_t) {
    stream.WriteBool(GetController() != nullptr && GetController()->IsKindOf(PlayerController::kTypeId));
    const bool inPlay = Controllable::IsRunning();
    stream.WriteBool(inPlay);
    if (!inPlay) return;
    GameObject::WriteNetTransform(stream);
    WriteVector(stream, velocity_);
    stream.WriteBits(static_cast<uint32_t>(state_), kStateBits);
}

void EntitySoldier::ReadNetState(BitStream& stream, uint32_t) {
    stream.ReadBool();   // the controller follows the character binding, not replicated yet
    const bool inPlay = stream.ReadBool();
    if (inPlay != Controllable::IsRunning()) {
        if (inPlay)
            StartAnimation();
        else
            StopAnimation();
    }
    if (!inPlay) return;
    GameObject::ReadNetTransform(stream);
    velocity_ = ReadVector(stream);
    // A client takes the replicated state as it is (no transition rules); values outside the states are dropped.
    const uint32_t state = stream.ReadBits(kStateBits);
    if (state <= static_cast<uint32_t>(SoldierState::SeatedVisible) && state != static_cast<uint32_t>(SoldierState::Reserved))
        state_ = static_cast<SoldierState>(state);
}

// The object section's entries carry the same layout.
void EntitySoldier::WriteNetUpdate(BitStream& stream, NetObjState*) { WriteNetState(stream, 0); }
void EntitySoldier::ReadNetUpdate(BitStream& stream, NetObjState*) { ReadNetState(stream, 0); }

void EntitySoldier::WriteNetTransform(BitStream& stream) const {
    GameObject::WriteNetTransform(stream);
    WriteVector(stream, velocity_);
}

void EntitySoldier::ReadNetTransform(BitStream& stream) {
    GameObject::ReadNetTransform(stream);
    velocity_ = ReadVector(stream);
}

const Matrix4& EntitySoldier::GetCurrentMatrix() const {
    // A client shows a replicated soldier at its render-interpolated matrix during the frame's update and drawing.
    const int32_t slot = GetInterpolationSlot();
    if (IsNetGameActive() && IsNetClientViewActive() && slot >= 0 && !IsNetTickPhase()) {
        displayMatrix_ = GetMatrix();
        GetInterpolatedMatrix(slot, &displayMatrix_);
        return displayMatrix_;
    }
    return GetMatrix();
}
