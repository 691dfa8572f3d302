// The rolling robot unit's replication layouts (EntityRollgard.h): whether
// its seat is controlled, matrix, velocity, energy, the roll mode (its walking
// direction; 2 plays the state backwards), the AI mode, the state and its
// segment time, four flat directions (leg angle, ball rotation, lean, pitch),
// axes, vitals, two words (foot bits and unit flags), seats, the four timed
// channels and, for a player-driven unit, its aim and seat values. A state
// read outside the class's table keeps the current one; entering and leaving
// the rolling state switch the collision model.
#include "Source/vehicles/EntityRollgard.h"

#include <cmath>

#include "Source/control/PlayerController.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/SeatReplication.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageOwner.h"
#include "Source/vehicles/EntityRollgardClass.h"

namespace {

constexpr int kModeBits = 2;
// Four bits hold state numbers 0 to 15, so the class's animation table must not grow past 16
// states without widening this on both sides.
constexpr int kStateBits = 4;
constexpr int kTimeBits = 24;
constexpr float kTimeMax = 10.0f;
constexpr int kWideBits = 16;
constexpr float kEffectTimeMax = 350.0f;
// Upper bounds of the channel rates, indexed as TimedChannels numbers its channels. Writer and
// reader scale by the same entry, so reordering the channels means reordering these values too.
constexpr float kRateMax[TimedChannels::kCount] = {1.0f, 1.0f, 1000.0f, 1000.0f};
constexpr uint8_t kGeometryFlag = 1u << 1;
constexpr float kOverrideMin = -1.0f;
constexpr float kOverrideMax = 2.0f;
constexpr float kSecondCharge = 0.1f;
// Button words 4 and 8, then the channel words 1 and 2.
constexpr int kChargeWords[] = {4, 8};

// The kind check comes before the cast because other controllers may hold the seat. Without a
// player controller the throttle is sent as 0.
float ThrottleOf(const Controllable& seat) {
    const Controller* c = seat.GetController();
    return c != nullptr && c->IsKindOf(PlayerController::kTypeId) ? static_cast<const PlayerController*>(c)->GetThrottle()
                                                                 : 0.0f;
}

}  // namespace

// Fields carry no names or lengths in the stream, so ReadNetUpdate must consume exactly the same
// bits in the same order. A field added, dropped or moved here needs the same change there,
// otherwise everything after it is misread.
void EntityRollgard::WriteNetUpdate(BitStream& s, NetObjState*) {
    const int p = BeginVehicleWrite(s, *this);
    s.WriteBool(GetController() != nullptr);
    WriteMotionAndState(s, true);
    WriteVitals(s, *this);
    WriteWordsAndLean(s);
    WriteSeatOccupants(s, this);
    WriteTimedEffects(s, true);
    // The reader makes this choice from VehicleNetPilotSlot, after it has read the seats. Both
    // sides must reach the same answer, since no bit for it is written at this point.
    if (p >= 0) {
        WritePlayerBlock(s);
        WriteSeatTarget(s, *this);
        if (WritesPrivateSeatBlock(p)) {
            static constexpr int kWords[] = {6, 13};
            WriteSeatButtonWords(s, *this, kWords, 2);
            s.WriteBool(GetInputValue(1) >= kSecondCharge);
            WriteSeatButtonWords(s, *this, kChargeWords, 2);
            for (int channel = 0; channel < 2; ++channel) {
                const int index = GetWeaponIndex(channel);
                // Nothing marks a skipped channel in the stream. The reader skips by its own
                // GetWeaponIndex, so both machines must agree on which channels have a weapon.
                if (index < 0) continue;
                // Channel 0 uses button word 1 and channel 1 uses word 2.
                const int word = channel + 1;
                WriteSeatButtonWords(s, *this, &word, 1);
                WriteOptionalWeaponState(s, GetWeapon(index));
            }
            WriteSeatCharacterState(s, *this);
        }
    }
    EndVehicleLayout();
}

