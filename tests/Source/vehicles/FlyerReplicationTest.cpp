// A client's flyer follows the host's object entries and tick history: a
// landed flyer's short entry, the flight block once it takes off and flies,
// the way back to landed, a team above 3 kept from the creation record, a
// state past the wreck ignored, and the path state only while nobody drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <limits>
#include <string_view>

#include "Source/net/BitStream.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/NetHostLinkObjects.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/StreamNetBits.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityPathFollowerNetState.h"
#include "tests/Source/net/PacketBytes.h"
#include "tests/Source/vehicles/FlyerWorld.h"
#include "tests/Source/vehicles/NetRoundTrip.h"
#include "tests/Source/vehicles/WireFingerprint.h"

namespace {

using flyer_test::FlyerWorld;
using flyer_test::Stick;

// Puts a host flyer and a client flyer in one process, writes the host's state to a bit stream and
// reads it into the client, then compares the client with the host, with recorded sizes and
// hashes, or with a plain field-by-field codec. The helpers below spell out the flight block
// independently of the flyer's own code, so a change to the wire layout has to be made in both.
// Tests check that a read ended in line with the write before they trust the values. Precision,
// raw floats, host role and net session are process-wide settings, which the tests that change
// them put back at the end.
class FlyerReplication : public FlyerWorld {};

// The flight block's fields in the order they travel.
struct FlightFields {
    // The struct is filled by position in FlightOf and in the test tables, so a member that is
    // moved or inserted must be moved or inserted there too. Neighbours are mostly floats, and the
    // compiler would accept a swapped pair without complaint.
    Vector3 velocity, spin;
    float roll, rollTarget, gear;
    float energy;
    bool depleted;
    float commanded, lateral, vertical, smoothedRoll;
    float levelTimer, pitchInput, yawInput, landingWeight;
    int32_t manoeuvre;
    bool rolling, looping;
    float pitch, bank, pitchLag, bankLag;
    // These two travel only when looping is set. In a block without a loop they are absent from
    // the stream, and the plain reader leaves them at zero.
    float loop, loopTarget;
};

// The block's ranges from the class's limits.
struct FlightRanges {
    // Widest values the quantised codecs have to span. Writer and reader must use the same limits,
    // because a quantised number has a meaning only relative to its range.
    float speedMin, speedMax, spinMax, lateral;
};
FlightRanges RangesOf(const EntityFlyerClass& c) {
    // The lower speed end is never above zero: a minimum speed of 8 gives 0, while -5 stays -5.
    // The upper end takes the larger of normal and boost speed, spin gets at least 5, and sideways
    // drift gets 30 on top of the class's drift speed.
    return {std::min(c.minSpeed, 0.0f), std::max(c.maxSpeed, c.boostSpeed), std::max(c.rollRate, 5.0f),
            c.driftSpeed + 30.0f};
}

constexpr float kPi = 3.1415927f;

// The block through the stream's own codecs, field by field (the bar carries the energy fields).
void WritePlainFlight(BitStream& s, const FlightFields& f, const FlightRanges& r, const EnergyBar* bar) {
    // Nothing in the stream names a field, so ReadPlainFlight must mirror these calls exactly in
    // order, range and width. One field too many or too few shifts everything read after it.
    WriteNetVector(s, f.velocity, r.speedMax, -1);
    WriteNetVector(s, f.spin, r.spinMax, -1);
    WriteNetFloat(s, f.roll, -2.0f * kPi, 2.0f * kPi, 16);
    WriteNetFloat(s, f.rollTarget, -3.25f * kPi, 3.25f * kPi, 16);
    // The levelled codec is not interchangeable with the plain one: at the exact level levelled
    // fields go out raw, so using the wrong call here would still agree when quantised and differ
    // in the exact mode.
    WriteLevelledFloat(s, f.gear, -1.0f, 1.0f, 11);
    // Energy and the depleted flag come from the bar and not from f, so the caller has to load the
    // bar with the wanted values before writing.
    WriteVehicleEnergy(s, bar);
    WriteNetFloat(s, f.commanded, r.speedMin, r.speedMax, 16);
    WriteNetFloat(s, f.lateral, -r.lateral, r.lateral, 16);
    WriteNetFloat(s, f.vertical, -r.lateral, r.lateral, 16);
    WriteNetFloat(s, f.smoothedRoll, -1.0f, 1.0f, 16);
    WriteNetFloat(s, f.levelTimer, 0.0f, 15.0f, 16);
    WriteLevelledFloat(s, f.pitchInput, -1.0f, 1.0f, 7);
    WriteLevelledFloat(s, f.yawInput, -1.0f, 1.0f, 7);
    WriteNetFloat(s, f.landingWeight, -1.0f, 1.0f, 9);
    // The whole 32-bit pattern is sent, so negative values survive: -1 goes out as 0xFFFFFFFF and
    // the reader's cast turns it back into -1.
    s.WriteBits(static_cast<uint32_t>(f.manoeuvre), 32);
    s.WriteBool(f.rolling);
    s.WriteBool(f.looping);
    WriteLevelledFloat(s, f.pitch, -kPi, kPi, 9);
    WriteNetFloat(s, f.bank, -4.25f * kPi, 4.25f * kPi, 16);
    WriteNetFloat(s, f.pitchLag, -1.0f, 1.0f, 16);
    WriteNetFloat(s, f.bankLag, -1.0f, 1.0f, 16);
    // The looping flag has already been written by now, which is how the reader knows whether the
    // two loop angles follow.
    if (!f.looping) return;
    WriteLevelledFloat(s, f.loop, -kPi, kPi, 9);
    WriteLevelledFloat(s, f.loopTarget, -kPi, kPi, 9);
}
FlightFields ReadPlainFlight(BitStream& s, const FlightRanges& r, EnergyBar* bar) {
    // Zeroing matters for the loop angles: without a loop they are not read, and the comparison
    // then demands that the replica holds zero as well, even when its previous block was a looping
    // one.
    FlightFields f{};
    ReadNetVector(s, &f.velocity, r.speedMax, -1);
    ReadNetVector(s, &f.spin, r.spinMax, -1);
    f.roll = ReadNetFloat(s, -2.0f * kPi, 2.0f * kPi, 16);
    f.rollTarget = ReadNetFloat(s, -3.25f * kPi, 3.25f * kPi, 16);
    f.gear = ReadLevelledFloat(s, -1.0f, 1.0f, 11);
    ReadVehicleEnergy(s, bar);
    // The energy codec delivers into the bar, so the two fields are copied out of it after the
    // read. The bar passed in is overwritten, which is why the caller hands over one that belongs
    // to neither side of the comparison.
    f.energy = bar->GetValue();
    f.depleted = bar->IsDepleted();
    f.commanded = ReadNetFloat(s, r.speedMin, r.speedMax, 16);
    f.lateral = ReadNetFloat(s, -r.lateral, r.lateral, 16);
    f.vertical = ReadNetFloat(s, -r.lateral, r.lateral, 16);
    f.smoothedRoll = ReadNetFloat(s, -1.0f, 1.0f, 16);
    f.levelTimer = ReadNetFloat(s, 0.0f, 15.0f, 16);
    f.pitchInput = ReadLevelledFloat(s, -1.0f, 1.0f, 7);
    f.yawInput = ReadLevelledFloat(s, -1.0f, 1.0f, 7);
    f.landingWeight = ReadNetFloat(s, -1.0f, 1.0f, 9);
    f.manoeuvre = static_cast<int32_t>(s.ReadBits(32));
    f.rolling = s.ReadBool();
    f.looping = s.ReadBool();
    f.pitch = ReadLevelledFloat(s, -kPi, kPi, 9);
    f.bank = ReadNetFloat(s, -4.25f * kPi, 4.25f * kPi, 16);
    f.pitchLag = ReadNetFloat(s, -1.0f, 1.0f, 16);
    f.bankLag = ReadNetFloat(s, -1.0f, 1.0f, 16);
    if (f.looping) {
        f.loop = ReadLevelledFloat(s, -kPi, kPi, 9);
        f.loopTarget = ReadLevelledFloat(s, -kPi, kPi, 9);
    }
    return f;
}
FlightFields FlightOf(EntityFlyer& f) {
    // The flyer must have an energy bar, since it is read without a check. The getters that follow
    // are listed in the member order of FlightFields.
    const EnergyBar* bar = f.GetEnergyBar();
    const uint32_t flags = f.GetStateFlags();
    return {f.GetVelocity(),        f.GetAngularRate(),    f.GetRollAngle(),    f.GetRollTarget(),
            f.GetGear(),            bar->GetValue(),       bar->IsDepleted(),   f.GetCommandedSpeed(),
            f.GetDriftLateral(),    f.GetDriftVertical(),  f.GetSmoothedRoll(), f.GetLevelTimer(),
            f.GetLastPitchInput(),  f.GetLastYawInput(),   f.GetLandingWeight(), f.GetManoeuvre(),
            (flags & EntityFlyer::kFlagRolling) != 0, (flags & EntityFlyer::kFlagLooping) != 0,
            f.GetVisualPitch(),     f.GetVisualBank(),     f.GetVisualPitchLag(), f.GetVisualBankLag(),
            f.GetLoopAngle(),       f.GetLoopTarget()};
}
void ExpectSameFlight(const FlightFields& a, const FlightFields& b) {
    const auto same = [](float x, float y, const char* what) {
        // Comparing bit patterns lets a NaN match the same NaN and tells -0 from +0, where a float
        // comparison would fail the first and pass the second. The test tables contain both kinds
        // of value.
        EXPECT_EQ(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y)) << what << ": " << x << " against " << y;
    };
    for (int i = 0; i < 3; ++i) {
        // Steps through x, y and z from the address of x, which relies on the three floats lying
        // next to each other in that order.
        same((&a.velocity.x)[i], (&b.velocity.x)[i], "velocity");
        same((&a.spin.x)[i], (&b.spin.x)[i], "spin");
    }
    same(a.roll, b.roll, "roll");
    same(a.rollTarget, b.rollTarget, "roll target");
    same(a.gear, b.gear, "gear");
    same(a.energy, b.energy, "energy");
    EXPECT_EQ(a.depleted, b.depleted);
    same(a.commanded, b.commanded, "commanded speed");
    same(a.lateral, b.lateral, "lateral drift");
    same(a.vertical, b.vertical, "vertical drift");
    same(a.smoothedRoll, b.smoothedRoll, "smoothed roll");
    same(a.levelTimer, b.levelTimer, "level timer");
    same(a.pitchInput, b.pitchInput, "pitch input");
    same(a.yawInput, b.yawInput, "yaw input");
    same(a.landingWeight, b.landingWeight, "landing weight");
    EXPECT_EQ(a.manoeuvre, b.manoeuvre);
    EXPECT_EQ(a.rolling, b.rolling);
    EXPECT_EQ(a.looping, b.looping);
    same(a.pitch, b.pitch, "visual pitch");
    same(a.bank, b.bank, "visual bank");
    same(a.pitchLag, b.pitchLag, "pitch lag");
    same(a.bankLag, b.bankLag, "bank lag");
    same(a.loop, b.loop, "loop angle");
    same(a.loopTarget, b.loopTarget, "loop target");
}

