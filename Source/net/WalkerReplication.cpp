// The walker's replication layouts (EntityWalker.h; command walkers through
// it): matrix, velocity, energy, the walk direction (as the stance) and the
// animation state, the body's and each leg pair's blend, the aim angles (the
// heading and flat direction 1) with the turn rotors (flat directions 2 and
// 3), each leg pair's contacts, lifted feet and lean, axes, vitals, the
// wreck flag (the dying bit), three words (the feet's states, splash bits and
// the state word), seats, the pilot's block and the turrets. A state read
// outside the class's table keeps the current one.
#include "Source/vehicles/EntityWalker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include "Source/net/BitStream.h"
#include "Source/net/EnergyBarRun.h"
#include "Source/net/NetFieldBatch.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/SeatReplication.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/net/WalkerNetFields.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "Source/weapons/Weapon.h"

namespace {

constexpr int kStanceBits = 2;
constexpr int kStateBits = 4;
// Word 3 carries the state word without the wreck flag (its own bit).
constexpr uint32_t kWreck = EntityWalker::kDying;

// Each leg pair's two feet on the ground, two bits a pair.
uint32_t FeetDown(WalkerLegPair* const* pairs, int count) {
    uint32_t bits = 0;
    for (int i = 0; i < count && i < 16; ++i)
        bits |= (pairs[i]->HasContact(0) ? 1u : 0u) << (2 * i) | (pairs[i]->HasContact(1) ? 2u : 0u) << (2 * i);
    return bits;
}

using walker_net::kVelocity;
static_assert(kVelocity.max[3] == kVehicleMotionMax);
using walker_net::kAim;
using walker_net::kTurn;

// PutNetVector and TakeNetVector in a run, at the quantised level through the folded group.
[[gnu::always_inline]] inline void PutVelocity(NetFieldBatch::Writer& w, const Vector3& v, bool quantised) {
    if (!quantised) {
        PutNetVector(w, v, kVelocity);
        return;
    }
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const bool present = std::isfinite(len) && len > 0.0001f;
    w.Bool(present);
    if (present) PutQuantised(w, _mm_div_ps(_mm_setr_ps(v.x, v.y, v.z, len), _mm_setr_ps(len, len, len, 1.0f)), kVelocity);
}
[[gnu::always_inline]] inline Vector3 TakeVelocity(NetFieldBatch::Reader& r, bool quantised) {
    if (!quantised) return TakeNetVector(r, kVelocity);
    if (!r.Bool()) return Vector3{};
    const __m128 d = TakeQuantised(r, kVelocity);
    alignas(16) float v[4];
    _mm_store_ps(v, _mm_mul_ps(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 3, 3, 3))));
    const Vector3 out{v[0], v[1], v[2]};
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) ? out : Vector3{};
}

// Each leg pair's contacts, lifted feet and lean.
[[gnu::always_inline]] inline void WriteLegPairs(BitStream& s, WalkerLegPair* const* pairs, int count, bool quantised) {
    NetFieldBatch::Writer w(s);
    for (int i = 0; i < count; ++i) PutWalkerLegPair(w, *pairs[i], quantised);
}
// Read through the stream: a run's reader right after the check value's read would wait on its stores.
[[gnu::always_inline]] inline void ReadLegPairs(BitStream& s, WalkerLegPair* const* pairs, int count, bool quantised) {
    if (quantised) {
        for (int i = 0; i < count; ++i) ReadQuantisedWalkerLegPair(s, *pairs[i]);
        return;
    }
    for (int i = 0; i < count; ++i) ReadWalkerLegPair(s, *pairs[i]);
}

int Turrets(const EntityWalker& w) {
    const EntityWalkerClass* c = w.GetWalkerClass();
    return TurretsInClass(w.GetTurretCount(), c != nullptr ? c->turretClasses : nullptr, EntityWalker::kMaxTurrets);
}

}  // namespace