void EntityRollgard::ReadNetUpdate(BitStream& s, NetObjState*) {
    BeginVehicleRead(s, *this);
    const bool controlled = s.ReadBool();
    // The replica gains or loses its controller only when the bit differs from what it has. Input
    // is cleared on both changes, so nothing held under the previous control carries over.
    if (controlled && GetController() == nullptr) {
        ClearInput();
        CreateController();
    } else if (!controlled && GetController() != nullptr) {
        ClearInput();
        ClearController();
    }
    ReadMotionAndState(s, true);
    ReadVitals(s, *this, false);
    ReadWordsAndLean(s);
    ReadSeatOccupants(s, this);
    ReadTimedEffects(s, true);
    // Asked only now because ReadSeatOccupants may just have changed who sits in the unit, and
    // that decides whether the player block follows.
    const int p = VehicleNetPilotSlot(*this);
    if (p >= 0) {
        ReadPlayerBlock(s);
        ReadSeatTarget(s, *this);
        if (ReadsPrivateSeatBlock(p)) {
            static constexpr int kWords[] = {6, 13};
            ReadSeatButtonWords(s, *this, kWords, 2);
            s.ReadBool();   // the second charge is the controller's own input on this machine
            ReadSeatButtonWords(s, *this, kChargeWords, 2);
            for (int channel = 0; channel < 2; ++channel) {
                const int index = GetWeaponIndex(channel);
                if (index < 0) continue;
                const int word = channel + 1;
                ReadSeatButtonWords(s, *this, &word, 1);
                ReadOptionalWeaponState(s, GetWeapon(index));
            }
            ReadSeatCharacterState(s, *this);
        }
    }
    // Runs after the vitals and seats are read, so a character who has just boarded is compared
    // with the unit's current team.
    if (Character* rider = GetCharacter(); rider != nullptr && rider->team != GetTeam()) rider->ChangeTeam(GetTeam());
    EndVehicleLayout();
}

// The full update passes withEnergy as true and the transform path passes false. The reader has to
// be called with the same value, because the flag itself is not sent.
void EntityRollgard::WriteMotionAndState(BitStream& s, bool withEnergy) const {
    WriteNetMatrix(s, GetMatrix());
    WriteNetVector(s, velocity_, kVehicleMotionMax, kNetAutoWidth);
    if (withEnergy) WriteVehicleEnergy(s, energy_);
    // The mask keeps two bits, so a direction of -1 travels as 3, which ReadMotionAndState turns
    // into kNoDirection.
    s.WriteBits(static_cast<uint32_t>(direction_) & 3u, kModeBits);
    s.WriteBits(0, kModeBits);   // the AI mode: no AI unit controller answers one
    s.WriteBits(static_cast<uint32_t>(state_) & 15u, kStateBits);
    WriteNetFloat(s, segmentTime_, 0.0f, kTimeMax, kTimeBits);
    // Angles travel as cosine and sine pairs, which have no jump where an angle wraps around.
    WriteFlatDirection(s, legCos_, legSin_);
    WriteFlatDirection(s, rollW_, rollX_);
    WriteControlAxes(s, *this);
}

void EntityRollgard::ReadMotionAndState(BitStream& s, bool withEnergy) {
    Matrix4 m;
    ReadNetMatrix(s, &m);
    // A matrix with a value that is not finite is dropped here and the unit keeps its present one.
    // Reading goes on regardless, since the remaining fields still have to be consumed.
    ApplyReadMatrix(*this, m);
    ReadNetVector(s, &velocity_, kVehicleMotionMax, kNetAutoWidth);
    if (withEnergy) ReadVehicleEnergy(s, energy_);
    // The direction must be stored before ApplyNetState runs, because that call derives
    // playBackwards_ from it.
    direction_ = static_cast<int32_t>(s.ReadBits(kModeBits));
    if (direction_ > kBackwards) direction_ = kNoDirection;
    s.ReadBits(kModeBits);
    const int32_t state = static_cast<int32_t>(s.ReadBits(kStateBits));
    const float time = ReadNetFloat(s, 0.0f, kTimeMax, kTimeBits);
    ApplyNetState(state, time);
    ReadFlatDirection(s, &legCos_, &legSin_);
    ReadFlatDirection(s, &rollW_, &rollX_);
    UpdatePose();
    ReadControlAxes(s, *this);
}

