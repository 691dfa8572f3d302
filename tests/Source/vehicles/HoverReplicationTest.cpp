// A client's hover follows the host's object entries and tick history: the
// bits of each layout, the values that come back, the charge only for a
// class that jumps, and the tick history without flag, energy and vitals.
#include <gtest/gtest.h>

#include "Source/net/NetGameUpdate.h"
#include "Source/objects/Controllable.h"
#include "tests/Source/vehicles/HoverWorld.h"
#include "tests/Source/vehicles/NetRoundTrip.h"

namespace {

using hover_test::HoverWorld;

class HoverReplication : public HoverWorld {};

// Precision 1, matrix 115, flag 1, velocity and spin, energy 13, four angles
// of 9, axes 28, health 11 + 1, seats: a still hover takes 1 bit for each
// vector, a moving one 1 + 33 + 18 (5120 units give 18 bits of magnitude).
TEST_F(HoverReplication, TheUpdateCarriesMotionAnglesAndVitalsInItsLayoutsBits) {
    EntityHover* host = MakeHover(Vector3(3, 4, 5));
    EntityHover* client = MakeHover(Vector3(0, 4, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(host->GetMaxShield(), 0.0f);
    const int seats = 2 * ReplicatedSeats(host);
    const int still = 1 + 115 + 1 + 1 + 1 + 13 + 36 + 28 + 12 + seats;
    NetTrip t = RoundTrip([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
                          [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); });
    EXPECT_EQ(t.bits, still);
    EXPECT_TRUE(t.aligned);
    EXPECT_NEAR(client->GetMatrix().Row(3).x, 3.0f, 0.02f);
    EXPECT_NEAR(client->GetMatrix().Row(3).z, 5.0f, 0.02f);

    host->SetVelocity(Vector3(6, 0, -8));
    host->SetHealth(250.0f, false);
    t = RoundTrip([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
                  [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); });
    EXPECT_EQ(t.bits, still - 1 + 1 + 33 + 18);
    EXPECT_TRUE(t.aligned);
    EXPECT_NEAR(client->GetVelocity().x, 6.0f, 0.1f);
    EXPECT_NEAR(client->GetVelocity().z, -8.0f, 0.1f);
    EXPECT_NEAR(client->GetHealth(), 250.0f, 0.5f);
}

// A class that jumps adds the charge (11 bits) and its flag (1 bit) to both
// layouts; a class that does not writes neither and its reader reads neither.
TEST_F(HoverReplication, OnlyAJumpingClassSendsTheChargeInTheUpdateAndTheTickHistory) {
    EntityHover* plainHost = MakeHover(Vector3(0, 4, 0));
    EntityHover* plainClient = MakeHover(Vector3(0, 4, 0));
    const NetTrip plain = RoundTrip([&](BitStream& s) { plainHost->WriteNetUpdate(s, nullptr); },
                                    [&](BitStream& s) { plainClient->ReadNetUpdate(s, nullptr); });
    const NetTrip plainTick = RoundTrip([&](BitStream& s) { plainHost->WriteNetTransform(s); },
                                        [&](BitStream& s) { plainClient->ReadNetTransform(s); });
    hoverClass->jumpAcceleration = 20.0f;
    hoverClass->jumpMinTime = 0.2f;
    hoverClass->jumpMaxTime = 0.8f;
    EntityHover* host = MakeHover(Vector3(0, 4, 0));
    EntityHover* client = MakeHover(Vector3(0, 4, 0));
    const NetTrip charged = RoundTrip([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
                                      [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); });
    const NetTrip chargedTick = RoundTrip([&](BitStream& s) { host->WriteNetTransform(s); },
                                          [&](BitStream& s) { client->ReadNetTransform(s); });
    EXPECT_TRUE(plain.aligned && plainTick.aligned && charged.aligned && chargedTick.aligned);
    EXPECT_EQ(charged.bits - plain.bits, 12);
    EXPECT_EQ(chargedTick.bits - plainTick.bits, 12);
    // The tick history: matrix 115 (precision set by its caller), two still vectors, angles 36, axes 28,
    // speed input 7 and zoom 1.
    EXPECT_EQ(plainTick.bits, 115 + 1 + 1 + 36 + 28 + 7 + 1);
}

}  // namespace