void EntityWalker::WriteNetUpdate(BitStream& s, NetObjState*) {
    const int p = BeginVehicleWrite(s, *this);
    NoteWalkerState(true);
    WriteNetMatrix(s, GetMatrix());
    // The level's fields with the level known.
    const auto fields = [&](auto quantised) {
        {
            NetFieldBatch::Writer w(s);
            PutVelocity(w, velocity_, quantised);
            PutEnergyBar(w, energy_, quantised);
        }
        WriteNetCheckValue(s);
        WriteAnimationBlock(s, quantised);
        WriteNetCheckValue(s);
        WriteLegPairs(s, legPairs_, legPairCount_, quantised);
        WriteNetCheckValue(s);
    };
    if (NetFieldsQuantised()) {
        fields(std::true_type{});
    } else {
        fields(std::false_type{});
    }
    WriteControlAxes(s, *this);
    WriteVitals(s, *this);
    {
        // The wreck bit, then the feet's states, the splash bits and the state word (32 bits each).
        NetFieldBatch::Writer w(s);
        w.Bits(((state_ & kWreck) != 0 ? 1u : 0u) | uint64_t{footStates_} << 1, 33);
        w.Bits(splashBits_ | uint64_t{state_ & ~kWreck} << 32, 64);
    }
    WriteSeatOccupants(s, this);
    WritePilotControls(s, *this, p, throttleValue_, zoomed_, PilotTail::kTargetThenPrivate);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->WriteNetUpdate(s);
    EndVehicleLayout();
}

void EntityWalker::ReadNetUpdate(BitStream& s, NetObjState*) {
    BeginVehicleRead(s, *this);
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    // The level's fields with the level known.
    const auto fields = [&](auto quantised) {
        {
            NetFieldBatch::Reader r(s);
            velocity_ = TakeVelocity(r, quantised);
            TakeEnergyBar(r, energy_, quantised);
        }
        previousVelocity_ = Vector3(velocity_.x, 0.0f, velocity_.z);
        ReadNetCheckValue(s);
        ReadAnimationBlock(s, quantised);
        ReadNetCheckValue(s);
        ReadLegPairs(s, legPairs_, legPairCount_, quantised);
        ReadNetCheckValue(s);
    };
    if (NetFieldsQuantised()) {
        fields(std::true_type{});
    } else {
        fields(std::false_type{});
    }
    MarkPosePending();
    NoteWalkerState(false);
    ReadControlAxes(s, *this);
    ReadVitals(s, *this, true);
    uint64_t words[2];
    {
        NetFieldBatch::Reader r(s);
        words[0] = r.Bits(33);
        words[1] = r.Bits(64);
    }
    ApplyWreckFlag((words[0] & 1u) != 0);
    footStates_ = static_cast<uint32_t>(words[0] >> 1);
    splashBits_ = static_cast<uint32_t>(words[1]);
    state_ = (static_cast<uint32_t>(words[1] >> 32) & ~kWreck) | (state_ & kWreck);
    ReadSeatOccupants(s, this);
    ReadPilotControls(s, *this, VehicleNetPilotSlot(*this), &throttleValue_, &zoomed_, PilotTail::kTargetThenPrivate);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->ReadNetUpdate(s);
    EndVehicleLayout();
}

void EntityWalker::NoteWalkerState(bool sent) const {
    if (GetObjectId() == 0) return;   // only named walkers log
    NoteNetState(this, "stance", static_cast<uint32_t>(states_.GetWalkDirection()), sent);
    NoteNetState(this, "animation", static_cast<uint32_t>(states_.GetState()), sent);
    NoteNetState(this, "feet", FeetDown(legPairs_, legPairCount_), sent);
}

// Both blocks inline in the update and the transform (their only callers), the level known.
[[gnu::always_inline]] inline void EntityWalker::WriteAnimationBlock(BitStream& s, bool quantised) const {
    const float aimCos = std::cos(aimPitch_), aimSin = std::sin(aimPitch_);
    NetFieldBatch::Writer w(s);
    // The stance's 2 bits, then the state's 4.
    w.Bits((static_cast<uint32_t>(states_.GetWalkDirection()) & 3u) |
               (static_cast<uint32_t>(states_.GetState()) & 15u) << kStanceBits,
           kStanceBits + kStateBits);
    PutWalkerBlend(w, body_, quantised);
    for (int i = 0; i < legPairCount_; ++i) PutWalkerBlend(w, legPairs_[i]->GetBlend(), quantised);
    const __m128 aim = _mm_setr_ps(aimYaw_, aimCos, aimSin, pitchRotor_.c);
    const __m128 turn = _mm_setr_ps(pitchRotor_.s, rollRotor_.c, rollRotor_.s, 0.0f);
    if (quantised) {
        PutQuantised(w, aim, kAim);
        PutQuantised(w, turn, kTurn);
    } else {
        w.Put(aim, kAim);
        w.Put(turn, kTurn);
    }
}

