// The flyer's replication layouts (EntityFlyer.h; carriers and command flyers
// use them unchanged). A landed flyer sends its matrix, flight state, teams,
// vitals and seats; in the air the flight block follows. The flight values
// travel as: angles A and B the roll manoeuvre's angle and target, the blend
// the gear, speed the commanded speed, the lateral pair the drift, the
// steering value the smoothed roll, the timer the level timer, the trims the
// last pitch and yaw inputs, the bank value the landing weight, the word the
// manoeuvre, heading and angle C the shown pitch and bank, the steering vector
// their lags, the extra angles the loop's angle and target (while looping);
// path progress is the state timer, the further input the speed fraction and
// the speed input the boost level.
#include "Source/vehicles/EntityFlyer.h"

#include <algorithm>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/SeatReplication.h"
#include "Source/net/StreamNetBits.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/objects/EnergyBar.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityPathFollowerNetState.h"
#include "Source/vehicles/MountedTurret.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kStateBits = 3;
constexpr int kWideBits = 16;
constexpr int kBankBits = 9;
constexpr int kFurtherInputBits = 10;
constexpr float kTimerMax = 15.0f;
constexpr float kLateralMargin = 30.0f;
constexpr float kLeastSpinLimit = 5.0f;
// Flight flag bits 0-3 travel.
constexpr uint32_t kReplicatedFlags = 0xFu;

struct FlyerLimits {
    float speedMin = 0.0f, speedMax = 0.0f, spinMax = kLeastSpinLimit, lateral = kLateralMargin, path = 1.0f;
    float followerMax = 0.0f;
};

FlyerLimits LimitsOf(const EntityFlyerClass* c) {
    FlyerLimits l;
    if (c == nullptr) return l;
    l.speedMin = std::min(c->minSpeed, 0.0f);
    l.speedMax = std::max(c->maxSpeed, c->boostSpeed);
    l.spinMax = std::max(c->rollRate, kLeastSpinLimit);
    l.lateral = c->driftSpeed + kLateralMargin;
    l.path = std::max(c->takeoffTime, c->landingTime) + 1.0f;
    l.followerMax = c->boostSpeed > 0.0f ? c->boostSpeed : c->maxSpeed;
    return l;
}

int Turrets(const EntityFlyer& f) {
    const EntityFlyerClass* c = f.GetFlyerClass();
    return TurretsInClass(f.GetTurretCount(), c != nullptr ? c->turretClasses : nullptr, FlyerClassValues::kMaxTurrets);
}

void WriteWide(BitStream& s, float v, float range) { WriteNetFloat(s, v, -range, range, kWideBits); }
float ReadWide(BitStream& s, float range) { return ReadNetFloat(s, -range, range, kWideBits); }

}  // namespace

void EntityFlyer::WriteNetUpdate(BitStream& s, NetObjState*) {
    const int p = BeginVehicleWrite(s, *this);
    const FlyerLimits limits = LimitsOf(class_);
    WriteNetMatrix(s, GetMatrix());
    s.WriteBits(static_cast<uint32_t>(flightState_) & 7u, kStateBits);
    if (GetObjectId() != 0) NoteNetState(this, "flight", static_cast<uint32_t>(flightState_), true);   // named flyers log
    WriteSmallTeams(s, *this);
    WriteVitals(s, *this);
    WriteSeatOccupants(s, this);
    if (flightState_ != kFlightLanded) {
        s.WriteBool((flyerFlags_ & kFlagBoosting) != 0);
        WriteFlightBlock(s);
    }
    if (p < 0) {
        s.WriteBool((flyerFlags_ & kFlagPathFollowing) != 0);
        WriteNetFloat(s, stateTimer_, 0.0f, limits.path, kWideBits);
        StreamNetBits bits(s);
        follower_.WriteNetStateTo(bits, limits.speedMin, limits.followerMax);
    }
    WriteControlAxes(s, *this);
    WriteNetFloat(s, speedFraction_, -1.0f, 1.0f, kFurtherInputBits);
    WritePilotControls(s, *this, p, boostLevel_, zoomed_, PilotTail::kPrivateThenTarget);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->WriteNetUpdate(s);
    EndVehicleLayout();
}

void EntityFlyer::ReadNetUpdate(BitStream& s, NetObjState*) {
    BeginVehicleRead(s, *this);
    const FlyerLimits limits = LimitsOf(class_);
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    ReadFlightState(s);
    if (GetObjectId() != 0) NoteNetState(this, "flight", static_cast<uint32_t>(flightState_), false);   // named flyers log
    ReadSmallTeams(s, *this);
    ReadVitals(s, *this, true);
    ReadSeatOccupants(s, this);
    const int p = VehicleNetPilotSlot(*this);
    if (flightState_ != kFlightLanded) {
        flyerFlags_ = s.ReadBool() ? (flyerFlags_ | kFlagBoosting) : (flyerFlags_ & ~kFlagBoosting);
        ReadFlightBlock(s);
    }
    if (p < 0) {
        flyerFlags_ = s.ReadBool() ? (flyerFlags_ | kFlagPathFollowing) : (flyerFlags_ & ~kFlagPathFollowing);
        stateTimer_ = ReadNetFloat(s, 0.0f, limits.path, kWideBits);
        StreamNetBits bits(s);
        follower_.ReadNetStateFrom(bits, limits.speedMin, limits.followerMax);
    }
    ReadControlAxes(s, *this);
    speedFraction_ = ReadNetFloat(s, -1.0f, 1.0f, kFurtherInputBits);
    ReadPilotControls(s, *this, p, &boostLevel_, &zoomed_, PilotTail::kPrivateThenTarget);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->ReadNetUpdate(s);
    EndVehicleLayout();
}

