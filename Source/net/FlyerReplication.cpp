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
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "Source/net/BitStream.h"
#include "Source/net/EnergyBarRun.h"
#include "Source/net/NetFieldBatch.h"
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

// The flight block's groups for a class's limits (the last few kept).
struct FlyerFlightGroups {
    alignas(16) float key[4] = {};
    NetFieldBatch::Group velocity, spin, roll, drift, inputs, visual, loop;
    bool straight = false;   // every group has the constant widths of its shape below
};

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
// The runs shift them to and from their bits on the wire.
static_assert(EntityFlyer::kFlagRolling == 1u && EntityFlyer::kFlagLooping == 2u && EntityFlyer::kFlagBoosting == 4u &&
              EntityFlyer::kFlagPathFollowing == 8u);

}  // namespace

// A class's ranges for the flight block and the path state.
struct FlyerLimits {
    float speedMin = 0.0f, speedMax = 0.0f, spinMax = kLeastSpinLimit, lateral = kLateralMargin, path = 1.0f;
    float followerMax = 0.0f;
};

namespace {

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

// The groups' widths at the quantised mode (a vector's length has the class's).
using B = NetFieldBatch;
template <int... W>
struct Shape {};
constexpr Shape<11, 11, 11, B::kGroupWidth> kVectorShape;
constexpr Shape<kWideBits, kWideBits, 11> kRollShape;
constexpr Shape<kWideBits, kWideBits, kWideBits, kWideBits> kDriftShape;
constexpr Shape<kWideBits, 7, 7, kBankBits> kInputsShape;
constexpr Shape<9, kWideBits, kWideBits, kWideBits> kVisualShape;
constexpr Shape<9, 9> kLoopShape;

template <int... W>
bool Fits(const B::Group& g, Shape<W...>) {
    return B::Straight<W...>(g);
}

bool IsStraight(const FlyerFlightGroups& g) {
    return Fits(g.velocity, kVectorShape) && Fits(g.spin, kVectorShape) && Fits(g.roll, kRollShape) &&
           Fits(g.drift, kDriftShape) && Fits(g.inputs, kInputsShape) && Fits(g.visual, kVisualShape) &&
           Fits(g.loop, kLoopShape);
}

// A group's values: with constant widths on the quantised mode's straight line, else the general codes.
template <bool kStraight, int... W>
[[gnu::always_inline]] inline void Put(B::Writer& w, __m128 values, const B::Group& g, Shape<W...>) {
    if constexpr (kStraight) w.PutStraight<W...>(values, g);
    else w.Put(values, g);
}
template <bool kStraight, int... W>
[[gnu::always_inline]] inline __m128 Take(B::Reader& r, const B::Group& g, Shape<W...>) {
    if constexpr (kStraight) return r.TakeStraight<W...>(g);
    else return r.Take(g);
}
FlyerFlightGroups s_flightGroups[4];
int s_usedGroups = 0, s_nextGroups = 0;
const FlyerFlightGroups* s_lastGroups = &s_flightGroups[0];

bool SameKey(const FlyerFlightGroups& g, __m128i key) {
    const __m128i kept = _mm_load_si128(reinterpret_cast<const __m128i*>(g.key));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(kept, key)) == 0xFFFF;
}