void EntityRollgard::ApplyNetState(int32_t state, float time) {
    // The state indexes the class's animation table: one outside it keeps the current state.
    if (state < 0 || state >= kStateCount) return;
    // Set even when the state is unchanged, so a unit that reverses in the middle of a state flips
    // its playback at once.
    playBackwards_ = direction_ == kBackwards;
    if (state != state_) {
        // A class without ball bodies keeps its present collision model on entering the roll.
        const bool hasBall = class_ != nullptr && class_->GetBallCollision().GetBodyCount() > 0;
        // state_ still holds the old state here, which is how the second branch recognises that
        // the roll is being left. Assigning state_ earlier would leave the ball model in place
        // after rolling.
        if (state == kRoll && hasBall)
            SetModel(&class_->GetBallCollision());
        else if (state_ == kRoll && class_ != nullptr)
            SetModel(&class_->collisionModel);
        state_ = state;
        if (state == kDead && class_ != nullptr) {
            // The dead state holds the last frame of the fall (entry 3's length).
            playBackwards_ = false;
            // Replaces the received segment time on entering the dead state, so the unit lies at
            // the end of the fall whatever time was sent.
            time = class_->GetStateDuration(kDying);
        }
    }
    segmentTime_ = time;
    const float length = class_ != nullptr ? class_->GetStateDuration(state == kDead ? kDying : state) : 0.0f;
    // Backward playback counts from the end: with a length of 2.0 s and a segment time of 0.5 s
    // the frame time is 1.5 s, against 0.5 s when played forwards.
    animationFrame_ = playBackwards_ ? length - time : time;
}

void EntityRollgard::WriteWordsAndLean(BitStream& s) const {
    s.WriteBits(footBits_, 32);
    s.WriteBits(flags_, 32);
    WriteFlatDirection(s, leanW_, leanZ_);
    // ReadWordsAndLean recovers the pitch with atan2, which returns it in the range from -pi to
    // pi.
    WriteFlatDirection(s, std::cos(pitch_), std::sin(pitch_));
}

void EntityRollgard::ReadWordsAndLean(BitStream& s) {
    footBits_ = s.ReadBits(32);
    // All 32 bits are consumed although only the low 8 are kept, matching the width the writer
    // uses.
    flags_ = static_cast<uint8_t>(s.ReadBits(32));
    ReadFlatDirection(s, &leanW_, &leanZ_);
    float c = 1.0f, sn = 0.0f;
    ReadFlatDirection(s, &c, &sn);
    pitch_ = std::atan2(sn, c);
}

// An idle channel costs one bit; a running one adds its time and rate. Only the burn channel names
// who caused it, and only when withSource is set, which the reader must match.
void EntityRollgard::WriteTimedEffects(BitStream& s, bool withSource) const {
    for (int i = 0; i < TimedChannels::kCount; ++i) {
        const TimedChannel& ch = timed_.At(i);
        const bool on = ch.time > 0.0f;
        s.WriteBool(on);
        if (!on) continue;
        WriteNetFloat(s, ch.time, 0.0f, kEffectTimeMax, kWideBits);
        WriteNetFloat(s, ch.rate, 0.0f, kRateMax[i], kWideBits);
        if (i == TimedChannels::kBurn && withSource) {
            DamageOwner owner = timed_.GetBurnOwner();
            NetDamageSource source;
            source.author = owner.character;
            source.authorObject = owner.GetAttackingObject();
            source.authorTeam = owner.team;
            source.scale = owner.scale;
            WriteDamageSource(s, source);
        }
    }
}