void EntityFlyer::WriteFlightBlock(BitStream& s) const {
    const FlyerLimits limits = LimitsOf(class_);
    WriteNetVector(s, velocity_, limits.speedMax, kNetAutoWidth);
    WriteNetVector(s, angularRate_, limits.spinMax, kNetAutoWidth);
    WriteWide(s, rollAngle_, 2.0f * kPi);
    WriteWide(s, rollTarget_, 3.25f * kPi);
    WriteUnitFloat11(s, gear_);
    WriteVehicleEnergy(s, energy_);
    WriteNetFloat(s, commandedSpeed_, limits.speedMin, limits.speedMax, kWideBits);
    WriteWide(s, driftLateral_, limits.lateral);
    WriteWide(s, driftVertical_, limits.lateral);
    WriteWide(s, smoothedRoll_, 1.0f);
    WriteNetFloat(s, levelTimer_, 0.0f, kTimerMax, kWideBits);
    WriteUnitFloat7(s, lastPitchInput_);
    WriteUnitFloat7(s, lastYawInput_);
    WriteNetFloat(s, landingWeight_, -1.0f, 1.0f, kBankBits);
    s.WriteBits(static_cast<uint32_t>(manoeuvre_), 32);
    s.WriteBool((flyerFlags_ & kFlagRolling) != 0);
    const bool looping = (flyerFlags_ & kFlagLooping) != 0;
    s.WriteBool(looping);
    WriteNetAngle(s, visualPitch_);
    WriteWide(s, visualBank_, 4.25f * kPi);
    WriteWide(s, visualPitchLag_, 1.0f);
    WriteWide(s, visualBankLag_, 1.0f);
    if (looping) {
        WriteNetAngle(s, loopAngle_);
        WriteNetAngle(s, loopTarget_);
    }
}

void EntityFlyer::ReadFlightBlock(BitStream& s) {
    const FlyerLimits limits = LimitsOf(class_);
    ReadNetVector(s, &velocity_, limits.speedMax, kNetAutoWidth);
    ReadNetVector(s, &angularRate_, limits.spinMax, kNetAutoWidth);
    rollAngle_ = ReadWide(s, 2.0f * kPi);
    rollTarget_ = ReadWide(s, 3.25f * kPi);
    gear_ = ReadUnitFloat11(s);
    ReadVehicleEnergy(s, energy_);
    commandedSpeed_ = ReadNetFloat(s, limits.speedMin, limits.speedMax, kWideBits);
    driftLateral_ = ReadWide(s, limits.lateral);
    driftVertical_ = ReadWide(s, limits.lateral);
    smoothedRoll_ = ReadWide(s, 1.0f);
    levelTimer_ = ReadNetFloat(s, 0.0f, kTimerMax, kWideBits);
    lastPitchInput_ = ReadUnitFloat7(s);
    lastYawInput_ = ReadUnitFloat7(s);
    landingWeight_ = ReadNetFloat(s, -1.0f, 1.0f, kBankBits);
    manoeuvre_ = static_cast<int32_t>(s.ReadBits(32));
    flyerFlags_ = s.ReadBool() ? (flyerFlags_ | kFlagRolling) : (flyerFlags_ & ~kFlagRolling);
    const bool looping = s.ReadBool();
    flyerFlags_ = looping ? (flyerFlags_ | kFlagLooping) : (flyerFlags_ & ~kFlagLooping);
    visualPitch_ = ReadNetAngle(s);
    visualBank_ = ReadWide(s, 4.25f * kPi);
    visualPitchLag_ = ReadWide(s, 1.0f);
    visualBankLag_ = ReadWide(s, 1.0f);
    loopAngle_ = looping ? ReadNetAngle(s) : 0.0f;
    loopTarget_ = looping ? ReadNetAngle(s) : 0.0f;
}

void EntityFlyer::ReadFlightState(BitStream& s) {
    // States past the wreck do not exist: the current one is kept.
    const int32_t state = static_cast<int32_t>(s.ReadBits(kStateBits));
    if (state <= kFlightWrecked) flightState_ = state;
}

void EntityFlyer::WriteNetTransform(BitStream& s) const {
    WriteNetMatrix(s, GetMatrix());
    s.WriteBits(static_cast<uint32_t>(flightState_) & 7u, kStateBits);
    WriteVitals(s, *this);
    if (flightState_ != kFlightLanded) {
        WriteFlightBlock(s);
        WriteControlAxes(s, *this);
        WriteUnitFloat7(s, boostLevel_);
        s.WriteBool(zoomed_);
        for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->WriteNetTransform(s);
    }
}

void EntityFlyer::ReadNetTransform(BitStream& s) {
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    ReadFlightState(s);
    ReadVitals(s, *this, true);
    if (flightState_ != kFlightLanded) {
        ReadFlightBlock(s);
        ReadControlAxes(s, *this);
        boostLevel_ = ReadUnitFloat7(s);
        zoomed_ = s.ReadBool();
        for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->ReadNetTransform(s);
    }
}

void EntityFlyer::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    // The pilot seat is the first of the seat list: its occupant, then every other seat's.
    AddSeatNetDependents(add, this, position, user);
}