[[gnu::noinline]] const FlyerFlightGroups& BuildFlyerFlightGroups(const FlyerLimits& limits, __m128i key) {
    for (int i = 0; i < s_usedGroups; ++i)
        if (SameKey(s_flightGroups[i], key)) return *(s_lastGroups = &s_flightGroups[i]);
    FlyerFlightGroups& g = s_flightGroups[s_nextGroups];
    s_nextGroups = (s_nextGroups + 1) % 4;
    s_usedGroups = s_usedGroups < 4 ? s_usedGroups + 1 : 4;
    const auto wide = [](float range) { return B::Float(-range, range, kWideBits); };
    const auto unit7 = B::Levelled(-1.0f, 1.0f, 7);
    const auto angle = B::Levelled(-kPi, kPi, 9);
    _mm_store_si128(reinterpret_cast<__m128i*>(g.key), key);
    g.velocity = NetVectorGroup(limits.speedMax, kNetAutoWidth);
    g.spin = NetVectorGroup(limits.spinMax, kNetAutoWidth);
    g.roll = B::Group(wide(2.0f * kPi), wide(3.25f * kPi), B::Levelled(-1.0f, 1.0f, 11));
    g.drift = B::Group(B::Float(limits.speedMin, limits.speedMax, kWideBits), wide(limits.lateral), wide(limits.lateral),
                       wide(1.0f));
    g.inputs = B::Group(B::Float(0.0f, kTimerMax, kWideBits), unit7, unit7, B::Float(-1.0f, 1.0f, kBankBits));
    g.visual = B::Group(angle, wide(4.25f * kPi), wide(1.0f), wide(1.0f));
    g.loop = B::Group(angle, angle);
    g.straight = IsStraight(g);
    return *(s_lastGroups = &g);
}

// Keyed by the limits' bits: a class's limits find their groups again.
const FlyerFlightGroups& FlyerFlightGroupsFor(const FlyerLimits& limits) {
    const __m128i key = _mm_castps_si128(_mm_setr_ps(limits.speedMin, limits.speedMax, limits.spinMax, limits.lateral));
    if (s_usedGroups > 0 && SameKey(*s_lastGroups, key)) return *s_lastGroups;
    return BuildFlyerFlightGroups(limits, key);
}

// Runs that the path follower's fields (1 to 32 bits each) and pieces (1 to 64 bits) also go through.
struct FlightWriter : B::Writer {
    using B::Writer::Writer;
    void WriteBits(uint32_t value, int n) {
        if (n > 0) Bits(n >= 32 ? value : value & ((1u << n) - 1u), n < 32 ? n : 32);
    }
    void WritePiece(uint64_t value, int n) { Bits(value, n); }
};
struct FlightReader : B::Reader {
    using B::Reader::Reader;
    uint32_t ReadBits(int n) { return n > 0 ? static_cast<uint32_t>(Bits(n < 32 ? n : 32)) : 0u; }
    uint64_t ReadPiece(int n) { return Bits(n); }
};

}  // namespace

void EntityFlyer::WriteNetUpdate(BitStream& s, NetObjState*) {
    const int p = BeginVehicleWrite(s, *this);
    WriteNetMatrix(s, GetMatrix());
    s.WriteBits(static_cast<uint32_t>(flightState_) & 7u, kStateBits);
    if (GetObjectId() != 0) NoteNetState(this, "flight", static_cast<uint32_t>(flightState_), true);   // named flyers log
    WriteSmallTeams(s, *this);
    WriteVitals(s, *this);
    WriteSeatOccupants(s, this);
    const bool flying = flightState_ != kFlightLanded;
    if (flying || p < 0) {
        const FlyerLimits limits = LimitsOf(class_);
        WriteFlightRun(s, flying ? &FlyerFlightGroupsFor(limits) : nullptr, true, p < 0 ? &limits : nullptr);
    }
    WriteControlAxes(s, *this);
    WriteNetFloat(s, speedFraction_, -1.0f, 1.0f, kFurtherInputBits);
    WritePilotControls(s, *this, p, boostLevel_, zoomed_, PilotTail::kPrivateThenTarget);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->WriteNetUpdate(s);
    EndVehicleLayout();
}

