// The shared pieces of the update messages: classes found by their serial,
// the players' recent targets, the two teams' scores the status window and
// the administration read, the free-listed record tables, the per-update
// slot map, the team objects near a point, the client-object index table and
// the lobby settings' save area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/net/IndexList.h"
#include "Source/net/NetClassSerials.h"
#include "Source/net/NetClientObjects.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetGameStatus.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/net/NetUpdateSlotMap.h"
#include "Source/net/NetViewSlots.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"
#include "base/NameHash.h"
#include "Source/objects/TestEntityKinds.h"

namespace {

TEST(NetClassSerials, AClassIsFoundByItsSerialAndNothingElseIs) {
    KindFixture kinds;
    EntityClass* trooper = kinds.root->CreateDerivedClass(HashName("tst_trooper"));
    EntityClass* pilot = kinds.root->CreateDerivedClass(HashName("tst_pilot"));
    ASSERT_NE(trooper, nullptr);
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(FindEntityClassBySerial(kinds.root->GetSerial()), kinds.root);
    EXPECT_EQ(FindEntityClassBySerial(trooper->GetSerial()), trooper);
    EXPECT_EQ(FindEntityClassBySerial(pilot->GetSerial()), pilot);
    // Pilot was created last, so the test takes the number after its serial to be unassigned.
    // Another class created after it could get that number and break the check.
    EXPECT_EQ(FindEntityClassBySerial(pilot->GetSerial() + 1), nullptr);
    EXPECT_EQ(FindEntityClassBySerial(UINT32_MAX), nullptr) << "a class that gave its serial back";
    EXPECT_EQ(FindWeaponClassBySerial(UINT32_MAX), nullptr);
    EXPECT_EQ(FindOrdnanceClassBySerial(UINT32_MAX), nullptr);
}

// Microseconds of the fake clock, as SetUp registers it with 1000000 ticks a second. It is not
// reset between tests; Advance only adds to it.
uint64_t s_micros = 1000000;
uint64_t Clock() { return s_micros; }

// Recent targets are kept by the host of a network game, so SetUp builds that state from the two
// game flags and the host role and asserts it before a test relies on it. TearDown undoes it
// because the state is program-wide.
class NetRecentTargets : public ::testing::Test {
protected:
    void SetUp() override {
        NetSetClockCounter(Clock, 1000000);
        NetResetTransport(false);
        ResetNetPlayerTable();
        SetNetGameActive(true);
        SetNetGamePending(true);
        NetSetAmHost(true);
        ASSERT_TRUE(IsNetworkGame());
        ASSERT_FALSE(IsMultiplayerClient());
        NetAdvanceClock(false);
        ResetRecentTargets();
    }
    void TearDown() override {
        ResetRecentTargets();
        SetNetDestinationPlayer(-1);
        // Also removes the partnerSlot_ a test has set.
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).Clear(slot);
        ResetNetPlayerTable();
        NetSetAmHost(false);
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetClockCounter(nullptr, 0);
    }
    static void Advance(float seconds) {
        // The step must go in uncapped: with true a long jump counts 0.05 s, and 10.5 s would not
        // pass in one call.
        s_micros += static_cast<uint64_t>(seconds * 1e6f);
        NetAdvanceClock(false);
    }
};