void EntityRollgard::ReadTimedEffects(BitStream& s, bool withSource) {
    for (int i = 0; i < TimedChannels::kCount; ++i) {
        TimedChannel& ch = timed_.At(i);
        if (!s.ReadBool()) {
            ch.time = 0.0f;   // its value stays
            continue;
        }
        const float time = ReadNetFloat(s, 0.0f, kEffectTimeMax, kWideBits);
        const float rate = ReadNetFloat(s, 0.0f, kRateMax[i], kWideBits);
        if (i == TimedChannels::kBurn && withSource) {
            NetDamageSource source;
            ReadDamageSource(s, &source);
            // The burn is offered to an idle channel, so the time left from an earlier burn is not
            // there to compete with it. The offer is what hands over the owner; without withSource
            // the owner stays as it was.
            ch.time = 0.0f;
            timed_.OfferBurn(time, rate,
                             DamageOwner(source.author, source.authorObject, source.authorTeam, nullptr, nullptr,
                                         source.scale));
        }
        // The received values are stored last and so stand over whatever OfferBurn set for the
        // burn.
        ch.time = time;
        ch.rate = rate;
    }
}

// Shared by the full update and the transform path, and mirrored field by field in
// ReadPlayerBlock, including the two constant aim values.
void EntityRollgard::WritePlayerBlock(BitStream& s) const {
    s.WriteBool((flags_ & kGeometryFlag) != 0);
    WriteNetPosition(s, rollCentre_);
    WriteDirection(s, GetAimDirection());
    WriteUnitFloat7(s, ThrottleOf(*this));
    WriteUnitFloat7(s, steering_);
    s.WriteBool(zoomed_);
    WriteNetFloat(s, GetYawOverride(), kOverrideMin, kOverrideMax, kWideBits);
    WriteNetFloat(s, GetPitchOverride(), kOverrideMin, kOverrideMax, kWideBits);
    WriteNetFloat(s, 0.0f, -1.0f, 1.0f, kWideBits);   // aim values 3 and 4: the unit keeps none
    WriteNetFloat(s, 0.0f, -1.0f, 1.0f, kWideBits);
    s.WriteBool(HasSeatedMarker());
}

void EntityRollgard::ReadPlayerBlock(BitStream& s) {
    flags_ = s.ReadBool() ? (flags_ | kGeometryFlag) : (flags_ & ~kGeometryFlag);
    ReadNetPosition(s, &rollCentre_);
    Vector3 aim;
    ReadDirection(s, &aim);
    // Only the direction is sent; the aim origin stays the one this machine already has.
    SetAim(GetAimOrigin(), aim);
    ReadUnitFloat7(s);   // the throttle is the local controller's own
    steering_ = ReadUnitFloat7(s);
    zoomed_ = s.ReadBool();
    // Yaw is read in its own statement because C++ does not fix the order in which call arguments
    // are evaluated. With both reads inside the call, yaw and pitch could be swapped.
    const float yaw = ReadNetFloat(s, kOverrideMin, kOverrideMax, kWideBits);
    SetLookOverride(yaw, ReadNetFloat(s, kOverrideMin, kOverrideMax, kWideBits));
    ReadNetFloat(s, -1.0f, 1.0f, kWideBits);
    ReadNetFloat(s, -1.0f, 1.0f, kWideBits);
    // Only the marker's presence is sent, so its present value is passed back in unchanged.
    SetSeatedMarker(s.ReadBool(), GetSeatedMarkerValue());
}

// A shorter layout than WriteNetUpdate's: it leaves out energy, vitals, seats, weapons and the
// burn's source. The player block is written without a pilot check, so the reader takes it
// unconditionally too.
void EntityRollgard::WriteNetTransform(BitStream& s) const {
    s.WriteBool(GetController() != nullptr);
    WriteMotionAndState(s, false);
    WriteWordsAndLean(s);
    WriteTimedEffects(s, false);
    WritePlayerBlock(s);
}

void EntityRollgard::ReadNetTransform(BitStream& s) {
    s.ReadBool();   // the tick history does not change the controller
    ReadMotionAndState(s, false);
    ReadWordsAndLean(s);
    ReadTimedEffects(s, false);
    ReadPlayerBlock(s);
}

void EntityRollgard::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    if (add == nullptr || GetPlayerIndex() < 0 || GetController() == nullptr) return;
    // The target matters only to the player who drives this unit, so updates for other
    // destinations do not add it.
    if (GetPlayerIndex() != GetNetDestinationPlayer()) return;
    // One is added to the position, placing the target a step beyond the unit in the dependents'
    // order.
    if (GameObject* t = GetTarget()) add(t, position + 1, user);
}