// The precision modes of the wire: quantised, the exact level (levelled fields raw), raw floats.
struct WireMode {
    // The two settings are independent: precision is passed to SetNetPrecision and raw to
    // BitStream::SetRawFloats. The raw-float mode therefore keeps precision 0 and differs from the
    // quantised one by the switch alone.
    const char* what;
    int precision;
    bool raw;
};
constexpr WireMode kWireModes[] = {{"quantised", 0, false}, {"exact", kNetPrecisionExact, false}, {"raw floats", 0, true}};


// Landed: precision 1, matrix 115, state 3, teams 4, health 11 + 1, the seats,
// then (nobody drives) the path bit, progress 16 and the follower's 38 bits
// without a path, the axes 28 and the further input 10.
TEST_F(FlyerReplication, ALandedFlyerSendsNoFlightBlockAndAFlyingOneMatchesTheHostsFlight) {
    EntityFlyer* host = MakeFlyer(Vector3(0, 0, 0));
    EntityFlyer* client = MakeFlyer(Vector3(20, 0, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    client->StopThreads();   // a mirror: only the host's entries move it
    // The size expected below has no term for a shield, so the count holds only for a flyer
    // without one.
    ASSERT_EQ(host->GetMaxShield(), 0.0f);
    const int seats = 2 * ReplicatedSeats(host);
    NetTrip t = DeliverUpdate(host, client);
    // The fixed parts add up to 228 bits and each replicated seat adds 2. With one seat that makes
    // 230, the size recorded for the landed step of the flight table further down.
    EXPECT_EQ(t.bits, 1 + 115 + 3 + 4 + 12 + seats + 1 + 16 + 38 + 28 + 10);
    EXPECT_TRUE(t.aligned);
    EXPECT_EQ(client->GetFlightState(), EntityFlyer::kFlightLanded);

    // Take-off, flight and landing: each state and the gear reach the client.
    host->TakeOff();
    // Counts the states reached in order: 1 taking off, 2 flying, 3 landing. A state counts only
    // after the one before it, and the limit of 400 frames turns a flyer that gets stuck into a
    // failed check instead of an endless loop.
    int seen = 0;
    for (int i = 0; i < 400 && seen < 3; ++i) {
        FlyerFrame(host, host->GetFlightState() == EntityFlyer::kFlightFlying ? 0.5f : 0.0f);
        t = DeliverUpdate(host, client);
        ASSERT_TRUE(t.aligned) << "frame " << i;
        EXPECT_EQ(client->GetFlightState(), host->GetFlightState());
        EXPECT_NEAR(client->GetGear(), host->GetGear(), 0.002f);
        EXPECT_NEAR(client->GetMatrix().Row(3).y, host->GetMatrix().Row(3).y, 0.02f);
        if (seen == 0 && host->GetFlightState() == EntityFlyer::kFlightTakingOff) seen = 1;
        if (seen == 1 && host->GetFlightState() == EntityFlyer::kFlightFlying) {
            seen = 2;
            // Only a lower bound: at least 100 bits beyond the landed size. The exact size in the
            // air is pinned by the recorded flight, for example 527 bits while taking off.
            EXPECT_GT(t.bits, 1 + 115 + 3 + 4 + 12 + seats + 1 + 16 + 38 + 28 + 10 + 100) << "the flight block follows";
            host->Land();
        }
        if (seen == 2 && host->GetFlightState() == EntityFlyer::kFlightLanding) seen = 3;
    }
    EXPECT_EQ(seen, 3) << "taking off, flying and landing were all carried";
    EXPECT_NEAR(client->GetVelocity().y, host->GetVelocity().y, 0.05f);
    EXPECT_NEAR(client->GetCommandedSpeed(), host->GetCommandedSpeed(), 0.05f);
}

// A pilotless flyer's path state (control points, progress, speed factor) goes in
// the follower's own bits and the client's follower reads what a plain round trip
// of the host's follower through the stream reads.
TEST_F(FlyerReplication, APilotlessFlyersPathStateIsThePlainFollowerRecord) {
    struct Case {
        const char* what;
        // Bit i stands for control point i, so 0x5 sets points 0 and 2.
        uint32_t points;   // which control points are set
        float progress, speed;
    };
    const Case cases[] = {
        {"no points", 0x0u, 0.25f, 0.5f},       {"one point", 0x1u, 0.5f, 1.0f},
        {"two apart", 0x5u, 0.75f, 0.3f},       {"the last", 0x8u, 0.0f, 0.0f},
        {"all four", 0xFu, 1.0f, 0.9f},         {"progress past the end", 0x2u, 1.005f, 0.1f},
        {"speed past its range", 0x3u, 0.5f, 400.0f}, {"speed below its range", 0xCu, 0.5f, -7.0f},
    };
    // Negative zero, a denormal and fractions are among the coordinates so that any rounding,
    // flushing to zero or loss of sign on the way shows up in the bitwise checks below.
    const Vector3 places[4] = {
        {1.0f, -2.5f, 3.0f}, {-0.0f, 1e-40f, 250.75f}, {-4096.5f, 0.001f, 9.0f}, {7.0f, 8.0f, -9.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityFlyer* host = MakeFlyer(Vector3(0, 0, 0));
        EntityFlyer* client = MakeFlyer(Vector3(20, 0, 0));
        // Fresh flyers for each case keep control points of an earlier case out of the result. The
        // third one receives the host's follower record by the plain route and serves as the
        // yardstick for the client.
        EntityFlyer* reference = MakeFlyer(Vector3(40, 0, 0));
        ASSERT_NE(host, nullptr);
        ASSERT_NE(client, nullptr);
        ASSERT_NE(reference, nullptr);
        client->StopThreads();
        const EntityFlyerClass* cls = host->GetFlyerClass();
        ASSERT_NE(cls, nullptr);
        EntityPathFollower& follower = host->GetPathFollower();
        for (int i = 0; i < 4; ++i)
            if ((c.points & (1u << i)) != 0) follower.SetControlPoint(places[i], i);
        follower.SetCurveParameter(c.progress);
        follower.SetSpeedFraction(c.speed);
        const int points = std::popcount(c.points);
        const NetTrip t = DeliverUpdate(host, client);
        ASSERT_TRUE(t.aligned);
        // Each set point costs 96 bits, three whole 32-bit floats. For 0x5 two points are set,
        // which adds 192 bits to the record without points; unset points add nothing.
        EXPECT_EQ(t.bits, 1 + 115 + 3 + 4 + 12 + 2 * ReplicatedSeats(host) + 1 + 16 + 38 + 96 * points + 28 + 10);

        // The follower's record over the flyer's speed range, through the stream's own bits.
        const float speedMin = std::min(cls->minSpeed, 0.0f);
        // Boost speed wins whenever it is above zero, unlike in RangesOf, which takes the larger
        // of the two. With a boost of 20 and a maximum of 30 this gives 20 and RangesOf gives 30.
        // The range has to be the one the update uses, or the speeds would not match bit for bit.
        const float speedMax = cls->boostSpeed > 0.0f ? cls->boostSpeed : cls->maxSpeed;
        BitStream s;
        s.BeginWrite();
        StreamNetBits out(s);
        follower.WriteNetStateTo(out, speedMin, speedMax);
        s.EndWrite();
        s.BeginRead();
        StreamNetBits in(s);
        ASSERT_TRUE(reference->GetPathFollower().ReadNetStateFrom(in, speedMin, speedMax));
        s.FreePackets();

        const EntityPathFollower& a = client->GetPathFollower();
        const EntityPathFollower& b = reference->GetPathFollower();
        EXPECT_EQ(a.GetValidPoints(), c.points);
        EXPECT_EQ(a.GetValidPoints(), b.GetValidPoints());
        EXPECT_EQ(a.GetPath(), b.GetPath());
        EXPECT_EQ(a.GetDirection(), b.GetDirection());
        // Progress and speed are compared with the reference and not with the values that were
        // set, because some cases lie outside the ranges and quantising changes others. What
        // counts is that both routes yield the same bits.
        EXPECT_EQ(std::bit_cast<uint32_t>(a.GetCurveParameter()), std::bit_cast<uint32_t>(b.GetCurveParameter()));
        EXPECT_EQ(std::bit_cast<uint32_t>(a.GetSpeedFactor()), std::bit_cast<uint32_t>(b.GetSpeedFactor()));
        for (int i = 0; i < 4; ++i) {
            if ((c.points & (1u << i)) == 0) continue;
            for (const EntityPathFollower* f : {&a, &b}) {
                const Vector3 p = f->GetControlPoint(i);
                EXPECT_EQ(std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(places[i].x)) << "point " << i;
                EXPECT_EQ(std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(places[i].y)) << "point " << i;
                EXPECT_EQ(std::bit_cast<uint32_t>(p.z), std::bit_cast<uint32_t>(places[i].z)) << "point " << i;
            }
        }
    }
}

// The 2-bit team travels as the low bits; a replica whose creation record gave
// it team 5 keeps it, one of team 2 takes the host's team 1.
TEST_F(FlyerReplication, ATeamAboveThreeComesFromTheCreationRecordAndSurvivesTheUpdates) {
    EntityFlyer* host = MakeFlyer(Vector3(0, 0, 0));
    EntityFlyer* five = MakeFlyer(Vector3(20, 0, 0));
    EntityFlyer* two = MakeFlyer(Vector3(40, 0, 0));
    // Team 5 is 101 in binary, so its low two bits are 01 and the entry looks just like one from
    // team 1. The replica must not fall to team 1 because of that.
    host->SetTeam(5);
    five->SetTeam(5);   // as its creation record set it
    ASSERT_TRUE(DeliverUpdate(host, five).aligned);
    EXPECT_EQ(five->GetTeam(), 5);
    // The same two bits travel as before, but now the replica holds team 2, which they contradict,
    // and it has to take over team 1.
    host->SetTeam(1);
    two->SetTeam(2);
    ASSERT_TRUE(DeliverUpdate(host, two).aligned);
    EXPECT_EQ(two->GetTeam(), 1);
}

// The tick history of a flying flyer brings back the flight values and keeps
// the layout's order (turrets last); a landed one writes no flight block.
TEST_F(FlyerReplication, TheTickHistoryCarriesTheFlightOnlyInTheAir) {
    EntityFlyer* host = MakeFlying(Vector3(0, 60, 0));
    EntityFlyer* replay = MakeFlyer(Vector3(20, 0, 0));
    ASSERT_NE(host, nullptr);
    // Flying with the stick held over first gives velocity and bank values of their own, so the
    // checks below do not merely compare two flyers at rest.
    Frames(host, 20, flyer_test::Stick{0.8f, 0.3f, 0.2f, 0.1f});
    NetTrip t = RoundTrip([&](BitStream& s) { host->WriteNetTransform(s); },
                          [&](BitStream& s) { replay->ReadNetTransform(s); });
    EXPECT_TRUE(t.aligned);
    EXPECT_EQ(replay->GetFlightState(), EntityFlyer::kFlightFlying);
    EXPECT_NEAR(replay->GetVelocity().z, host->GetVelocity().z, 0.05f);
    EXPECT_NEAR(replay->GetVisualBank(), host->GetVisualBank(), 0.01f);
    EntityFlyer* landed = MakeFlyer(Vector3(40, 0, 0));
    // Read into the replay that has just been flying, so this also shows that a landed entry
    // brings it back down to the landed state.
    t = RoundTrip([&](BitStream& s) { landed->WriteNetTransform(s); },
                  [&](BitStream& s) { replay->ReadNetTransform(s); });
    EXPECT_TRUE(t.aligned);
    // 130 bits: the matrix, the 3-bit state and the health. The team, seat and path parts of an
    // object entry have no share in the sum, nor does a flight block.
    EXPECT_EQ(t.bits, 115 + 3 + 12);
    EXPECT_EQ(replay->GetFlightState(), EntityFlyer::kFlightLanded);
}

// A flight as a table of states, each entry's bits and what the client read
// fingerprinted against the recorded ones: landed, taking off, climbing,
// rolling, turning, diving, braking and landing.
TEST_F(FlyerReplication, EveryEntryOfAFlightIsTheRecordedOneBitForBit) {
    EntityFlyer* host = MakeFlyer(Vector3(0, 0, 0));
    EntityFlyer* client = MakeFlyer(Vector3(20, 0, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    client->StopThreads();
    struct Step {
        const char* what;
        int frames;
        Stick stick;
        int bits;
        // Hashes of the written bits and of the values the client holds after the read. With both,
        // a change in the encoding can be told from a change in what the reader does with it.
        uint64_t written, read;
    };
    // The steps build on each other, since the same host and client go through the whole table.
    // Changing the frames or stick of one step, or its place, alters the entries of the later
    // steps as well. Taking off already adds 297 bits to the landed 230.
    const Step steps[] = {
        {"landed", 0, {}, 230, 0xd64a3f23b06c047bull, 0xc6eff571ac906cbdull},
        {"taking off", 20, {}, 527, 0x5f02ec500e626a2full, 0xf8f564b3dfa23695ull},
        {"climbing", 60, {1.0f, 0.0f, 0.0f, -0.4f}, 527, 0x84db21ae80c940c2ull, 0x8c6cef2e05c5b0f6ull},
        {"rolling", 30, {0.8f, 1.0f, 0.0f, 0.0f}, 527, 0xa212490c7426b106ull, 0xa26bb4205390ed11ull},
        {"turning", 40, {0.6f, -0.3f, 0.7f, 0.2f}, 568, 0xd4be358dc2df4090ull, 0x3441519962fe19e6ull},
        {"diving", 30, {1.0f, 0.0f, -0.2f, 0.9f}, 568, 0x5ceecb8572d9fd95ull, 0x0851cfcc22d7c6b9ull},
        {"braking", 30, {-1.0f, 0.1f, 0.0f, 0.0f}, 568, 0xacc8c12ad3091e42ull, 0xdc1320f691672503ull},
        {"landing", 120, {}, 527, 0xb842bc8c1070e34dull, 0x758821c8114f0421ull},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Take-off and landing are triggered by the step's name, before its frames run. Renaming
        // one of these two steps in the table would silently leave out the order.
        if (std::string_view(step.what) == "taking off") host->TakeOff();
        if (std::string_view(step.what) == "landing") host->Land();
        Frames(host, step.frames, step.stick);
        const WireFingerprint f = Fingerprint(
            [&](BitStream& s) { host->WriteNetUpdate(s, nullptr); }, [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); },
            [&](FnvHash& h) {
                // The hash folds values in one after another, so adding, dropping or reordering
                // one here changes the read fingerprint of every step and calls for new recorded
                // values.
                h.Add(client->GetMatrix());
                h.Add(client->GetVelocity());
                for (float v : {client->GetGear(), client->GetCommandedSpeed(), client->GetLandingWeight(),
                                client->GetVisualPitch(), client->GetVisualBank(), client->GetLevelTimer(),
                                client->GetStateTimer(), client->GetRollAngle(), client->GetLoopAngle(),
                                client->GetBoostLevel(), client->GetHealth()})
                    h.Add(v);
                h.Add(static_cast<uint32_t>(client->GetFlightState()));
            });
        ASSERT_TRUE(f.aligned);
        EXPECT_EQ(f.bits, step.bits);
        EXPECT_EQ(f.written, step.written) << std::hex << "0x" << f.written;
        EXPECT_EQ(f.read, step.read) << std::hex << "0x" << f.read;
    }
}


// The tick history's entry of a turning flyer at each precision: quantised, the
// exact level (the levelled fields raw) and raw floats, against the recorded bits
// and what the replay read.
TEST_F(FlyerReplication, ATickHistoryEntryIsTheRecordedOneAtEveryPrecision) {
    EntityFlyer* host = MakeFlying(Vector3(0, 60, 0));
    EntityFlyer* replay = MakeFlyer(Vector3(20, 0, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(replay, nullptr);
    replay->StopThreads();
    // The host is flown once, before the comparison, and no frame runs between the modes. The
    // growth from 503 to 881 and 1226 bits is therefore due to the precision alone.
    Frames(host, 40, Stick{0.6f, -0.3f, 0.7f, 0.2f});
    const PrecisionFingerprint modes[] = {
        {"quantised", 0, false, 503, 0x5b120b20cec3393full, 0x48e47505e644da5full},
        {"exact", kNetPrecisionExact, false, 881, 0xcd9c370473e37a3full, 0x4bb9ac7bc18ac622ull},
        {"raw floats", 0, true, 1226, 0xfe9bf950249b1e8dull, 0xb4f1e76f48b749eaull},
    };
    ExpectFingerprintsAtEachPrecision(
        modes, [&](BitStream& s) { host->WriteNetTransform(s); }, [&](BitStream& s) { replay->ReadNetTransform(s); },
        [&](FnvHash& h) {
            h.Add(replay->GetMatrix());
            h.Add(replay->GetVelocity());
            h.Add(replay->GetAngularRate());
            for (float v : {replay->GetGear(), replay->GetCommandedSpeed(), replay->GetLandingWeight(),
                            replay->GetVisualPitch(), replay->GetVisualBank(), replay->GetLevelTimer(),
                            replay->GetRollAngle(), replay->GetLoopAngle(), replay->GetBoostLevel()})
                h.Add(v);
            h.Add(static_cast<uint32_t>(replay->GetManoeuvre()));
        });
}

// The flight block of the tick history against the stream's own codecs field by field
// at each precision: a block written plainly reads into a replica as the plain reader
// reads it, and the replica's entry is its fields written plainly, bit for bit (each
// field of its own value, so a field in another's place shows).
TEST_F(FlyerReplication, AFlightBlockIsItsPlainFieldsBothWaysAtEveryPrecision) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        FlightFields sent;
    };
    // The braces follow the member order of FlightFields. Cases without a loop leave the last two
    // values at zero, as these are not sent. The last case goes beyond the ranges on purpose, such
    // as a roll of 40 against a limit of about 6.28, and adds infinities and NaNs; the plain
    // codecs decide what should come out.
    const Case cases[] = {
        {"level flight",
         {{1.5f, -0.25f, 28.0f}, {0.1f, -0.3f, 0.05f}, 0.4f, -1.2f, 0.9f, 0.6f, false, 22.0f, 3.5f, -2.25f, 0.3f,
          9.5f, -0.4f, 0.7f, 0.2f, 7, false, false, 0.35f, -0.8f, 0.15f, -0.45f, 0.0f, 0.0f}},
        {"rolling",
         {{-3.0f, 2.0f, 15.0f}, {-1.0f, 2.5f, -3.5f}, -5.5f, 9.75f, -0.3f, 0.1f, false, 14.5f, -11.0f, 6.0f, -0.85f,
          0.5f, 0.95f, -0.65f, -0.55f, 2, true, false, -1.1f, 6.5f, -0.7f, 0.9f, 0.0f, 0.0f}},
        {"looping",
         {{0.0f, -9.0f, 4.0f}, {2.0f, 0.0f, -0.5f}, 1.75f, -8.5f, 0.05f, 0.85f, true, 5.0f, 0.75f, 12.5f, 0.6f,
          14.0f, -0.05f, -0.95f, 0.8f, -1, false, true, 2.6f, -12.0f, 0.45f, -0.2f, -2.2f, 1.3f}},
        {"past the ends",
         {{0.0f, 0.0f, 0.0f}, {nan, 1.0f, 0.0f}, 40.0f, -inf, 3.0f, -2.0f, false, inf, -nan, 99.0f, -0.0f,
          -4.0f, 1e-40f, -1.5f, 2.0f, INT32_MIN, true, true, 7.0f, nan, -inf, 1.0f, -9.0f, inf}},
    };
    EntityFlyer* sender = MakeFlyer(Vector3(0, 0, 0));
    EntityFlyer* replica = MakeFlyer(Vector3(20, 0, 0));
    // Lends its energy bar to the plain reader, so that the replica's bar holds nothing but what
    // its own read put there.
    EntityFlyer* scratch = MakeFlyer(Vector3(40, 0, 0));
    ASSERT_NE(sender, nullptr);
    ASSERT_NE(replica, nullptr);
    ASSERT_NE(scratch, nullptr);
    replica->StopThreads();
    // The entry built below ends with the zoom flag and writes no turrets, which come last in the
    // layout, so it is complete only for a flyer without them.
    ASSERT_EQ(replica->GetTurretCount(), 0);
    ASSERT_NE(sender->GetEnergyBar(), nullptr);
    const FlightRanges ranges = RangesOf(*replica->GetFlyerClass());
    // The tick history's entry with its flight block written by `block`.
    const auto entry = [](BitStream& s, EntityFlyer& f, int state, const auto& block) {
        // Everything around the block must follow the order of WriteNetTransform. These parts are
        // taken from the flyer itself, which leaves the block as the one part the caller chooses.
        WriteNetMatrix(s, f.GetMatrix());
        s.WriteBits(static_cast<uint32_t>(state), 3);
        WriteVitals(s, f);
        block(s);
        WriteControlAxes(s, f);
        WriteUnitFloat7(s, f.GetBoostLevel());
        s.WriteBool(f.IsZoomed());
    };
    for (const WireMode& mode : kWireModes) {
        SCOPED_TRACE(mode.what);
        BitStream::SetRawFloats(mode.raw);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Has to happen before plain runs, because the plain writer takes energy and the
            // depleted flag from this bar and ignores the copies in the case.
            sender->GetEnergyBar()->SetFromNet(c.sent.energy, c.sent.depleted);
            const auto plain = [&](BitStream& s) { WritePlainFlight(s, c.sent, ranges, sender->GetEnergyBar()); };
            const NetTrip in = RoundTrip(
                [&](BitStream& s) {
                    // Both halves of a trip select the level, since the reader must decode at the
                    // precision the writer used.
                    SetNetPrecision(mode.precision);
                    entry(s, *sender, EntityFlyer::kFlightFlying, plain);
                },
                [&](BitStream& s) {
                    SetNetPrecision(mode.precision);
                    replica->ReadNetTransform(s);
                });
            ASSERT_TRUE(in.aligned);
            ASSERT_EQ(replica->GetFlightState(), EntityFlyer::kFlightFlying);
            FlightFields expected{};
            // Sends the same block by itself through the plain reader. The expected values have
            // thus gone through the same rounding and clamping, and the comparison needs no
            // tolerance.
            const NetTrip ref = RoundTrip(
                [&](BitStream& s) {
                    SetNetPrecision(mode.precision);
                    plain(s);
                },
                [&](BitStream& s) {
                    SetNetPrecision(mode.precision);
                    expected = ReadPlainFlight(s, ranges, scratch->GetEnergyBar());
                });
            ASSERT_TRUE(ref.aligned);
            ExpectSameFlight(FlightOf(*replica), expected);

            // The replica's own entry against its fields written plainly.
            const FlightFields held = FlightOf(*replica);
            BitStream a, b;
            SetNetPrecision(mode.precision);
            a.BeginWrite();
            replica->WriteNetTransform(a);
            a.EndWrite();
            b.BeginWrite();
            entry(b, *replica, EntityFlyer::kFlightFlying,
                  [&](BitStream& s) { WritePlainFlight(s, held, ranges, replica->GetEnergyBar()); });
            b.EndWrite();
            ResetNetPrecision();
            // Compares the packets themselves, so both streams have to be finished with EndWrite
            // first and freed only afterwards.
            EXPECT_EQ(PacketBytes(a), PacketBytes(b));
            a.FreePackets();
            b.FreePackets();
        }
        // The raw-float switch is shared by all streams and is cleared here so that it does not
        // reach into later tests.
        BitStream::ClearRawFloats();
    }
}

// An update's own flag bits and path state's first fields at each precision: the boost,
// rolling, looping and path-following flags and the state timer reach the client as the
// plain codecs carry them, landed (the path state alone) and in the air, whatever the
// client held before.
TEST_F(FlyerReplication, AnUpdatesFlagsAndStateTimerArriveAsSentAtEveryPrecision) {
    constexpr uint32_t kSent = 0xFu;   // boosting, path-following, looping, rolling
    for (const bool flying : {false, true}) {
        SCOPED_TRACE(flying ? "in the air" : "landed");
        EntityFlyer* host = MakeFlyer(Vector3(0, 0, 0));
        EntityFlyer* client = MakeFlyer(Vector3(20, 0, 0));
        ASSERT_NE(host, nullptr);
        ASSERT_NE(client, nullptr);
        client->StopThreads();
        if (flying) {
            host->TakeOff();
            Frames(host, 12);
            ASSERT_EQ(host->GetFlightState(), EntityFlyer::kFlightTakingOff);
        }
        // The timer is measured once per mode and then compared with sixteen updates, so the host
        // has to stand still as well.
        host->StopThreads();
        const EntityFlyerClass& c = *host->GetFlyerClass();
        // Upper end of the timer's range: the longer of the two phases plus one, so times of 2 and
        // 3 give 4. It has to equal the range used by the update, or the quantised timer would
        // come back with other bits.
        const float stateMax = std::max(c.takeoffTime, c.landingTime) + 1.0f;
        for (const WireMode& mode : kWireModes) {
            SCOPED_TRACE(mode.what);
            BitStream::SetRawFloats(mode.raw);
            float timer = 0.0f;
            const NetTrip ref = RoundTrip(
                [&](BitStream& s) {
                    SetNetPrecision(mode.precision);
                    WriteNetFloat(s, host->GetStateTimer(), 0.0f, stateMax, 16);
                },
                [&](BitStream& s) {
                    SetNetPrecision(mode.precision);
                    timer = ReadNetFloat(s, 0.0f, stateMax, 16);
                });
            ASSERT_TRUE(ref.aligned);
            for (uint32_t flags = 0; flags <= kSent; ++flags) {
                SCOPED_TRACE(flags);
                // Bits outside the four under test are carried over unchanged and put back after
                // each round.
                const uint32_t kept = host->GetStateFlags() & ~kSent;
                host->SetStateFlags(kept | flags);
                // The client starts with the opposite of what is sent, so a flag that the read
                // fails to touch is seen as wrong: if 0x5 is sent, it starts at 0xA.
                client->SetStateFlags(~flags & kSent);
                const NetTrip t = RoundTrip(
                    [&](BitStream& s) {
                        SetNetPrecision(mode.precision);
                        host->WriteNetUpdate(s, nullptr);
                    },
                    [&](BitStream& s) {
                        SetNetPrecision(mode.precision);
                        client->ReadNetUpdate(s, nullptr);
                    });
                ASSERT_TRUE(t.aligned);
                // In the air all four flags arrive. Landed, only path-following does and the other
                // three keep the client's inverted values. Sending 0 to a landed client that
                // starts at 0xF clears just path-following; sending 0xF to one that starts at 0
                // sets just that flag.
                const uint32_t expected = flying ? flags : (flags & EntityFlyer::kFlagPathFollowing) |
                                                               (~flags & kSent & ~EntityFlyer::kFlagPathFollowing);
                EXPECT_EQ(client->GetStateFlags() & kSent, expected);
                EXPECT_EQ(std::bit_cast<uint32_t>(client->GetStateTimer()), std::bit_cast<uint32_t>(timer));
                host->SetStateFlags(kept);
            }
            BitStream::ClearRawFloats();
        }
    }
}

// A state mirror takes the main host's flyer from the world states: a replica
// made under the host's handle id in the host's flight, the same replica
// following it state after state, gone once a world state no longer lists it.
TEST_F(FlyerReplication, AStateMirrorKeepsTheHostsFlyerUnderItsHandleIdFromTheWorldStates) {
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    SetHostEndpointIndex(0);
    // The list has to exist, with the host role set, before the flyer is made; the count of one
    // below shows that the flyer entered it.
    CreateNetObjectList();
    EntityFlyer* host = MakeFlying(Vector3(0, 60, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(NetObjectListCount(), 1);
    // Replicas are looked up by the low 16 bits of the handle id.
    const uint32_t id = static_cast<uint32_t>(host->GetHandleId()) & 0xFFFFu;
    uint32_t tick = 100;
    NetSetLastHostTickHeard(tick);
    SetTickCodeReference(tick);
    // One world state, as the main host writes it and a state mirror (endpoint 1) reads it.
    const auto relay = [&] {
        // One process plays both ends by switching role and endpoint between write and read. It
        // stays in the mirror's role on return, so the next call has to switch back before it
        // writes. The tick goes up before each state, which makes the first one 101.
        NetSetAmHost(true);
        SetHostEndpointIndex(0);
        SetNetHostTick(++tick);
        BitStream s;
        s.BeginWrite();
        SetHostLinkUpdate(true);
        ResetNetCheckCounter();
        SetNetDestinationPlayer(-1);
        WriteGameUpdate(s);
        s.EndWrite();
        NetSetAmHost(false);
        SetHostEndpointIndex(1);
        s.BeginRead();
        // Writer and reader each start their check counter afresh, so that both count from the
        // same point within a state.
        ResetNetCheckCounterReader();
        const bool read = ReadGameUpdate(s);
        // Must be asked before the packets are freed. A state counts as delivered only if the
        // reader accepted it and did not run beyond its end.
        const bool whole = !s.ReadPastEnd();
        SetHostLinkUpdate(false);
        s.FreePackets();
        return read && whole;
    };
    ASSERT_TRUE(relay());
    EntityFlyer* replica = static_cast<EntityFlyer*>(GetHostLinkReplica(id));
    ASSERT_NE(replica, nullptr);
    ASSERT_NE(replica, host);
    NetUnregisterObject(replica);   // the mirror's own: the main host's list holds only its flyer
    EXPECT_EQ(static_cast<uint32_t>(replica->GetHandleId()) & 0xFFFFu, id);
    EXPECT_EQ(replica->GetClass(), host->GetClass());
    for (int i = 0; i < 20; ++i) {
        FlyerFrame(host, 0.6f);
        ASSERT_TRUE(relay()) << "state " << i;
        // The same pointer is expected each time: a further state updates the existing replica and
        // does not make a second one.
        ASSERT_EQ(GetHostLinkReplica(id), replica) << "state " << i;
        EXPECT_EQ(replica->GetFlightState(), host->GetFlightState());
        const Vector3 d = replica->GetMatrix().Row(3) - host->GetMatrix().Row(3);
        EXPECT_LT(D3DXVec3Length(&d), 0.05f) << "state " << i;
        EXPECT_NEAR(replica->GetGear(), host->GetGear(), 0.002f);
    }
    EXPECT_EQ(GetHostLinkReplicaCount(), 1);
    // A handle reference can be asked after the object is gone, when the plain pointer may no
    // longer be used.
    KtlHandleRef<GameObject> mirrored;
    mirrored.Set(replica);
    delete host;
    // Zero because the replica was taken off the list earlier. The next world state therefore
    // lists no flyer, which is what makes the mirror drop its own.
    ASSERT_EQ(NetObjectListCount(), 0);
    ASSERT_TRUE(relay());
    EXPECT_EQ(GetHostLinkReplica(id), nullptr);
    EXPECT_EQ(GetHostLinkReplicaCount(), 0);
    // The replica has already left the lookup, but its destruction goes through the delete queue,
    // so the handle is checked only after the queue has been emptied.
    FreeQueuedEntities();
    EXPECT_EQ(mirrored.Get(), nullptr) << "the mirror's replica went";
    // List, endpoint, role and session flags are process-wide, and are put back so that later
    // tests do not find themselves in a net game.
    ClearNetObjectList();
    SetHostEndpointIndex(-1);
    NetSetAmHost(false);
    NetSetLastHostTickHeard(0);
    SetNetGameActive(false);
    SetNetGamePending(false);
}

}  // namespace