void EntityFlyer::ReadNetUpdate(BitStream& s, NetObjState*) {
    BeginVehicleRead(s, *this);
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    ReadFlightState(s);
    if (GetObjectId() != 0) NoteNetState(this, "flight", static_cast<uint32_t>(flightState_), false);   // named flyers log
    ReadSmallTeams(s, *this);
    ReadVitals(s, *this, true);
    ReadSeatOccupants(s, this);
    const int p = VehicleNetPilotSlot(*this);
    const bool flying = flightState_ != kFlightLanded;
    if (flying || p < 0) {
        const FlyerLimits limits = LimitsOf(class_);
        ReadFlightRun(s, flying ? &FlyerFlightGroupsFor(limits) : nullptr, true, p < 0 ? &limits : nullptr);
    }
    ReadControlAxes(s, *this);
    speedFraction_ = ReadNetFloat(s, -1.0f, 1.0f, kFurtherInputBits);
    ReadPilotControls(s, *this, p, &boostLevel_, &zoomed_, PilotTail::kPrivateThenTarget);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->ReadNetUpdate(s);
    EndVehicleLayout();
}

// Adjacent members stored with one wide store (offsetof on this class: fixed offsets, no virtual base).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FLYER_ADJACENT(a, b) (offsetof(EntityFlyer, b) == offsetof(EntityFlyer, a) + sizeof(float))

void EntityFlyer::WriteFlightRun(BitStream& s, const FlyerFlightGroups* flight, bool boost, const FlyerLimits* path) const {
    FlightWriter w(s);
    const bool quantised = B::QuantisedMode();
    const uint32_t flags = flyerFlags_;
    const auto block = [&](auto straight) __attribute__((always_inline)) {
        constexpr bool k = decltype(straight)::value;
        const FlyerFlightGroups& g = *flight;
        if (boost) w.Bool((flags & kFlagBoosting) != 0);
        PutNetVector<k>(w, velocity_, g.velocity);
        PutNetVector<k>(w, angularRate_, g.spin);
        Put<k>(w, _mm_setr_ps(rollAngle_, rollTarget_, gear_, 0.0f), g.roll, kRollShape);
        PutEnergyBar(w, energy_, k);
        Put<k>(w, _mm_setr_ps(commandedSpeed_, driftLateral_, driftVertical_, smoothedRoll_), g.drift, kDriftShape);
        Put<k>(w, _mm_setr_ps(levelTimer_, lastPitchInput_, lastYawInput_, landingWeight_), g.inputs, kInputsShape);
        // The manoeuvre's 32 bits, then the rolling and looping bits.
        w.Bits(uint64_t{static_cast<uint32_t>(manoeuvre_)} | uint64_t{flags & (kFlagRolling | kFlagLooping)} << 32, 34);
        Put<k>(w, _mm_setr_ps(visualPitch_, visualBank_, visualPitchLag_, visualBankLag_), g.visual, kVisualShape);
        if ((flags & kFlagLooping) != 0) Put<k>(w, _mm_setr_ps(loopAngle_, loopTarget_, 0.0f, 0.0f), g.loop, kLoopShape);
    };
    if (flight != nullptr) {
        if (flight->straight && quantised) [[likely]]
            block(std::true_type{});
        else
            block(std::false_type{});
    }
    if (path == nullptr) return;
    const bool following = (flags & kFlagPathFollowing) != 0;
    if (quantised) {
        // The path bit and the state timer's code as one piece.
        const float timer = std::isfinite(stateTimer_) ? stateTimer_ : 0.0f;
        w.Bits((following ? 1u : 0u) | uint64_t{QuantizeFloatCode(timer, 0.0f, path->path, kWideBits)} << 1, kWideBits + 1);
    } else {
        w.Bool(following);
        w.Float(stateTimer_, B::Float(0.0f, path->path, kWideBits));
    }
    follower_.WriteNetStateTo(w, path->speedMin, path->followerMax);
}