// Three targets a slot: a fourth takes the oldest's place; an object the
// destination's partner aimed at counts too; after 10 s none counts.
TEST_F(NetRecentTargets, EachSlotKeepsItsThreeNewestTargetsForTenSeconds) {
    GameObject a, b, c, d, other;
    // The link is set on slot 4 alone. It is the destination's own partnerSlot_ that leads the
    // lookup to the targets of slot 5.
    GetNetPlayer(4).partnerSlot_ = 5;
    // Counting from here, a is stamped 0 s, b 1 s, c 2 s, a again 2 s and d 3 s. When d arrives b
    // is the oldest; without the renewal a would have been and would have gone instead.
    RememberRecentTarget(4, &a);
    Advance(1.0f);
    RememberRecentTarget(4, &b);
    Advance(1.0f);
    RememberRecentTarget(4, &c);
    RememberRecentTarget(4, &a);   // already held: its time is renewed
    Advance(1.0f);
    RememberRecentTarget(4, &d);   // replaces b, the oldest
    RememberRecentTarget(5, &other);
    SetNetDestinationPlayer(4);
    EXPECT_TRUE(IsRecentTarget(&a));
    EXPECT_FALSE(IsRecentTarget(&b));
    EXPECT_TRUE(IsRecentTarget(&c));
    EXPECT_TRUE(IsRecentTarget(&d));
    EXPECT_TRUE(IsRecentTarget(&other)) << "the destination's partner slot";
    // Slot 6 has no targets of its own and no partner among the slots used here, so what slot 4
    // remembers does not count for it.
    SetNetDestinationPlayer(6);
    EXPECT_FALSE(IsRecentTarget(&a));
    SetNetDestinationPlayer(4);
    // The newest entry, d, was stamped at 3 s and it is now 13.5 s, so even that one is past the
    // ten seconds.
    Advance(10.5f);
    EXPECT_FALSE(IsRecentTarget(&a));
    EXPECT_FALSE(IsRecentTarget(&d));
    // A client keeps none; nor does a game without network.
    NetSetAmHost(false);
    RememberRecentTarget(4, &b);
    EXPECT_FALSE(IsRecentTarget(&b));
}

// Space assault counts its points against the assault limit, the flag games
// count points, every other mission reinforcements.
TEST(NetGameStatus, TheScoresAreTheModesPointsOrTheReinforcements) {
    CreateTeams();
    // Points and reinforcements get different numbers, so the result tells which source was read:
    // 7 and 9, or 150 and 140.
    Team::GetByIndex(1)->SetPoints(7);
    Team::GetByIndex(2)->SetPoints(9);
    Team::GetByIndex(1)->SetReinforcementCount(150);
    Team::GetByIndex(2)->SetReinforcementCount(140);
    GetNetSettings().assaultScoreLimit = 250;
    // The limit is assaultScoreLimit in space assault and 0 otherwise. modeScore is set for space
    // assault alone, while points says that the two numbers are points and not reinforcements.
    struct Case {
        bool assault;
        int32_t flagKind;
        int32_t t1, t2, limit;
        bool modeScore, points;
    };
    const Case cases[] = {
        {true, 0, 7, 9, 250, true, true},
        {false, 2, 7, 9, 0, false, true},
        {false, 3, 7, 9, 0, false, true},
        {false, 1, 150, 140, 0, false, false},
        {false, 0, 150, 140, 0, false, false},
    };
    for (const Case& c : cases) {
        SpaceAssault::Get().Enable(c.assault);
        FlagItem::SetGameType(c.flagKind);
        // No case expects -1, so an output left unwritten fails its check.
        int32_t t1 = -1, t2 = -1, l1 = -1, l2 = -1;
        bool modeScore = false, points = false;
        GetTeamScoreAndTickets(&t1, &t2, &l1, &l2, &modeScore, &points);
        SCOPED_TRACE(testing::Message() << "assault " << c.assault << ", flag kind " << c.flagKind);
        EXPECT_EQ(t1, c.t1);
        EXPECT_EQ(t2, c.t2);
        EXPECT_EQ(l1, c.limit);
        EXPECT_EQ(l2, c.limit);
        EXPECT_EQ(modeScore, c.modeScore);
        EXPECT_EQ(points, c.points);
    }
    // The modes, the limit and the teams are program-wide, so they are put back by hand. A failed
    // EXPECT does not end the test, so these lines still run.
    SpaceAssault::Get().Enable(false);
    FlagItem::SetGameType(0);
    GetNetSettings().assaultScoreLimit = 180;
    DestroyTeams();
}