[[gnu::always_inline]] inline void EntityWalker::ReadAnimationBlock(BitStream& s, bool quantised) {
    __m128 aim, turn;
    {
        NetFieldBatch::Reader r(s);
        const uint32_t head = static_cast<uint32_t>(r.Bits(kStanceBits + kStateBits));
        const int stance = static_cast<int>(head & 3u);
        if (stance <= WalkerAnimationStates::kBackward) states_.SetWalkDirection(stance);
        const int state = static_cast<int>(head >> kStanceBits);
        // The state indexes the class's animation table: one past it keeps the current state.
        const bool known = class_ != nullptr && state < class_->GetAnimationCount();
        const bool changed = known && state != states_.GetState();
        // The new state's pose waits with the rest of the read's (the blends follow).
        if (changed && states_.StartState(state)) MarkPosePending();
        // Into the dead state the blends keep their own times (only the weights are taken).
        const bool keepTimes = changed && state == WalkerAnimationStates::kDead;
        TakeWalkerBlend(r, body_, quantised, keepTimes);
        for (int i = 0; i < legPairCount_; ++i) TakeWalkerBlend(r, legPairs_[i]->GetBlend(), quantised, keepTimes);
        aim = quantised ? TakeQuantised(r, kAim) : r.Take(kAim);
        turn = quantised ? TakeQuantised(r, kTurn) : r.Take(kTurn);
    }
    aimYaw_ = _mm_cvtss_f32(aim);
    // The three flat directions' (x, y): (aim 1, aim 2), (aim 3, turn 0), (turn 1, turn 2).
    const __m128 x = _mm_shuffle_ps(aim, turn, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 ys = _mm_shuffle_ps(aim, turn, _MM_SHUFFLE(2, 0, 2, 2));
    const __m128 y = _mm_shuffle_ps(ys, ys, _MM_SHUFFLE(3, 3, 2, 0));
    __m128 cv, sv;
    NormaliseFlatDirections(x, y, &cv, &sv);
    alignas(16) float c[4], sn[4];
    _mm_store_ps(c, cv);
    _mm_store_ps(sn, sv);
    // The angle again only for a direction that changed.
    const uint32_t dc = std::bit_cast<uint32_t>(c[0]), ds = std::bit_cast<uint32_t>(sn[0]);
    if (dc != readAimDirection_[0] || ds != readAimDirection_[1]) {
        readAimDirection_[0] = dc;
        readAimDirection_[1] = ds;
        readAimPitch_ = std::atan2(sn[0], c[0]);
    }
    aimPitch_ = readAimPitch_;
    pitchRotor_.c = c[1];
    pitchRotor_.s = sn[1];
    rollRotor_.c = c[2];
    rollRotor_.s = sn[2];
}

void EntityWalker::ApplyWreckFlag(bool wreck) {
    if (wreck == ((state_ & kWreck) != 0)) return;
    if (wreck) {
        BeginDying();
        return;
    }
    // Back from the wreck: a vehicle again, its weapons' tasks running.
    state_ &= ~kWreck;
    if (IsRegistered()) Unregister();
    RegisterAsVehicle();
    for (int channel = 0; channel < 2; ++channel) {
        const int index = GetWeaponIndex(channel);
        if (Weapon* w = index >= 0 ? GetWeapon(index) : nullptr) w->Thread::Start(0, 0);
    }
}

void EntityWalker::WriteNetTransform(BitStream& s) const {
    WriteNetMatrix(s, GetMatrix());
    {
        NetFieldBatch::Writer w(s);
        PutVelocity(w, velocity_, NetFieldsQuantised());
    }
    WriteAnimationBlock(s, NetFieldsQuantised());
    WriteLegPairs(s, legPairs_, legPairCount_, NetFieldsQuantised());
    WriteControlAxes(s, *this);
    s.WriteBits(footStates_, 32);
    s.WriteBits(splashBits_, 32);
    s.WriteBits(state_ & ~kWreck, 32);
    WriteUnitFloat7(s, throttleValue_);
    s.WriteBool(zoomed_);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->WriteNetTransform(s);
}

void EntityWalker::ReadNetTransform(BitStream& s) {
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    {
        NetFieldBatch::Reader r(s);
        velocity_ = TakeVelocity(r, NetFieldsQuantised());
    }
    ReadAnimationBlock(s, NetFieldsQuantised());
    ReadLegPairs(s, legPairs_, legPairCount_, NetFieldsQuantised());
    MarkPosePending();
    ReadControlAxes(s, *this);
    footStates_ = s.ReadBits(32);
    splashBits_ = s.ReadBits(32);
    state_ = (s.ReadBits(32) & ~kWreck) | (state_ & kWreck);
    throttleValue_ = ReadUnitFloat7(s);
    zoomed_ = s.ReadBool();
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->ReadNetTransform(s);
}

void EntityWalker::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    AddSeatNetDependents(add, this, position, user);
}