void EntityFlyer::ReadFlightRun(BitStream& s, const FlyerFlightGroups* flight, bool boost, const FlyerLimits* path) {
    FlightReader r(s);
    const bool quantised = B::QuantisedMode();
    uint32_t flags = flyerFlags_;
    // A flag from `bits` (0 or 1 in each of the flag's places).
    const auto set = [&flags](uint32_t flag, uint32_t bits) { flags = (flags & ~flag) | bits; };
    const auto block = [&](auto straight) __attribute__((always_inline)) {
        constexpr bool k = decltype(straight)::value;
        const FlyerFlightGroups& g = *flight;
        if (boost) set(kFlagBoosting, static_cast<uint32_t>(r.Bits(1)) << 2);
        velocity_ = TakeNetVector<k>(r, g.velocity);
        angularRate_ = TakeNetVector<k>(r, g.spin);
        static_assert(FLYER_ADJACENT(rollAngle_, rollTarget_));
        __m128 v = Take<k>(r, g.roll, kRollShape);
        _mm_storel_pi(reinterpret_cast<__m64*>(&rollAngle_), v);
        _mm_store_ss(&gear_, _mm_movehl_ps(v, v));
        TakeEnergyBar(r, energy_, k);
        static_assert(FLYER_ADJACENT(commandedSpeed_, driftLateral_) && FLYER_ADJACENT(driftLateral_, driftVertical_));
        v = Take<k>(r, g.drift, kDriftShape);
        _mm_storel_pi(reinterpret_cast<__m64*>(&commandedSpeed_), v);
        _mm_store_ss(&driftVertical_, _mm_movehl_ps(v, v));
        _mm_store_ss(&smoothedRoll_, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
        static_assert(FLYER_ADJACENT(lastPitchInput_, lastYawInput_));
        v = Take<k>(r, g.inputs, kInputsShape);
        _mm_store_ss(&levelTimer_, v);
        _mm_storel_pi(reinterpret_cast<__m64*>(&lastPitchInput_), _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 2, 1)));
        _mm_store_ss(&landingWeight_, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
        const uint64_t word = r.Bits(34);
        manoeuvre_ = static_cast<int32_t>(static_cast<uint32_t>(word));
        set(kFlagRolling | kFlagLooping, static_cast<uint32_t>(word >> 32));
        const bool looping = (word >> 33) != 0;
        // Sent as pitch, bank and their lags; kept as pitch, its lag, bank, its lag.
        static_assert(FLYER_ADJACENT(visualPitch_, visualPitchLag_) && FLYER_ADJACENT(visualPitchLag_, visualBank_) &&
                      FLYER_ADJACENT(visualBank_, visualBankLag_));
        v = Take<k>(r, g.visual, kVisualShape);
        _mm_storeu_ps(&visualPitch_, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 2, 0)));
        static_assert(FLYER_ADJACENT(loopAngle_, loopTarget_));
        _mm_storel_pi(reinterpret_cast<__m64*>(&loopAngle_), looping ? Take<k>(r, g.loop, kLoopShape) : _mm_setzero_ps());
    };
    if (flight != nullptr) {
        if (flight->straight && quantised) [[likely]]
            block(std::true_type{});
        else
            block(std::false_type{});
    }
    if (path == nullptr) {
        flyerFlags_ = flags;
        return;
    }
    if (quantised) {
        const uint32_t piece = static_cast<uint32_t>(r.Bits(kWideBits + 1));
        set(kFlagPathFollowing, (piece & 1u) << 3);
        const float timer = DequantizeFloatCode(piece >> 1, 0.0f, path->path, kWideBits);
        stateTimer_ = std::isfinite(timer) ? timer : 0.0f;
    } else {
        set(kFlagPathFollowing, static_cast<uint32_t>(r.Bits(1)) << 3);
        stateTimer_ = r.Float(B::Float(0.0f, path->path, kWideBits));
    }
    flyerFlags_ = flags;
    follower_.ReadNetStateFrom(r, path->speedMin, path->followerMax);
}

#undef FLYER_ADJACENT
#pragma GCC diagnostic pop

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
        WriteFlightRun(s, &FlyerFlightGroupsFor(LimitsOf(class_)), false, nullptr);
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
        ReadFlightRun(s, &FlyerFlightGroupsFor(LimitsOf(class_)), false, nullptr);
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