// Records come from the head of the free list, the highest index in use
// follows takes and returns, and the walk visits exactly the records in use.
TEST(IndexList, TheFreeListTheHighestIndexAndTheWalk) {
    IndexList128<int> list;
    // A fresh list hands out its indices in ascending order.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(list.Take(), i);
    EXPECT_EQ(list.Take(), -1) << "full";
    EXPECT_EQ(list.Highest(), 127);
    // Returned indices go to the head of the free list, so 126 is the next one out. With 127 and
    // 126 both free the highest in use falls to 125, and 128 - 4 leaves 124.
    for (int i : {5, 6, 127, 126}) EXPECT_TRUE(list.Return(i));
    EXPECT_FALSE(list.Return(5)) << "already free";
    EXPECT_FALSE(list.Return(128));
    EXPECT_FALSE(list.Return(-1));
    EXPECT_EQ(list.Highest(), 125);
    EXPECT_EQ(list.Count(), 124);
    EXPECT_EQ(list.Take(), 126) << "the last returned comes first";
    EXPECT_EQ(list.Highest(), 126);
    std::vector<int> walked;
    for (int i : list) walked.push_back(i);
    // 0 to 126 are 127 indices; without the free 5 and 6 there are 125, and 4 is followed by 7.
    ASSERT_EQ(walked.size(), 125u);
    EXPECT_EQ(walked[4], 4);
    EXPECT_EQ(walked[5], 7);
    EXPECT_EQ(walked.back(), 126);
    // 5 and 6 are free already. Returning them again is refused and changes nothing, so the loop
    // needs no check.
    for (int i = 0; i <= 126; ++i) list.Return(i);
    EXPECT_EQ(list.Highest(), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.begin() != list.end()) << "nothing to walk";
}

