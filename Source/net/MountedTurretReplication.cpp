// The mounted turret's replication layouts (MountedTurret.h): its state in its owner's update, after the
// owner's own fields, and its part of the owner's tick history.
#include "Source/vehicles/MountedTurret.h"

#include <cmath>

#include "Source/ai/Aimer.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "base/VectorMath.h"

namespace {

constexpr int kWideBits = 16;

// The turn-speed limit used for packing a rate: a negative, infinite or NaN speed becomes 0.
// Writer and reader both go through it, so they use the same range as long as their class values
// agree.
float Limit(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

bool IsDestinationsOwn(int slot) {
    const int d = GetNetDestinationPlayer();
    // The tests for negative numbers keep a turret without a rider from matching a missing
    // destination, as both would be -1.
    return slot >= 0 && d >= 0 && (slot == d || slot == GetPartnerSlot(d, 0));
}

void WriteLook(BitStream& s, const Controllable& c) {
    WriteNetFloat(s, c.GetOverrideYaw(), -1.0f, 2.0f, kWideBits);
    WriteNetFloat(s, c.GetOverridePitch(), -1.0f, 2.0f, kWideBits);
    WriteNetFloat(s, c.GetAimValue(0), -1.0f, 1.0f, kWideBits);
    WriteNetFloat(s, c.GetAimValue(1), -1.0f, 1.0f, kWideBits);
    s.WriteBool(c.GetSeatFlag() != 0);
}

void ReadLook(BitStream& s, Controllable& c) {
    // The yaw is read into a variable first because C++ does not fix the order in which function
    // arguments are evaluated; two reads in one call could swap yaw and pitch.
    const float yaw = ReadNetFloat(s, -1.0f, 2.0f, kWideBits);
    c.SetLookOverride(yaw, ReadNetFloat(s, -1.0f, 2.0f, kWideBits));
    c.SetAimValue(0, ReadNetFloat(s, -1.0f, 1.0f, kWideBits));
    c.SetAimValue(1, ReadNetFloat(s, -1.0f, 1.0f, kWideBits));
    c.SetSeatFlag(s.ReadBool() ? 1 : 0);
}

}  // namespace

// Axes 4 and 3, the aim direction, yaw and pitch with their rates within the class's turn speeds.
void MountedTurret::WriteNetAim(BitStream& s) const {
    WriteUnitFloat7(s, GetControlAxis(3));
    WriteUnitFloat7(s, GetControlAxis(2));
    WriteDirection(s, worldMatrix_.Row(2));
    WriteNetAngle(s, yaw_);
    WriteNetFloat(s, yawRate_, -Limit(class_->yawSpeed), Limit(class_->yawSpeed), kWideBits);
    WriteNetAngle(s, pitch_);
    WriteNetFloat(s, pitchRate_, -Limit(class_->pitchSpeed), Limit(class_->pitchSpeed), kWideBits);
}

void MountedTurret::ReadNetAim(BitStream& s) {
    SetControlAxis(3, ReadUnitFloat7(s));
    SetControlAxis(2, ReadUnitFloat7(s));
    Vector3 aim;
    ReadDirection(s, &aim);
    yaw_ = ReadNetAngle(s);
    yawRate_ = ReadNetFloat(s, -Limit(class_->yawSpeed), Limit(class_->yawSpeed), kWideBits);
    pitch_ = ReadNetAngle(s);
    pitchRate_ = ReadNetFloat(s, -Limit(class_->pitchSpeed), Limit(class_->pitchSpeed), kWideBits);
    // The frame of the angles on the owner, turned to look along the direction received.
    BuildWorldFrameFromAngles();
    // A squared length of 1e-6 is a length of 0.001; a shorter or non-finite direction is ignored
    // and the frame built from the angles stays.
    if (IsFinite(aim) && D3DXVec3LengthSq(&aim) > 1e-6f) {
        Matrix4 frame;
        MakeFrameFromForward(&frame, Normalized(aim), worldMatrix_.Row(1), worldMatrix_.Row(3));
        if (IsFinite(frame.Row(0)) && IsFinite(frame.Row(1)) && IsFinite(frame.Row(2))) worldMatrix_ = frame;
    }
    Vector3 eye;
    // The eye point depends on worldMatrix_, so it is taken after the frame has its final value.
    class_->aimSettings.GetEyePoint(&eye, worldMatrix_);
    SetAim(eye, worldMatrix_.Row(2));
}

void MountedTurret::WriteNetUpdate(BitStream& s) {
    const int p = GetPlayerIndex();
    const bool own = IsDestinationsOwn(p);
    // The player who rides the turret, or that player's partner, gets exact precision; others keep
    // the current one. The former setting is put back at the end so that later objects in the
    // update are not affected.
    const int saved = SetNetPrecision(own ? kNetPrecisionExact : GetNetPrecision());
    WriteNetAim(s);
    // Without a rider the update ends after the aim. ReadNetUpdate makes the same test on its own
    // player index, so both sides must agree on whether there is a rider.
    if (p >= 0) {
        WriteUnitFloat7(s, GetSpeedInput());
        s.WriteBool(zoomed_);
        if (IsHostLinkUpdate() || own) {
            // An empty weapon channel writes no bit at all, so both sides must have the same
            // channels filled.
            for (int c = 0; c < 2; ++c)
                if (Weapon* w = GetWeapon(channelWeapons_[c])) WriteOptionalWeaponState(s, w);
            if (const Character* character = GetCharacter()) character->WriteState(s);
        }
        WriteLook(s, *this);
        GameObject* target = GetTarget();
        // The target is named only if it is a level-placed kind or has a client object slot;
        // otherwise a single false bit is sent and the reader sets no target.
        const bool sent = target != nullptr &&
                          (IsLevelPlacedKind(target->GetObjectKind()) || GetClientObjectSlot(target) != kNoViewSlot);
        s.WriteBool(sent);
        if (sent) WriteNetObjectRef(s, target);
    }
    SetNetPrecision(saved);
}

void MountedTurret::ReadNetUpdate(BitStream& s) {
    const int p = GetPlayerIndex();
    // The reader's counterpart of the writer's `own`. The leading :: picks the global function
    // over any member of that name.
    const bool local = p >= 0 && ::GetLocalPlayerIndex(p) >= 0;
    const int saved = SetNetPrecision(local ? kNetPrecisionExact : GetNetPrecision());
    ReadNetAim(s);
    if (p >= 0) {
        SetSpeedInput(ReadUnitFloat7(s));
        zoomed_ = s.ReadBool();
        if (IsHostLinkUpdate() || local) {
            for (int c = 0; c < 2; ++c)
                if (Weapon* w = GetWeapon(channelWeapons_[c]); w != nullptr && !ReadOptionalWeaponState(s, w)) break;
            if (Character* character = GetCharacter()) character->ReadState(s);
        }
        ReadLook(s, *this);
        SetTarget(s.ReadBool() ? ReadNetObjectRef(s) : nullptr);
    }
    SetNetPrecision(saved);
    // A local rider's aimers run with the network's group; anyone else's as the chain starts them.
    for (Aimer* a : aimers_) {
        if (a == nullptr) continue;
        if (local) {
            // The aimer is stopped and started again on each update, at -20 less its bone depth:
            // depth 3 gives -23, and an aimer without a description counts as depth 0.
            a->Thread::Stop();
            a->Start(-20 - (a->GetDesc() != nullptr ? a->GetDesc()->boneDepth : 0), 2);
        } else if (!a->IsRunning()) {
            a->StartChain();
        }
    }
}

void MountedTurret::WriteNetTransform(BitStream& s) const {
    // The tick history always holds the rider's fields, with or without a rider, but no weapon,
    // character or target state. It uses the precision in force at the call, so reading needs the
    // same setting as writing.
    WriteNetAim(s);
    WriteUnitFloat7(s, GetSpeedInput());
    s.WriteBool(zoomed_);
    WriteLook(s, *this);
}

void MountedTurret::ReadNetTransform(BitStream& s) {
    // Besides filling the fields this rebuilds the world frame and the aim, since ReadNetAim does
    // both.
    ReadNetAim(s);
    SetSpeedInput(ReadUnitFloat7(s));
    zoomed_ = s.ReadBool();
    ReadLook(s, *this);
}
