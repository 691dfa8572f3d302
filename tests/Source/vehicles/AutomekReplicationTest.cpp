// A client's walking robot unit follows the host's entries: its layout's
// bits, its mode and value, the active bit starting and stopping the unit's
// tasks (the same value twice doing nothing), and a team above 3 kept.
#include <gtest/gtest.h>

#include "Source/objects/Controllable.h"
#include "tests/Source/vehicles/AutomekWorld.h"
#include "tests/Source/vehicles/NetRoundTrip.h"

namespace {

using automek_test::AutomekWorld;

class AutomekReplication : public AutomekWorld {};

// Precision 1, matrix 115, still velocity 1, heading 9, active 1, teams 4,
// axes 28, health 11 + 1, seats, energy 13, mode 2, value 8.
TEST_F(AutomekReplication, TheActiveBitStartsAndStopsTheUnitAndTheModeAndValueFollow) {
    EntityAutomek* host = MakeUnit(Vector3(0, 0, 0));
    EntityAutomek* client = MakeUnit(Vector3(5, 0, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(host->GetMaxShield(), 0.0f);
    ASSERT_TRUE(host->Controllable::IsRunning());
    NetTrip t = DeliverUpdate(host, client);
    EXPECT_EQ(t.bits, 1 + 115 + 1 + 9 + 1 + 4 + 28 + 12 + 2 * ReplicatedSeats(host) + 13 + 2 + 8);
    EXPECT_TRUE(t.aligned);
    EXPECT_TRUE(client->Controllable::IsRunning()) << "the same value changes nothing";

    host->StopThreads();
    host->BeginCharge();
    ASSERT_TRUE(DeliverUpdate(host, client).aligned);
    EXPECT_FALSE(client->Controllable::IsRunning());
    EXPECT_EQ(client->GetState(), EntityAutomek::kCharging);
    ASSERT_TRUE(DeliverUpdate(host, client).aligned);
    EXPECT_FALSE(client->Controllable::IsRunning());

    host->StartThreads();
    host->RequestDetonation(2.5f);
    ASSERT_TRUE(DeliverUpdate(host, client).aligned);
    EXPECT_TRUE(client->Controllable::IsRunning());
    EXPECT_EQ(client->GetState(), EntityAutomek::kDetonating);
    EXPECT_NEAR(client->GetTimer(), 2.5f, 0.02f);
}

TEST_F(AutomekReplication, ATeamAboveThreeSurvivesTheTwoBitField) {
    EntityAutomek* host = MakeUnit(Vector3(0, 0, 0));
    EntityAutomek* client = MakeUnit(Vector3(5, 0, 0));
    host->SetTeam(5);
    client->SetTeam(5);   // as its creation record set it
    ASSERT_TRUE(DeliverUpdate(host, client).aligned);
    EXPECT_EQ(client->GetTeam(), 5);
    host->SetTeam(2);
    client->SetTeam(3);
    ASSERT_TRUE(DeliverUpdate(host, client).aligned);
    EXPECT_EQ(client->GetTeam(), 2);
}

}  // namespace