// The writer's slot map names each object once, keeps its slot and new flag,
// refuses slots outside the 63 and holds at most 127 objects; a new update
// starts empty.
TEST(NetUpdateSlotMap, EachObjectOnceWithItsSlotUntilTheNextUpdate) {
    ResetNetUpdateSlotMap();
    const NetUpdateSlot* kept = AddNetUpdateSlot(0x1234, 5, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(AddNetUpdateSlot(0x1234, 6, true), nullptr) << "named twice";
    EXPECT_EQ(AddNetUpdateSlot(0, 6, true), nullptr);
    // Valid slots are 0 to 62. A refused slot leaves no entry behind, otherwise the same id could
    // not be added with slot 62 afterwards.
    EXPECT_EQ(AddNetUpdateSlot(0x99, 63, true), nullptr) << "63 is none";
    EXPECT_EQ(AddNetUpdateSlot(0x99, -1, true), nullptr);
    ASSERT_NE(AddNetUpdateSlot(0x99, 62, true), nullptr);
    EXPECT_EQ(FindNetUpdateSlot(0x1234)->viewSlot, 5);
    EXPECT_FALSE(FindNetUpdateSlot(0x1234)->isNew);
    EXPECT_TRUE(FindNetUpdateSlot(0x99)->isNew);
    EXPECT_EQ(FindNetUpdateSlot(0x77), nullptr);
    // Two objects are in already, so this adds 125, with ids 0x1000 to 0x107C. The range must stay
    // clear of 0x1234, as a repeated id is refused and the ASSERT would end the test.
    for (uint32_t id = 0x1000; NetUpdateSlotCount() < 127; ++id) ASSERT_NE(AddNetUpdateSlot(id, 1, true), nullptr);
    EXPECT_EQ(AddNetUpdateSlot(0x7777, 1, true), nullptr) << "full";
    EXPECT_EQ(FindNetUpdateSlot(0x1000)->viewSlot, 1);
    ResetNetUpdateSlotMap();
    EXPECT_EQ(NetUpdateSlotCount(), 0);
    EXPECT_EQ(FindNetUpdateSlot(0x1234), nullptr);
}

// Over the replicas in view slots: the team's objects inside the radius, not
// the excluded one, at most `capacity`; nothing for a bad position or radius.
TEST(NetNearbyTeamObjects, TheTeamsReplicasInsideTheRadius) {
    struct Placed {
        int slot, team;
        float x;
    };
    // Within 10 of the origin, team 1 has the objects in slots 0, 3, 20 and 62. Slot 4 belongs to
    // team 2 and slot 10 lies at exactly 10.0. The -3.0 shows that the distance counts and not the
    // sign of x.
    const Placed placed[] = {{0, 1, 1.0f}, {3, 1, 9.9f}, {4, 2, 1.0f}, {10, 1, 10.0f}, {20, 1, -3.0f}, {62, 1, 2.0f}};
    // The vector owns the objects and the view slots refer to them, so the slots are cleared
    // before it goes out of scope.
    std::vector<std::unique_ptr<GameObject>> objects;
    ClearViewSlotObjects();
    for (const Placed& p : placed) {
        objects.push_back(std::make_unique<GameObject>(HashName("tst_crate")));
        objects.back()->SetTeam(p.team);
        objects.back()->SetMatrix(At(Vector3(p.x, 0.0f, 0.0f)));
        BindViewSlotObject(p.slot, objects.back().get());
    }
    BindViewSlotObject(63, objects[0].get());   // no such slot
    EXPECT_EQ(GetViewSlotObject(63), nullptr);
    GameObject* found[8] = {};
    const Vector3 origin(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(FindNearbyTeamObjects(origin, 10.0f, found, 8, nullptr, 1), 4);
    // Results come in the order of the slots, not of distance: 9.9 in slot 3 stands before 2.0 in
    // slot 62.
    EXPECT_EQ(found[0], objects[0].get());
    EXPECT_EQ(found[1], objects[1].get()) << "9.9 is inside";
    EXPECT_EQ(found[2], objects[4].get()) << "10.0 is not below the radius";
    EXPECT_EQ(found[3], objects[5].get());
    EXPECT_EQ(FindNearbyTeamObjects(origin, 10.0f, found, 8, objects[0].get(), 1), 3);
    EXPECT_EQ(found[0], objects[1].get()) << "the excluded object is skipped";
    // The search stops when the array is full, although four objects match.
    EXPECT_EQ(FindNearbyTeamObjects(origin, 10.0f, found, 2, nullptr, 1), 2);
    EXPECT_EQ(FindNearbyTeamObjects(origin, 10.0f, found, 8, nullptr, 2), 1);
    EXPECT_EQ(FindNearbyTeamObjects(origin, 10.0f, found, 0, nullptr, 1), 0);
    EXPECT_EQ(FindNearbyTeamObjects(origin, 10.0f, nullptr, 8, nullptr, 1), 0);
    EXPECT_EQ(FindNearbyTeamObjects(origin, NAN, found, 8, nullptr, 1), 0);
    EXPECT_EQ(FindNearbyTeamObjects(Vector3(INFINITY, 0, 0), 10.0f, found, 8, nullptr, 1), 0);
    ClearViewSlotObjects();
    EXPECT_EQ(FindNearbyTeamObjects(origin, 10.0f, found, 8, nullptr, 1), 0);
}

// A listening host with the client world enters an object only while the
// update for its own player (slot 0) is written.
TEST(NetClientObjectIndex, OnlyTheHostsOwnUpdateEntersAnObject) {
    struct Case {
        const char* name;
        bool host, dedicated, singleWorld;
        int destination, index;
        bool entered;
    };
    // Entering takes a host that is not dedicated, no single world, destination 0 and an index the
    // table accepts. The first row meets all of this; the others break one condition at a time.
    const Case cases[] = {
        {"slot 0's update", true, false, false, 0, 5, true},
        {"another slot's update", true, false, false, 3, 5, false},
        {"outside an update", true, false, false, -1, 5, false},
        {"a single world", true, false, true, 0, 5, false},
        {"a dedicated host", true, true, false, 0, 5, false},
        {"a client", false, false, false, 0, 5, false},
        {"index 64", true, false, false, 0, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject object(HashName("tst_crate"));
        // Starts without a slot, so in the cases that must not enter the object the value has to
        // stay at -1.
        object.SetInterpolationSlot(-1);
        // The object lives for one round of the loop. Without this reset the table would still
        // name the last round's object at index 5.
        ResetClientObjectIndices();
        NetSetAmHost(c.host);
        SetDedicated(c.dedicated);
        SetSingleWorldNet(c.singleWorld);
        SetNetDestinationPlayer(c.destination);
        SetClientObjectIndex(c.index, &object);
        // The entry has to outlast the update: the destination is back at -1 before the checks
        // look it up.
        SetNetDestinationPlayer(-1);
        EXPECT_EQ(NetCheckObjectIndex(c.index, &object), c.entered ? c.index : -1);
        EXPECT_EQ(object.GetInterpolationSlot(), c.entered ? c.index : -1);
    }
    ResetClientObjectIndices();
    NetSetAmHost(false);
    SetDedicated(false);
    SetSingleWorldNet(true);
}

// Every setting a hosted lobby may change comes back from the save area,
// the hero respawn delay among them.
TEST(NetGameSettingsSave, WhatALobbyChangedIsRestored) {
    // A reference to the live settings, so the checks at the end read the restored values through
    // it, while before is a copy taken ahead of the changes.
    NetSettings& n = GetNetSettings();
    const NetSettings before = n;
    const bool teamDamage = GetNetTeamDamage(), autoAssign = GetAutoAssignTeams();
    const bool configured = GetConfiguredAutoAssignTeams();
    const int startCount = GetMinimumPlayerCount(), preGame = GetPreGameTime();
    const int32_t vote = GetNetVoteThreshold();
    // Has to run before the first change, because the values held at this moment are the ones
    // RestoreNetGameSettings brings back.
    SaveNetGameSettings();
    n.heroUnlock = 5;
    n.heroUnlockValue = 77;
    n.heroTeam = 4;
    n.heroPlayer = 8;
    n.heroRespawn = 2;
    n.heroRespawnValue = 45;
    n.playerLimit = 12;
    // Switches are flipped and not set to a fixed value, so they differ from the start whatever it
    // was. The vote threshold does the same by choosing between 10 and 20.
    n.aimAssist = !n.aimAssist;
    n.showNames = !n.showNames;
    n.playerAwards = !n.playerAwards;
    SetNetTeamDamage(!teamDamage);
    SetAutoAssignTeams(!autoAssign);
    SetConfiguredAutoAssignTeams(!configured);
    SetMinimumPlayerCount(startCount + 3);
    SetNetVoteThreshold(vote == 10 ? 20 : 10);
    SetPreGameTime(preGame + 30);
    // Serves as the cleanup too: a setting the save area left out would fail its check below and
    // stay changed for later tests.
    RestoreNetGameSettings();
    EXPECT_EQ(n.heroUnlock, before.heroUnlock);
    EXPECT_EQ(n.heroUnlockValue, before.heroUnlockValue);
    EXPECT_EQ(n.heroTeam, before.heroTeam);
    EXPECT_EQ(n.heroPlayer, before.heroPlayer);
    EXPECT_EQ(n.heroRespawn, before.heroRespawn);
    EXPECT_EQ(n.heroRespawnValue, before.heroRespawnValue) << "the respawn delay";
    EXPECT_EQ(n.playerLimit, before.playerLimit);
    EXPECT_EQ(n.aimAssist, before.aimAssist);
    EXPECT_EQ(n.showNames, before.showNames);
    EXPECT_EQ(n.playerAwards, before.playerAwards);
    EXPECT_EQ(GetNetTeamDamage(), teamDamage);
    EXPECT_EQ(GetAutoAssignTeams(), autoAssign);
    EXPECT_EQ(GetConfiguredAutoAssignTeams(), configured);
    EXPECT_EQ(GetMinimumPlayerCount(), startCount);
    EXPECT_EQ(GetNetVoteThreshold(), vote);
    EXPECT_EQ(GetPreGameTime(), preGame);
}

}  // namespace
