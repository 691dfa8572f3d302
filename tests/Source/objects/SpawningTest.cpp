#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <lua5.1/lua.hpp>

#include "MissionRulesFixture.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetFriendServices.h"
#include "support/OnlineFriendList.h"
#include "Source/core/CommandLine.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/HudManager.h"
#include "Source/net/BitStream.h"
#include "Source/net/HeroState.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/net/NetTransport.h"
#include "base/WideString.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/MissionRules.h"
#include "Source/posts/FlagItem.h"
#include "Source/script/MissionRuleFunctions.h"
#include "Source/vehicles/CommandFlyerSeats.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RegionRecord.h"
#include "Source/objects/UnitRelease.h"
#include "TestControllable.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

// A flag of a test flag class at the origin, listed and registered as an item.
std::unique_ptr<FlagItem> MakeTestFlag() {
    static FlagItemClass s_class(HashName("tst_flag_root"));
    EntityDesc desc;
    return std::unique_ptr<FlagItem>(static_cast<FlagItem*>(s_class.CreateObject(desc)));
}

using SpawnManagerTest = MissionRulesTest;

TEST_F(SpawnManagerTest, WavesByTeamAndMode) {
    struct Case {
        const char* what;
        bool network, countdown, attract;
        int team;
        float seconds;
        int waves;
    } cases[] = {
        {"teams 3-7 every frame (after the first 0.1 s)", false, false, false, 4, 0.5f, 9},
        {"local first wave after 0.1 s", false, false, false, 1, 0.05f, 0},
        {"local first wave after 0.1 s", false, false, false, 1, 0.15f, 1},
        {"networked: the full delay", true, false, false, 1, 14.9f, 0},
        {"networked: the full delay", true, false, false, 1, 15.1f, 1},
        {"countdown: every 0.5 s", false, true, false, 1, 2.0f, 4},
        {"attract: three waves 1 s apart", false, false, true, 1, 2.2f, 3},
        {"attract: then the delay", false, false, true, 1, 4.2f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.seconds);
        (c.network ? SetAmHost(true) : NetCloseShell(1));
        SetPreGameCountdownActive(c.countdown);
        SetDemoMode(c.attract);
        DestroySpawnManager();
        DestroyTeams();
        CreateTeams();
        CreateSpawnManager();
        Manager()->SetUnitCount(1, 0);
        SpawnManager::Begin();
        Frames(c.seconds);
        EXPECT_EQ(Manager()->GetWaveNumber(c.team), c.waves);
    }
    NetCloseShell(1);
}

TEST_F(SpawnManagerTest, CharacterTotals) {
    struct Case {
        bool network;
        int team1, team2, team3;
        int total;
        int bots = 16;   // the session's bots per team
    } cases[] = {{false, 3, 3, 0, 6},       {true, 20, 20, 0, 96},     {true, 20, 20, 0, 84, 10},
                 {false, 400, 300, 0, 600}, {false, -5, 4, 2, 6},      {false, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.team1 << " " << c.team2 << " " << c.team3);
        (c.network ? SetAmHost(true) : NetCloseShell(1));
        SetSessionPlayerLimit(64);
        SetSessionBotCount(c.bots);
        Manager()->SetUnitCount(1, c.team1);
        Manager()->SetUnitCount(2, c.team2);
        Manager()->SetUnitCount(3, c.team3);
        EXPECT_EQ(Manager()->GetTotalCharacters(), c.total);
    }
    SetSessionBotCount(16);
    NetCloseShell(1);
}

// A listening host with a client-view world of its own: the load's two
// passes (the host's, then the client view's through the bracket) each fill
// their own teams and characters, and the divisor applies once to the host.
// A random spawn post is one of the team's; on a network client the post
// records resolve to the client's own posts of their slots.
TEST_F(SpawnManagerTest, ARandomSpawnPostIsTheTeamsAndAClientResolvesPostsToItsOwn) {
    CommandPost* hostPost = posts[1]->GetPost();
    ASSERT_NE(hostPost, nullptr);
    EXPECT_EQ(SpawnManager::PickRandomSpawnPost(1), hostPost);
    EXPECT_EQ(SpawnManager::PickRandomSpawnPost(3), nullptr) << "no post spawns team 3";
    EXPECT_EQ(NetResolveCommandPost(hostPost), hostPost) << "not networked";
    EXPECT_EQ(NetResolveCommandPost(nullptr), nullptr);

    // The client's world has its own post in the host post's slot.
    InitClientCommandPostTable();
    UseClientCommandPostTable();
    EntityDesc desc;
    std::unique_ptr<CommandBuilding> local(static_cast<CommandBuilding*>(postRoot->CreateObject(desc)));
    ASSERT_NE(local, nullptr);
    local->SetTeam(1);
    local->Initialize();
    CommandPost* localPost = local->GetPost();
    ASSERT_NE(localPost, nullptr);
    ASSERT_EQ(localPost->GetSlot(), hostPost->GetSlot());
    EXPECT_EQ(NetResolveCommandPost(hostPost), hostPost) << "not networked: the record itself";
    SetAmHost(true);
    EXPECT_EQ(NetResolveCommandPost(hostPost), hostPost) << "the host keeps its records";
    SetAmHost(false);
    EXPECT_EQ(NetResolveCommandPost(hostPost), localPost);
    EXPECT_EQ(SpawnManager::PickRandomSpawnPost(1), localPost);
    DeleteClientCommandPosts();
    EXPECT_EQ(NetResolveCommandPost(hostPost), nullptr) << "no local post in the slot";
    local.reset();
    UseHostCommandPostTable();
    NetCloseShell(1);
    NetSetAmHost(false);
}

// A player joining a slot is named by the session table in a network game;
// outside one by the current profile's display name, else "Player n".
TEST_F(SpawnManagerTest, AJoiningPlayerTakesTheProfilesDisplayNameOutsideANetworkGame) {
    BeginMission(2, 1);
    PlayerProfile* profile = GetProfile(0);
    ASSERT_NE(profile, nullptr);
    const std::u16string kept(profile->name);
    struct Case {
        const char16_t* profileName;
        const char16_t* shown;
    } cases[] = {{u"tst_trooper", u"tst_trooper"}, {u"", u"Player 3"}};
    for (const Case& c : cases) {
        WideStringCopy(profile->name, c.profileName, kProfileNameUnits);
        NetPlayerJoined(2);
        EXPECT_EQ(std::u16string(GetCharacter(2)->GetName()), c.shown);
        EXPECT_EQ(GetCharacter(2)->playerIndex, 2);
        NetPlayerLeft(2);
    }
    WideStringCopy(profile->name, kept.c_str(), kProfileNameUnits);
}

TEST_F(SpawnManagerTest, AHostWithAClientViewWorldFillsEachWorldsTeamsOnce) {
    SetAmHost(true);
    SetSingleWorldNet(false);
    SetSessionPlayerLimit(4);
    SetSessionBotCount(2);
    CreateClientViewTeams();
    NetBeginClientView();
    CreateClientViewSpawnManager();
    ASSERT_NE(SpawnManager::Get(), nullptr);
    NetEndClientView();
    Manager()->SetUnitCount(1, 3);
    Manager()->SetUnitCount(2, 3);
    SetReinforcementDivisor(2.0f);
    // The mission load's end.
    LoadTeamSideNames();
    SpawnManager::Begin();
    FinishTeamSetup();
    Character* hostFirst = GetCharacter(0);
    const int32_t hostCount = Character::GetCount();
    NetBeginClientView();
    LoadTeamSideNames();
    CopyTeamsToClientView();
    SpawnManager::Begin();
    FinishTeamSetup();
    const int32_t viewCount = Character::GetCount();
    const int32_t viewMembers = Team::GetByIndex(1)->GetMemberCount();
    NetEndClientView();

    EXPECT_EQ(GetCharacter(0), hostFirst) << "the host's characters stay";
    EXPECT_EQ(Character::GetCount(), hostCount);
    EXPECT_EQ(viewCount, hostCount);
    EXPECT_EQ(Team::GetByIndex(1)->GetMemberCount(), 3);
    EXPECT_EQ(viewMembers, 3);
    EXPECT_EQ(Team::GetByIndex(1)->GetReinforcements(), 50);
    // Both worlds run: the host's bots spawn at the first wave (15 s in a
    // network game), the view's members stay its own.
    Frames(16.0f);
    EXPECT_GT(AliveOf(1), 0);
    for (int32_t i = 0; i < Team::GetByIndex(1)->GetMemberCount(); ++i)
        EXPECT_EQ(Team::GetByIndex(1)->GetMember(i), GetCharacter(Team::GetByIndex(1)->GetMember(i)->GetIndex()));

    for (EntitySoldier* s : LiveSoldiers()) delete s;
    DestroySpawnManager();
    DestroyClientViewCharacters();
    DestroyClientViewTeams();
    CreateSpawnManager();   // for the fixture's tear-down
    SetReinforcementDivisor(1.0f);
    SetSessionBotCount(16);
    SetSingleWorldNet(true);
    NetCloseShell(1);
}

// A player added to a team on which a friend of the local player (the online
// friend list, by the slot's online id) controls a unit: the tool tip about it.
TEST_F(SpawnManagerTest, APlayerJoiningATeamWithAFriendOnItRequestsTheFriendsToolTip) {
    OnlineFriendList friends;
    ASSERT_TRUE(friends.Start({{0x22, "tst_scout"}}));

    SetAmHost(true);
    SetConnectedPlayersMask(0x7, 0x7);
    SetPreviousConnectedMask(0x7);
    SetPlayerOnlineId(1, 0x33);
    SetPlayerOnlineId(2, 0x22);
    constexpr uint32_t kTip = 1u << 31;
    Team* team = Team::GetByIndex(1);
    Character* stranger = team->AddMember(u"tst_pilot", 1);
    Character* mate = team->AddMember(u"tst_scout", 2);
    ASSERT_NE(stranger, nullptr);
    ASSERT_NE(mate, nullptr);
    GameObject body;
    TestControllable strangerUnit, mateUnit;
    strangerUnit.entity = &body;
    stranger->SetUnit(&strangerUnit);
    Manager()->AddPlayerCharacter(1, 0);
    EXPECT_EQ(GetPlayerHudRecord().tipsRequested & kTip, 0u) << "the friend has no unit";
    mate->SetUnit(&mateUnit);
    Manager()->AddPlayerCharacter(1, 3);
    EXPECT_EQ(GetPlayerHudRecord().tipsRequested & kTip, 0u) << "the friend's unit has no entity";
    mateUnit.entity = &body;
    ASSERT_TRUE(IsPlayerOnFriendList(2));
    ASSERT_FALSE(IsPlayerOnFriendList(1));
    Manager()->AddPlayerCharacter(2, 4);
    EXPECT_EQ(GetPlayerHudRecord().tipsRequested & kTip, 0u) << "the friend plays on the other team";
    Manager()->AddPlayerCharacter(1, 5);
    EXPECT_NE(GetPlayerHudRecord().tipsRequested & kTip, 0u);

    stranger->SetUnit(nullptr);
    mate->SetUnit(nullptr);
    SetConnectedPlayersMask(0, 0);
    SetPreviousConnectedMask(0);
    NetCloseShell(1);
}

using LifeCycleTest = MissionRulesTest;

TEST_F(LifeCycleTest, BotsGetNamesAndSpawnHalfASecondApartAtTheirPost) {
    BeginMission(3, 3);
    ASSERT_EQ(Character::GetCount(), 7);
    EXPECT_EQ(GetCharacter(1)->GetName()[2], u' ');   // two letters, a blank and three digits
    EXPECT_EQ(Team::GetByIndex(1)->GetMemberCount(), 4);
    // The first wave after 0.1 s; each spawn waits for the team's spacing of 0.5 s.
    Frames(0.5f);
    EXPECT_EQ(AliveOf(1), 0);
    Frames(0.1f);
    EXPECT_EQ(AliveOf(1), 1);
    EXPECT_EQ(AliveOf(2), 1);
    Frames(0.4f);
    EXPECT_EQ(AliveOf(1), 1);
    Frames(0.15f);
    EXPECT_EQ(AliveOf(1), 2);
    Frames(0.5f);
    EXPECT_EQ(AliveOf(1), 3);
    EXPECT_EQ(Team::GetByIndex(1)->GetUnitsInPlay(), 3);
    EXPECT_EQ(GetCharacter(0)->GetUnit(), nullptr);   // the player chooses first
    // At the post: on the ring of 4 around the host.
    const Vector3 at = GetCharacter(1)->GetUnit()->GetMatrix().Row(3);
    Vector3 offset = at - posts[1]->GetMatrix().Row(3);
    offset.y = 0.0f;   // without ground under the post the soldiers fall straight down
    EXPECT_NEAR(D3DXVec3Length(&offset), 4.0f, 1e-4f);
    EXPECT_EQ(GetCharacter(1)->GetUnit()->GetEntity()->GetTeam(), 1);
    EXPECT_EQ(GetCharacter(1)->GetUnit()->GetCharacter(), GetCharacter(1));
}

TEST_F(LifeCycleTest, TicketsAndTheBotLimitHoldBotsBack) {
    Team::GetByIndex(1)->SetReinforcementCount(2);
    SpawnManager::SetMaxBotsPerTeam(2);
    BeginMission(4, 0);
    Frames(3.0f);
    EXPECT_EQ(AliveOf(1), 2);   // tickets 2, units in play 2
    Team::GetByIndex(1)->SetReinforcementCount(10);
    Frames(2.0f);
    EXPECT_EQ(AliveOf(1), 2);   // the bot limit
    Character* waiting = nullptr;
    for (int32_t i = 0; i < Character::GetCount(); ++i)
        if (i > 0 && GetCharacter(i)->GetUnit() == nullptr && GetCharacter(i)->GetRespawnTimer() > 0.0f)
            waiting = GetCharacter(i);
    ASSERT_NE(waiting, nullptr);   // waits 5 s before trying again
    EXPECT_LE(waiting->GetRespawnTimer(), 5.0f);
}

TEST_F(LifeCycleTest, TheCommandLinesBotCountLiftsTheBotsPerTeam) {
    for (int team : {1, 2}) Team::GetByIndex(team)->SetReinforcementCount(100);
    CommandLineSplit("+bots 32");
    EXPECT_EQ(SpawnManager::GetMaxBotsPerTeam(), 32);
    BeginMission(32, 32);
    Frames(20.0f, 0.1f);
    EXPECT_GT(AliveOf(1), 16) << "past the default of 16";
    EXPECT_GT(AliveOf(2), 16);
    // The count stays within a team's size; no number keeps the last one.
    CommandLineSplit("+bots 5000");
    EXPECT_EQ(SpawnManager::GetMaxBotsPerTeam(), 300);
    CommandLineSplit("+bots -3");
    EXPECT_EQ(SpawnManager::GetMaxBotsPerTeam(), 0);
    CommandLineSplit("+bots many");
    EXPECT_EQ(SpawnManager::GetMaxBotsPerTeam(), 0);
    CommandLineSplit("+bots 16");
}

TEST_F(LifeCycleTest, ADeathCostsFourSecondsAndAPostTakenByTheEnemyIsDropped) {
    BeginMission(1, 1);
    Frames(0.7f);
    ASSERT_EQ(AliveOf(1), 1);
    KillUnitOf(1, GetCharacter(2));
    EXPECT_EQ(GetCharacter(1)->GetUnit(), nullptr);
    EXPECT_FLOAT_EQ(GetCharacter(1)->GetRespawnTimer(), 4.0f);
    EXPECT_EQ(Team::GetByIndex(1)->GetUnitsInPlay(), 0);
    posts[1]->SetTeam(2);   // the enemy holds team 1's only post
    Frames(6.0f);
    EXPECT_EQ(AliveOf(1), 0);
    EXPECT_EQ(GetCharacter(1)->GetSpawnPost(), nullptr);
    posts[1]->SetTeam(1);
    Frames(2.0f);
    EXPECT_EQ(AliveOf(1), 1);
}

// The local player's spawn fires "player1.spawn" and its death "player1.die"
// into the HUD's catalogue, where layouts bind to them.
TEST_F(LifeCycleTest, TheLocalPlayersSpawnAndDeathReachTheHudLayouts) {
    HUD::Manager::Setup();
    HudProbe spawn, die;
    ASSERT_TRUE(spawn.Attach("player1.spawn"));
    ASSERT_TRUE(die.Attach("player1.die"));
    BeginMission(0, 0);
    Character* player = GetCharacter(0);
    player->SetClass(0);
    player->Spawn(Matrix4::Identity());
    ASSERT_NE(player->GetUnit(), nullptr);
    EXPECT_EQ(spawn.calls, 1);
    EXPECT_EQ(die.calls, 0);
    KillUnitOf(0, nullptr);
    Frame(0.0f);
    EXPECT_EQ(die.calls, 1);
    HUD::Manager::Teardown();
}

// A team holding combat shielding spawns its units with a quarter more
// health; a network player's spawn ends his spectating.
TEST_F(LifeCycleTest, CombatShieldingAddsAQuarterAndASpawnEndsSpectating) {
    CreateBonusManager();
    BonusManager::SetBonus(1, BonusManager::kCombatShielding, true);
    BeginMission(1, 1);
    Frames(0.7f);
    ASSERT_EQ(AliveOf(1), 1);
    ASSERT_EQ(AliveOf(2), 1);
    EXPECT_FLOAT_EQ(GetCharacter(1)->GetUnit()->GetEntity()->GetHealth(), 125.0f);
    EXPECT_FLOAT_EQ(GetCharacter(2)->GetUnit()->GetEntity()->GetHealth(), 100.0f);
    DestroyBonusManager();

    SetAmHost(true);
    Character* player = GetCharacter(0);
    SetSpectatedSlot(player->GetPlayerIndex(), 5);
    ASSERT_TRUE(IsSpectating(player->GetPlayerIndex()));
    player->SetClass(0);
    player->Spawn(Matrix4::Identity());
    ASSERT_NE(player->GetUnit(), nullptr);
    EXPECT_FALSE(IsSpectating(player->GetPlayerIndex()));
    ResetNetPlayerTable();
    NetCloseShell(1);
}

// A pulsed rumble stops when the local player's soldier dies, not for a bot.
TEST_F(LifeCycleTest, TheLocalPlayersDeathStopsAPulsedRumble) {
    BeginMission(0, 1);
    Frames(2.0f);
    Character* player = GetCharacter(0);
    player->SetClass(0);
    player->Spawn(Matrix4::Identity());
    ASSERT_NE(player->GetUnit(), nullptr);
    ASSERT_NE(GetCharacter(1)->GetUnit(), nullptr);
    RumbleRecord* rumble = OvInputManager::GetRumble(0);
    ASSERT_NE(rumble, nullptr);
    *rumble = RumbleRecord{};
    rumble->state = 2;
    rumble->strengthA = 0.5f;
    KillUnitOf(1, nullptr);
    EXPECT_EQ(rumble->state, 2) << "a bot's death";
    KillUnitOf(0, nullptr);
    EXPECT_EQ(rumble->state, 0);
    EXPECT_EQ(rumble->strengthA, 0.0f);
}

TEST_F(LifeCycleTest, OutOfBoundsKillsAfterSixAndAHalfSeconds) {
    BeginMission(1, 0);
    Frames(0.7f);
    ASSERT_EQ(AliveOf(1), 1);
    auto* soldier = static_cast<EntitySoldier*>(GetCharacter(1)->GetUnit()->GetEntity());
    LevelBoundary::SetBox(Vector3(-10, -10, -10), Vector3(10, 10, 10));   // the post is at x -50
    Frames(6.4f, 0.1f);
    EXPECT_EQ(AliveOf(1), 1);
    Frames(0.1f, 0.1f);
    dead.push_back(soldier);   // killed by the countdown: deleted on its next step
    Frames(0.1f, 0.1f);
    EXPECT_EQ(AliveOf(1), 0);
    EXPECT_EQ(GetCharacter(1)->GetUnitDeathCount(), 1u);
}

// A flyer counts as out of bounds by its state flag alone; its class's flag
// makes the countdown the short one.
TEST_F(LifeCycleTest, AFlyerFlaggedOutOfBoundsIsKilledAfterTheShortCountdown) {
    BeginMission(1, 0);
    Frames(0.7f);
    Character* c = GetCharacter(1);
    ASSERT_NE(c->GetUnit(), nullptr);
    EntityDesc desc;
    EntityFlyer flyer(troopers[1], desc);
    flyer.SetStateFlags(EntityFlyer::kStateOutOfBounds);
    flyer.SetFlyerClassFlags(EntityFlyer::kClassShortOutOfBounds);
    TestControllable ride;
    ride.entity = &flyer;
    c->SetVehicle(&ride);
    Frames(2.1f, 0.1f);
    EXPECT_GT(flyer.GetHealth(), 0.0f);
    Frames(0.2f, 0.1f);
    EXPECT_LE(flyer.GetHealth(), 0.0f);
    EXPECT_NE(c->GetUnit(), nullptr) << "the soldier inside the boundary lives";
    c->SetVehicle(nullptr);
}

TEST_F(LifeCycleTest, ARemovedUnitRaisesNoDeathAndWaitsATenThousandthOfASecond) {
    ASSERT_EQ(Run("deaths = 0 OnCharacterDeath(function() deaths = deaths + 1 end)"), "");
    BeginMission(1, 0);
    Frames(0.7f);
    Controllable* unit = GetCharacter(1)->GetUnit();
    ASSERT_NE(unit, nullptr);
    auto* soldier = static_cast<EntitySoldier*>(unit->GetEntity());
    soldier->MarkRemoved();
    dead.push_back(soldier);
    Frame(0.0f);   // the soldier notices its removal
    EXPECT_EQ(GetCharacter(1)->GetUnit(), nullptr);
    EXPECT_FLOAT_EQ(GetCharacter(1)->GetRespawnTimer(), 0.0001f);
    EXPECT_EQ(Global("deaths"), "0");
    EXPECT_EQ(Team::GetByIndex(1)->GetUnitsInPlay(), 0);
    dead.push_back(soldier);
    Frame(0.0f);   // deleted on its next step
}

// The host's pre-game countdown ends in its timing step (once a frame): every
// player's unit drops out of play without a death, to spawn afresh; bots keep theirs.
TEST_F(LifeCycleTest, TheCountdownsEndReleasesThePlayersUnitsWithoutADeath) {
    ASSERT_EQ(Run("deaths = 0 OnCharacterDeath(function() deaths = deaths + 1 end)"), "");
    BeginMission(2, 0);
    Frames(3.0f);
    ASSERT_EQ(AliveOf(1), 2);
    SetAmHost(true);
    const int slotCount = NetGetSlotCount();
    NetSetSlotCount(8);
    Character* player = GetCharacter(2);
    player->playerIndex = 2;   // a player of another machine on slot 2
    SetPreviousConnectedMask(1u << 2);
    static uint64_t s_counter = 0;
    NetSetClockCounter([] { return s_counter; }, 1000);
    s_counter = 0;
    NetAdvanceClock(false);
    SetPreGameTime(5);
    SetPreGameCountdown(true);
    auto* soldier = static_cast<EntitySoldier*>(player->GetUnit()->GetEntity());
    s_counter = 3000;
    NetAdvanceClock(false);
    NetHostCheckTiming();
    EXPECT_TRUE(soldier->IsAlive()) << "two seconds left";
    s_counter = 7000;
    NetAdvanceClock(false);
    NetHostCheckTiming();
    EXPECT_FALSE(IsPreGameCountdownActive());
    EXPECT_FALSE(soldier->IsAlive());
    EXPECT_NE(soldier->GetDamageFlags() & GameObject::kFlagRemoved, 0u);
    dead.push_back(soldier);
    Frame(0.0f);   // the character notices the released unit
    EXPECT_EQ(player->GetUnit(), nullptr);
    EXPECT_NE(GetCharacter(1)->GetUnit(), nullptr) << "a bot keeps its unit";
    EXPECT_EQ(Global("deaths"), "0");
    Frame(0.0f);

    // A unit that remote-controls an object or sits in a vehicle gives that up first.
    struct Case {
        bool remote, vehicle;
    } const cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "remote " << c.remote << ", vehicle " << c.vehicle);
        EntityDesc desc;
        EntityFlyer body(troopers[1], desc);
        TestControllable unit, other;
        unit.entity = &body;
        player->SetUnit(&unit);
        player->SetRemoteControlled(c.remote ? &other : nullptr);
        player->SetVehicle(c.vehicle ? &other : nullptr);
        ReleasePlayerUnit(player);
        EXPECT_EQ(unit.remoteEnds, c.remote ? 1u : 0u);
        EXPECT_EQ(unit.vehicleLeaves, c.vehicle ? 1u : 0u);
        EXPECT_EQ(unit.leftAtOnceAndForced, c.vehicle);
        EXPECT_FALSE(body.IsAlive());
        player->SetRemoteControlled(nullptr);
        player->SetVehicle(nullptr);
        player->SetUnit(nullptr);
    }
    player->playerIndex = -1;
    NetSetClockCounter(nullptr, 0);
    SetPreviousConnectedMask(0);
    NetSetSlotCount(slotCount);
    NetCloseShell(1);
}

// The local player's team outside network games: its record's choice, or in
// a side-choice game the first team of the side chosen for it.
TEST_F(LifeCycleTest, TheLocalPlayerJoinsTheTeamOfItsChoiceOrOfItsChosenSide) {
    Team::GetByIndex(1)->SetSideName("oru");
    Team::GetByIndex(2)->SetSideName("ulm");
    LocalPlayerRecord* record = GetLocalPlayerRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetLocalPlayerRecord(1), nullptr);
    lua_register(L, "ScriptCB_MetagameSetSide", ScriptMetagameSetSide);   // a shell function
    struct Case {
        const char* what;
        bool sideChoice;
        int32_t teamChoice;
        const char* side;   // null: none chosen
        int32_t team;
    } const cases[] = {
        {"the record's choice", false, 2, nullptr, 2},
        {"a choice outside the teams", false, 9, nullptr, 1},
        {"the chosen side's team", true, 1, "ulm", 2},
        {"a side no team has", true, 2, "arv", 1},
        {"no side chosen", true, 2, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record->teamChoice = c.teamChoice;
        SetSideChoiceFlag(c.sideChoice);
        ClearMetagameSides();
        if (c.side != nullptr) {
            ASSERT_EQ(Run((std::string("ScriptCB_MetagameSetSide(0, '") + c.side + "')").c_str()), "");
        }
        EXPECT_EQ(SpawnManager::LocalPlayerTeam(0), c.team);
    }
    // The mission start places the player so.
    SetSideChoiceFlag(true);
    SetMetagameSide(0, ParseSideName("ulm"));
    BeginMission(1, 1);
    Character* player = GetCharacter(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerIndex(), 0);
    EXPECT_EQ(player->GetTeamIndex(), 2);
    // A slot outside 0..3 changes nothing.
    ClearMetagameSides();
    EXPECT_EQ(Run("ScriptCB_MetagameSetSide(4, 'ulm') ScriptCB_MetagameSetSide(-1, 'ulm')"), "");
    for (int32_t slot = 0; slot < kMetagameSlots; ++slot) EXPECT_EQ(GetMetagameSide(slot), -1);
    SetSideChoiceFlag(false);
    record->Reset();
}

namespace {
// The level's spawn effect class, keeping the instances it makes.
struct SpawnEffectClass : OvEffectClass {
    SpawnEffectClass() : OvEffectClass(0x24D98596u) {}
    OvEffectObject* CreateInstance() override {
        OvEffectObject* e = OvEffectClass::CreateInstance();
        if (e != nullptr) made.push_back(e);
        return e;
    }
    std::vector<OvEffectObject*> made;
};
}  // namespace

TEST_F(LifeCycleTest, ASpawnedUnitGetsTheLevelsSpawnEffectFollowingIt) {
    BeginMission(2, 0);
    // The first bot spawns while the level has no spawn effect: it is asked for, nothing is made.
    const int live = OvEffectObject::GetLiveCount();
    const uint32_t asked = GetSpawnEffectCount();
    Frames(0.6f);
    ASSERT_EQ(AliveOf(1), 1);
    EXPECT_EQ(GetSpawnEffectCount(), asked + 1);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live);
    // The second spawns with the class there: its effect follows the new soldier.
    SpawnEffectClass spawnEffect;
    Frames(0.55f);
    ASSERT_EQ(AliveOf(1), 2);
    ASSERT_EQ(spawnEffect.made.size(), 1u);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live + 1);
    EXPECT_EQ(spawnEffect.made[0]->GetAttachedObject(), static_cast<Entity*>(GetCharacter(2)->GetUnit()->GetEntity()));
}

TEST_F(LifeCycleTest, ACommandFlyerAtThePostTakesTheSpawningSoldierAboard) {
    TestControllable seat;
    SetCommandFlyerSpawnSeat(posts[1].get(), &seat);
    BeginMission(2, 0);
    const uint32_t effects = GetSpawnEffectCount();
    Frames(1.5f);
    ASSERT_EQ(AliveOf(1), 2);
    Character* first = GetCharacter(1);
    EXPECT_EQ(seat.GetOccupant(), first->GetUnit());
    EXPECT_EQ(first->GetVehicle(), &seat);
    EXPECT_EQ(seat.GetCharacter(), first);
    // The seat is taken: the second bot appears with the spawn effect.
    EXPECT_EQ(GetCharacter(2)->GetVehicle(), nullptr);
    EXPECT_EQ(GetSpawnEffectCount(), effects + 1);
    seat.OnSeatChange(nullptr);
    first->SetVehicle(nullptr);
    SetCommandFlyerSpawnSeat(posts[1].get(), nullptr);
}

using DeathTest = MissionRulesTest;

TEST_F(DeathTest, KillsRaiseTheEventScoreAndSendTheirMessageKind) {
    SetPointGain(0, 7);
    SetPointGain(3, -2);
    ASSERT_EQ(Run("log = '' OnCharacterDeath(function(c, k) log = log .. c .. ':' .. tostring(k) .. ';' end)"), "");
    BeginMission(2, 1);
    Frames(1.5f);
    ASSERT_EQ(AliveOf(1), 2);
    ASSERT_EQ(AliveOf(2), 1);
    Character* red = GetCharacter(3);   // team 2
    KillUnitOf(1, red);                 // an enemy bot's kill
    EXPECT_EQ(Global("log"), "1:3;");
    EXPECT_EQ(red->GetStats()->GetPoints(true), 7);
    EXPECT_EQ(red->GetStats()->GetKills(-1, -1), 1);
    EXPECT_EQ(GetCharacter(1)->GetStats()->GetDeaths(-1, -1), 1);

    struct Case {
        int victim;
        int killer;   // -1: none
        int kind;
    } cases[] = {{1, 1, 0}, {3, 3, 0}, {2, 3, 2}, {3, -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.victim << " by " << c.killer);
        Frames(6.0f);
        GetCharacter(c.victim)->playerIndex = 0;   // messages are sent for a player victim
        KillUnitOf(c.victim, c.killer >= 0 ? GetCharacter(c.killer) : nullptr);
        GetCharacter(c.victim)->playerIndex = -1;
        EXPECT_EQ(GetLastGameMessage().kind, c.kind);
    }
    // Its suicide (code 3), a kill of a player (code 1, worth 0) and a death without a killer (code 3).
    EXPECT_EQ(red->GetStats()->GetPoints(true), 7 - 2 + 0 - 2);
    // A team kill: kind 1, and it counts -1 in the kills.
    Frames(6.0f);
    GetCharacter(2)->playerIndex = 0;
    KillUnitOf(2, GetCharacter(1));
    GetCharacter(2)->playerIndex = -1;
    EXPECT_EQ(GetLastGameMessage().kind, 1);
    EXPECT_EQ(GetCharacter(1)->GetStats()->GetKills(-1, -1), -2);   // its suicide and the team kill
}

// What a death does besides the score: the carried flag falls, a player's
// kill makes the victim cry out, and a death without a killing character
// scores the killing team by the victim's kind and the teams' relation.
TEST_F(DeathTest, TheFlagFallsAPlayersKillChattersAndAKillingTeamScores) {
    BeginMission(2, 1);
    Frames(1.5f);
    ASSERT_EQ(AliveOf(1), 2);
    std::unique_ptr<FlagItem> flag = MakeTestFlag();
    ASSERT_NE(flag, nullptr);
    flag->SetCarrier(GetCharacter(1));
    ResetUnitChatter();
    Character* killer = GetCharacter(3);
    killer->playerIndex = 0;
    KillUnitOf(1, killer);
    killer->playerIndex = -1;
    EXPECT_EQ(flag->GetCarrier(), nullptr);
    EXPECT_EQ(flag->GetLastCarrier(), GetCharacter(1));
    EXPECT_EQ(GetCharacter(1)->GetCarriedFlag(), nullptr);
    EXPECT_EQ(GetUnitChatterRecord().lastType, 8);
    ResetUnitChatter();
    Frames(6.0f);
    KillUnitOf(1, GetCharacter(2));   // a bot's kill: no cry
    EXPECT_EQ(GetUnitChatterRecord().count, 0u);

    struct Case {
        const char* what;
        int victim;
        bool player;
        int killingTeam;
        int code;   // -1: no team award
    } cases[] = {
        {"an enemy turret kills a player", 1, true, 2, 1},
        {"an enemy turret kills a bot", 1, false, 2, 0},
        {"a friendly turret kills a bot", 1, false, 1, 4},
        {"no team at all", 1, true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(6.0f);
        ResetTeamActionAwards();
        Character* victim = GetCharacter(c.victim);
        if (c.player) victim->playerIndex = 0;
        Controllable* u = victim->GetUnit();
        ASSERT_NE(u, nullptr);
        auto* soldier = static_cast<EntitySoldier*>(u->GetEntity());
        // The turret's class rides in the record as its serial + 1.
        DamageOwner owner(nullptr, nullptr, c.killingTeam, troopers[2], nullptr);
        soldier->Kill(&owner, false);
        dead.push_back(soldier);
        victim->playerIndex = -1;
        EXPECT_EQ(GetLastTeamActionAward().code, c.code);
        if (c.code >= 0) {
            EXPECT_EQ(GetLastTeamActionAward().team, c.killingTeam);
        }
        if (c.player) {
            EXPECT_EQ(GetLastGameMessage().kind, 3);
            EXPECT_EQ(GetLastGameMessage().entityClass, troopers[2]->GetSerial() + 1);
            EXPECT_EQ(GetLastGameMessage().weaponClass, 0u);
        }
    }
}

// A hero's death: with heroes on, for its team too, the team's hero (the
// designated one, else the pending computer-controlled candidate) that dies
// in its hero unit names its killer to the killer's team and gives the hero
// up; a pending candidate that spawns as a hero takes the offer.
TEST_F(DeathTest, AHerosDeathNamesItsKillerAndGivesTheHeroUp) {
    BeginMission(2, 1);
    Frames(1.5f);
    Character* hero = GetCharacter(1);   // team 1, playing troopers[1]
    Character* enemy = GetCharacter(3);  // team 2
    ASSERT_EQ(hero->GetClass(), troopers[1]);
    struct Case {
        const char* what;
        bool heroes, teamHeroes, heroUnit;
        int designated;   // before the spawn
        bool candidateBefore, candidateAfter;
        Character* killer;
        bool lost;
        int named;        // team 2's last hero killer afterwards
    } cases[] = {
        {"heroes off", false, true, true, 1, false, false, enemy, false, -1},
        {"the team's heroes off", true, false, true, 1, false, false, enemy, false, -1},
        {"not a hero unit", true, true, false, 1, false, false, enemy, false, -1},
        {"another character is designated", true, true, true, 2, false, true, enemy, false, -1},
        {"the designated hero", true, true, true, 1, false, false, enemy, true, 4},
        {"the pending candidate, none designated", true, true, true, -1, false, true, enemy, true, 4},
        {"a candidate that spawned as the hero", true, true, true, -1, true, false, enemy, true, 4},
        {"a suicide names nobody", true, true, true, 1, false, false, nullptr, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (hero->GetUnit() != nullptr) {
            SetHeroesEnabled(false);
            KillUnitOf(1, nullptr);
        }
        ResetHeroState();
        SetHeroesEnabled(c.heroes);
        SetTeamHeroEnabled(1, c.teamHeroes);
        SetDesignatedHeroCharacter(1, c.designated);
        if (c.candidateBefore) SetBotHero(1, 1);
        if (c.heroUnit) troopers[1]->classFlags |= GameObjectClass::kClassFlagHero;
        hero->Spawn(Matrix4::Identity());
        troopers[1]->classFlags &= ~GameObjectClass::kClassFlagHero;
        ASSERT_NE(hero->GetUnit(), nullptr);
        if (c.candidateBefore) {
            EXPECT_EQ(GetDesignatedHeroCharacter(1), 1) << "the candidate took the offer at its spawn";
        }
        if (c.candidateAfter) SetBotHero(1, 1);
        enemy->playerIndex = 4;   // a player's kill names his player index
        KillUnitOf(1, c.killer != nullptr ? c.killer : hero);
        enemy->playerIndex = -1;
        const HeroTeamState* t = GetHeroTeamState(1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(NetGetLastHeroKiller(2), c.named);
        EXPECT_EQ(NetGetLastHeroKiller(1), -1);
        if (c.lost) {
            EXPECT_EQ(t->botHero, -1) << "the hero is given up";
            EXPECT_EQ(t->designatedHero, -1) << "the designated hero becomes the (absent) hero slot";
        } else {
            EXPECT_EQ(t->designatedHero, c.designated);
        }
    }
    SetHeroesEnabled(false);
    SetTeamHeroEnabled(1, true);
    ResetHeroState();
}

using StatsTest = MissionRulesTest;

TEST_F(StatsTest, ChainsTimeTablesSaturationAndTheCountdown) {
    BeginMission(2, 2);
    CharacterStats* s = GetCharacter(1)->GetStats();
    Character* victim = GetCharacter(3);
    s->RecordKill(victim, nullptr, 10.0f);
    s->RecordKill(victim, nullptr, 13.9f);
    EXPECT_EQ(s->GetBestMultiKill(0), 2);
    s->RecordKill(victim, nullptr, 18.0f);   // 4.1 s later: a new chain
    EXPECT_EQ(s->GetBestMultiKill(0), 2);
    EXPECT_EQ(s->GetVictimCount(0, victim->GetIndex()), 3);
    EXPECT_EQ(s->GetVictimCount(0, 999), 0);
    // Eleven weapon classes: the one with the least time gives way.
    static const char kinds[11] = {};
    for (int i = 0; i < 10; ++i) s->RecordWeaponTime(&kinds[i], 1.0f + i);
    s->RecordWeaponTime(&kinds[10], 0.5f);
    const CharacterStats::TimeEntry* table = s->GetWeaponTimes(0);
    EXPECT_EQ(table[0].cls, &kinds[10]);
    EXPECT_FLOAT_EQ(table[0].seconds, 0.5f);
    EXPECT_EQ(table[9].cls, &kinds[9]);
    // Counters stop at their widths.
    for (int i = 0; i < 300; ++i) s->RecordDeath();
    EXPECT_EQ(s->GetDeaths(0, 0), 255);
    // Health: a maximum of 0 or NaN records full health.
    s->RecordHealth(0.0f / 0.0f);
    EXPECT_EQ(s->GetHealthFraction(), 255);
    // The countdown awards and records nothing.
    SetPointGain(0, 3);
    SetPreGameCountdownActive(true);
    EXPECT_EQ(s->AddPoints(0, nullptr), 0);
    s->RecordKill(victim, nullptr, 30.0f);
    EXPECT_EQ(s->GetVictimCount(0, victim->GetIndex()), 3);
    SetPreGameCountdownActive(false);
    EXPECT_EQ(s->AddPoints(0, nullptr), 3 + 0 * 3);   // the three kills earlier were worth 0
    SetPointGain(35, 9);
    EXPECT_EQ(GetPointGain(35), 0);
    SetPointGain(4, 500);
    EXPECT_EQ(GetPointGain(4), 127);
}

TEST_F(StatsTest, HitIndicatorsAndTheirState) {
    BeginMission(1, 1);
    Character* c = GetCharacter(1);
    c->NoteDamageDealt(2, 0.3f);
    c->NoteDamageDealt(2, 0.2f);
    EXPECT_FLOAT_EQ(c->GetHitIndicatorStrength(-1), 0.3f);
    Frame(0.05f);
    c->NoteDamageDealt(2, 0.4f);
    EXPECT_FLOAT_EQ(c->GetHitIndicatorStrength(-1), 0.4f);
    EXPECT_FLOAT_EQ(c->GetHitIndicatorSeconds(-1), 0.5f);
    EXPECT_FLOAT_EQ(c->GetHitIndicatorAlpha(-1), 1.0f);
    Frames(0.4f);
    EXPECT_NEAR(c->GetHitIndicatorAlpha(-1), 1.0f, 1e-4f);
    Frame(0.05f);
    EXPECT_NEAR(c->GetHitIndicatorAlpha(-1), 0.5f, 1e-3f);
    Frames(0.1f);
    EXPECT_EQ(c->GetHitIndicatorSeconds(-1), 0.0f);
    EXPECT_FLOAT_EQ(c->GetHitIndicatorStrength(-1), 1.0f);
}

// A sphere of radius 8 round team 1's post at (-50, 0, 0).
void MakeCaptureSphere(RedRegion& region) {
    RegionRecord record;
    record.matrix.Row(3) = Vector3(-50, 0, 0);
    record.size = Vector3(8, 8, 8);
    record.radius = 8;
    record.typeHash = 0xAFD98518u;   // sphere
    region.ConstructFromRecord(record);
}

// Kill codes: 23 inside a capture region of the killer's side, 24 near a
// post the victim's side does not hold, 27 and 29 near an enemy flag, 30 for
// the flag's last carrier; 0 when none of them applies.
TEST_F(StatsTest, KillsScoreInCaptureRegionsNearPostsAndNearFlags) {
    BeginMission(2, 2);
    Frames(1.5f);
    ASSERT_EQ(AliveOf(2), 2);
    const int32_t gains[][2] = {{0, 1}, {23, 2}, {24, 4}, {27, 8}, {29, 16}, {30, 32}};
    for (const auto& g : gains) SetPointGain(g[0], g[1]);
    CharacterStats* s = GetCharacter(1)->GetStats();   // a team 1 bot
    Character* victim = GetCharacter(3);                 // a team 2 bot
    GameObject* body = victim->GetUnit()->GetEntity();
    CommandPost& post = *posts[1]->GetPost();            // team 1's post at (-50, 0, 0)
    RedRegion region;
    MakeCaptureSphere(region);
    std::unique_ptr<FlagItem> flag = MakeTestFlag();
    ASSERT_NE(flag, nullptr);
    flag->SetTeam(1);
    ASSERT_EQ(FlagItem::GetCount(), 1);

    const Vector3 nearPost(-50, 0, 5), far(200, 0, 0), nowhere(500, 0, 500);
    struct Case {
        const char* what;
        Vector3 at;
        bool region;
        bool flagNear;
        Character* carrier;
        Character* lastCarrier;
        int32_t gain;
    } const cases[] = {
        {"inside the capture region", nearPost, true, false, nullptr, nullptr, 2},
        {"near the post without a region", nearPost, false, false, nullptr, nullptr, 4},
        {"far from every post and flag", far, false, false, nullptr, nullptr, 1},
        {"near a loose enemy flag", far, false, true, nullptr, nullptr, 8},
        {"near an enemy flag another carries", far, false, true, GetCharacter(2), nullptr, 16},
        {"near the flag the killer carries", far, false, true, GetCharacter(1), nullptr, 1},
        {"near a flag whose carrier holds nothing", far, false, true, GetCharacter(0), nullptr, 8},
        {"the flag's last carrier", far, false, false, nullptr, victim, 32},
    };
    float now = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        post.SetCaptureRegion(c.region ? &region : nullptr);
        body->SetPosition(c.at);
        flag->SetPosition(c.flagNear ? c.at + Vector3(3, 0, 0) : nowhere);
        flag->SetCarrier(c.carrier);
        flag->SetLastCarrier(c.lastCarrier);
        const int32_t before = s->GetPoints(true);
        s->RecordKill(victim, body, now += 10.0f);
        EXPECT_EQ(s->GetPoints(true) - before, c.gain);
    }
    // A carrier holding nothing has the flag dropped.
    flag->SetLastCarrier(nullptr);
    flag->SetPosition(far + Vector3(3, 0, 0));
    body->SetPosition(far);
    flag->SetCarrier(GetCharacter(0));
    s->RecordKill(victim, body, now += 10.0f);
    EXPECT_EQ(flag->GetLastCarrier(), GetCharacter(0));
    EXPECT_EQ(flag->GetCarrier(), nullptr);
    post.SetCaptureRegion(nullptr);
}

// The same codes through the game's death path: the unit that died is the
// victim object (the character has let go of it by then).
TEST_F(StatsTest, KillsThroughKillScoreByWhereTheVictimDied) {
    BeginMission(1, 3);
    Frames(3.0f);
    ASSERT_EQ(AliveOf(2), 3);
    const int32_t gains[][2] = {{0, 1}, {23, 2}, {24, 4}};
    for (const auto& g : gains) SetPointGain(g[0], g[1]);
    Character* killer = GetCharacter(1);   // a team 1 bot
    CharacterStats* s = killer->GetStats();
    RedRegion region;
    MakeCaptureSphere(region);
    CommandPost& post = *posts[1]->GetPost();   // team 1's post at (-50, 0, 0)
    struct Case {
        const char* what;
        Vector3 at;
        bool region;
        int32_t gain;
    } const cases[] = {
        {"inside the killer's side's capture region", {-50, 0, 5}, true, 2},
        {"near the post without a region", {-50, 0, 5}, false, 4},
        {"far from every post", {200, 0, 0}, false, 1},
    };
    int victim = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        post.SetCaptureRegion(c.region ? &region : nullptr);
        ASSERT_NE(GetCharacter(victim)->GetUnit(), nullptr);
        GetCharacter(victim)->GetUnit()->GetEntity()->SetPosition(c.at);
        const int32_t before = s->GetPoints(true);
        KillUnitOf(victim++, killer);
        EXPECT_EQ(s->GetPoints(true) - before, c.gain);
    }
    post.SetCaptureRegion(nullptr);
}

// A human's fourth kill in a chain is called out by its unit (chatter 12);
// a network host keeps the player's kill, death and capture totals in its slot.
TEST_F(StatsTest, AHumansChainOfFourIsCalledOutAndTheHostKeepsItsTotals) {
    BeginMission(1, 4);
    Frames(3.0f);
    ASSERT_EQ(AliveOf(2), 4);
    SetAmHost(true);
    ASSERT_TRUE(IsNetworkGame());
    Character* killer = GetCharacter(1);
    killer->playerIndex = 3;   // a player of another machine
    ResetUnitChatter();
    for (int victim = 2; victim <= 4; ++victim) KillUnitOf(victim, killer);
    // Each victim of a player cries out (8); three kills make no call.
    EXPECT_EQ(GetUnitChatterRecord().count, 3u);
    EXPECT_EQ(GetUnitChatterRecord().lastType, 8) << "three kills: no call";
    KillUnitOf(5, killer);
    EXPECT_EQ(GetUnitChatterRecord().lastType, 12);
    EXPECT_EQ(GetUnitChatterRecord().lines[4].speaker, killer->GetUnit()->GetEntity());
    EXPECT_EQ(NetPeerGetKills(3), 4);
    EXPECT_EQ(NetPeerGetDeaths(3), 0);
    SetPointGain(21, 6);
    EXPECT_EQ(killer->GetStats()->RecordPostCapture(posts[2]->GetPost(), true), 6);
    EXPECT_EQ(killer->GetStats()->GetPostCaptures(-1), 1);
    EXPECT_EQ(NetPeerGetCaptures(3), 1);
    KillUnitOf(1, nullptr);
    EXPECT_EQ(NetPeerGetDeaths(3), 1);
    // A bot's totals stay out of the slots.
    EXPECT_EQ(NetPeerGetKills(-1), 0);
    killer->playerIndex = -1;
    ResetNetPlayerTable();
    NetCloseShell(1);
}

// A class with points to unlock waits for the character's points (not its
// hero points), then for a free place under the class's maximum; a player who
// chose a locked class spawns as class 0.
TEST_F(StatsTest, ClassesUnlockByPointsAndPlacesAndALockedChoiceSpawnsAsClassZero) {
    auto* elite = new EntitySoldierClass(soldierRoot.get(), HashName("rules_elite_1"));
    auto* full = new EntitySoldierClass(soldierRoot.get(), HashName("rules_full_1"));
    ownedClasses.emplace_back(elite);
    ownedClasses.emplace_back(full);
    elite->pointsToUnlock = 5;
    full->pointsToUnlock = 5;
    Team::GetByIndex(1)->AddClass(elite, 0, 1);
    Team::GetByIndex(1)->AddClass(full, 0, 0);
    BeginMission(1, 0);
    Character* player = GetCharacter(0);
    CharacterStats* stats = player->GetStats();
    int32_t reason = -1;
    EXPECT_TRUE(stats->IsClassUnlocked(0, &reason));
    EXPECT_FALSE(stats->IsClassUnlocked(1, &reason));
    EXPECT_EQ(reason, 1);
    EXPECT_FALSE(stats->IsClassUnlocked(7, &reason));
    EXPECT_EQ(reason, 1);

    player->SetClass(1);
    player->Spawn(Matrix4::Identity());
    ASSERT_NE(player->GetUnit(), nullptr);
    EXPECT_EQ(player->GetClassIndex(), 0);
    EXPECT_EQ(player->GetUnit()->GetEntity()->GetClass(), troopers[1]);
    KillUnitOf(0, nullptr);
    Frame(0.0f);

    SetPointGain(0, 5);
    stats->AddPoints(0, nullptr);
    EXPECT_TRUE(stats->IsClassUnlocked(1, &reason));
    EXPECT_EQ(reason, 0);
    EXPECT_FALSE(stats->IsClassUnlocked(2, &reason)) << "no place under a maximum of 0";
    EXPECT_EQ(reason, 0);
    player->SetClass(1);
    player->Spawn(Matrix4::Identity());
    ASSERT_NE(player->GetUnit(), nullptr);
    EXPECT_EQ(player->GetClassIndex(), 1);
    EXPECT_FALSE(GetCharacter(1)->GetStats()->IsClassUnlocked(1, &reason)) << "the one place is taken";
}

TEST_F(StatsTest, AHeroIsHealedByItsKillsLessAsItsStreakGrows) {
    BeginMission(2, 2);
    Frames(1.5f);
    Character* hero = GetCharacter(1);
    Character* victim = GetCharacter(3);
    GameObject* body = hero->GetUnit()->GetEntity();
    body->SetMaxHealth(1000);
    CharacterStats* s = hero->GetStats();
    // Not a hero: no health.
    body->SetHealth(100, false);
    s->RecordKill(victim, nullptr, 1.0f);
    EXPECT_FLOAT_EQ(body->GetHealth(), 100);

    troopers[1]->classFlags |= GameObjectClass::kClassFlagHero;
    ASSERT_TRUE(hero->IsHero());
    std::vector<float> healed;
    // A hero counts in its own cell: the streak before kill i (from 0) is i.
    for (int k = 0; k < 31; ++k) {
        body->SetHealth(100, false);
        s->RecordKill(victim, nullptr, 10.0f * (k + 1));
        healed.push_back(body->GetHealth() - 100);
    }
    EXPECT_FLOAT_EQ(healed[0], 150);
    EXPECT_FLOAT_EQ(healed[14], 150);
    EXPECT_FLOAT_EQ(healed[15], 100);
    EXPECT_FLOAT_EQ(healed[29], 100);
    EXPECT_FLOAT_EQ(healed[30], 50);
    // Capped at the maximum.
    body->SetHealth(990, false);
    s->RecordKill(victim, nullptr, 400.0f);
    EXPECT_FLOAT_EQ(body->GetHealth(), 1000);
    troopers[1]->classFlags &= ~GameObjectClass::kClassFlagHero;
}

// A hero's name is its team's named hero class; anyone else's buffer stays.
TEST_F(StatsTest, AHeroIsNamedByItsTeamsHeroClass) {
    BeginMission(1, 1);
    Frames(0.7f);
    Character* c = GetCharacter(1);
    ASSERT_NE(c->GetUnit(), nullptr);
    char16_t name[8] = u"keep";
    EXPECT_FALSE(c->GetHeroName(name, 8));
    EXPECT_EQ(std::u16string(name), u"keep");
    auto* hero = new EntitySoldierClass(soldierRoot.get(), HashName("rules_hero_1"));
    ownedClasses.emplace_back(hero);
    hero->displayName = u"Commander Tessaly";
    ASSERT_TRUE(Team::GetByIndex(1)->AddHeroClass(hero));
    troopers[1]->classFlags |= GameObjectClass::kClassFlagHero;   // its unit is a hero's now
    ASSERT_TRUE(c->IsHero());
    EXPECT_TRUE(c->GetHeroName(name, 8));
    EXPECT_EQ(std::u16string(name), u"Command") << "cut to the buffer";
    troopers[1]->classFlags &= ~GameObjectClass::kClassFlagHero;
}

using TimerTest = MissionRulesTest;

TEST_F(TimerTest, ElapseRatesNamesAndTheMissionClock) {
    ASSERT_NE(CreateTimer("zero"), nullptr);
    ASSERT_EQ(Run("n = 0 OnTimerElapse(function() n = n + 1 end, 'zero')"), "");
    struct Case {
        const char* name;
        float value, rate;
        bool elapses;
    } cases[] = {{"zero", 0.0f, 1.0f, true}, {"frozen", 1.0f, 0.0f, false}, {"backward", 1.0f, -1.0f, false},
                 {"short", 0.5f, 1.0f, true}};
    for (const Case& c : cases) {
        Timer* t = CreateTimer(c.name);
        ASSERT_NE(t, nullptr);
        t->SetValue(c.value);
        t->SetRate(c.rate);
        t->Start();
        for (int i = 0; i < 30 && t->IsRunning(); ++i) t->Run(0.05f);   // as the scheduler runs it
        EXPECT_EQ(!t->IsRunning(), c.elapses) << c.name;
        t->Stop();
    }
    EXPECT_EQ(Global("n"), "1");
    EXPECT_EQ(CreateTimer("zero"), FindTimer("zero"));
    for (int i = 0; i < 80; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%d", i);
        CreateTimer(name);
    }
    EXPECT_EQ(GetTimerCount(), 63u);
    EXPECT_EQ(CreateTimer("one_more"), nullptr);

    SetMissionClock(FindTimer("zero"), 1, 1);
    EXPECT_EQ(GetMissionClockKindForTeam(1), 1);
    EXPECT_EQ(GetMissionClockKindForTeam(2), -1);
    EXPECT_EQ(GetMissionClockKindForTeam(0), 0);
    ResetMissionClock();
}

}  // namespace

namespace {

class CharacterStateTest : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        NetResetTransport(false);
    }
};

TEST_F(CharacterStateTest, HitIndicatorsTravelInOneOrEightBitsEach) {
    BeginMission(1, 1);
    Character* c = GetCharacter(1);
    struct Case {
        float seconds;   // hostile indicator; the others are spent
        uint32_t bits;   // the first field: 1 + the 7-bit code
        int length;
    } cases[] = {{0.0f, 0u, 1}, {0.25f, 1u | (63u << 1), 8}, {0.5f, 0xFFu, 8}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.seconds);
        Character::ResetAll();   // a fresh record
        c = Character::Get(1);
        if (k.seconds > 0.0f) {
            c->team = 1;
            c->NoteDamageDealt(1, 1.0f);   // the friendly indicator: 0.5 s
            c->NoteDamageDealt(2, 1.0f);   // hostile
        }
        BitStream s;
        s.BeginWrite();
        c->WriteState(s);
        s.EndWrite();
        s.BeginRead();
        EXPECT_EQ(s.ReadBits(1), k.seconds > 0.0f ? 1u : 0u);
        s.FreePackets();
        // Round trip of an indicator at `seconds`.
        Character* d = Character::Get(2);
        BitStream w;
        w.BeginWrite();
        w.WriteBool(k.seconds > 0.0f);
        if (k.seconds > 0.0f) w.WriteQuantizedFloat(k.seconds, 0.0f, 0.5f, 7);
        w.WriteBool(false);
        w.WriteBool(false);
        w.EndWrite();
        w.BeginRead();
        EXPECT_EQ(w.ReadBits(k.length), k.bits);
        w.BeginRead();
        d->ReadState(w);
        EXPECT_NEAR(d->GetHitIndicatorSeconds(-1), k.seconds, 0.002f);
        EXPECT_EQ(d->GetHitIndicatorSeconds(0), 0.0f);
        w.FreePackets();
    }
}

}  // namespace

namespace {

using MendTest = MissionRulesTest;

// A class change in place keeps the health share and, per weapon channel,
// the mean ammunition share of the weapons the character may use.
TEST_F(MendTest, AClassChangeInPlaceKeepsTheHealthAndAmmunitionShares) {
    WeaponCannonClass rifle(HashName("rules_rifle")), pistol(HashName("rules_pistol")), knife(HashName("rules_knife"));
    auto arm = [](EntitySoldierClass* c, int slot, WeaponClass* w, int channel, uint32_t ammo) {
        c->WeaponClasses[slot] = w;
        c->WeaponChannel[slot] = static_cast<int8_t>(channel);
        c->WeaponAmmo[slot] = ammo;
        c->WeaponCount = static_cast<int8_t>(slot + 1);
    };
    arm(troopers[1], 0, &rifle, 0, 10);
    arm(troopers[1], 1, &pistol, 1, 4);
    auto* sniper = new EntitySoldierClass(soldierRoot.get(), HashName("rules_sniper_1"));
    ownedClasses.emplace_back(sniper);
    sniper->SetProperty(GameObjectClass::kPropMaxHealth, "200");
    arm(sniper, 0, &rifle, 0, 20);
    arm(sniper, 1, &pistol, 1, 8);
    arm(sniper, 2, &knife, 1, EntitySoldierClass::kAmmoUnlimited);
    ASSERT_TRUE(Team::GetByIndex(1)->AddClass(sniper, 0, Team::kUnlimited));
    BeginMission(1, 0);
    Frames(1.5f);
    Character* c = GetCharacter(1);
    ASSERT_NE(c->GetUnit(), nullptr);
    auto* before = static_cast<EntitySoldier*>(c->GetUnit()->GetEntity());
    AmmoCounter* oldRifle = before->GetWeapon(0)->GetAmmoCounter();
    AmmoCounter* oldPistol = before->GetWeapon(1)->GetAmmoCounter();
    ASSERT_NE(oldRifle, nullptr);
    EXPECT_FLOAT_EQ(oldRifle->GetClip(), 1.0f);   // a new counter: full clip, one clip fewer in stock
    EXPECT_FLOAT_EQ(oldRifle->GetStock(), 9.0f);
    oldRifle->SetStock(4.0f);    // (4 + 1) / 10
    oldPistol->SetStock(0.0f);   // (0 + 1) / 4
    before->SetHealth(50, false);

    c->ChangeClassInPlace(1);
    ASSERT_NE(c->GetUnit(), nullptr);
    auto* after = static_cast<EntitySoldier*>(c->GetUnit()->GetEntity());
    EXPECT_FLOAT_EQ(after->GetHealth(), 100.0f);
    struct Expect {
        int slot;
        float clip;
        float stock;
    } const kept[] = {{0, 1.0f, 9.0f},    // 0.5 of 20 clips
                      {1, 1.0f, 1.0f}};   // 0.25 of 8 clips
    for (const Expect& k : kept) {
        SCOPED_TRACE(k.slot);
        const AmmoCounter* a = after->GetWeapon(k.slot)->GetAmmoCounter();
        EXPECT_FLOAT_EQ(a->GetClip(), k.clip);
        EXPECT_FLOAT_EQ(a->GetStock(), k.stock);
    }
    EXPECT_TRUE(after->GetWeapon(2)->GetAmmoCounter()->IsUnlimited());

    // A weapon whose class needs an award the character lacks does not count:
    // channel 0 has no sample left and comes back full.
    after->GetWeapon(0)->GetAmmoCounter()->SetStock(0.0f);
    WeaponClass* awardClass = after->GetWeapon(0)->GetBaseClass();
    ASSERT_NE(awardClass, nullptr);
    awardClass->aiCondition[1] = 3;   // the award the class needs
    c->ChangeClassInPlace(0);
    awardClass->aiCondition[1] = -1;
    auto* back = static_cast<EntitySoldier*>(c->GetUnit()->GetEntity());
    EXPECT_FLOAT_EQ(back->GetWeapon(0)->GetAmmoCounter()->GetStock(), 9.0f);
    EXPECT_FLOAT_EQ(back->GetWeapon(0)->GetAmmoCounter()->GetClip(), 1.0f);
    for (int i = 0; i < 3; ++i) troopers[1]->WeaponClasses[i] = sniper->WeaponClasses[i] = nullptr;
    troopers[1]->WeaponCount = sniper->WeaponCount = 0;
}

TEST_F(MendTest, UnitsInPlayMatchTheLivingNonHeroUnits) {
    BeginMission(2, 0);
    Frames(1.5f);
    ASSERT_EQ(AliveOf(1), 2);
    Team* one = Team::GetByIndex(1);
    EXPECT_EQ(one->GetUnitsInPlay(), 2);
    // A class change in place: the old unit leaves play before the new one enters it.
    Character* c = GetCharacter(1);
    c->ChangeClassInPlace(0);
    ASSERT_NE(c->GetUnit(), nullptr);
    EXPECT_EQ(one->GetUnitsInPlay(), 2);
    // A bot handed to a player and back releases its unit once.
    Character* other = GetCharacter(2);
    other->AssignToPlayer(1, u"Joiner", 5);
    EXPECT_EQ(other->GetUnit(), nullptr);
    EXPECT_EQ(one->GetUnitsInPlay(), 1);
    other->ReturnToBot();
    EXPECT_EQ(one->GetUnitsInPlay(), 1);
    // Teams outside 0..7 are refused; a full team cannot be joined.
    EXPECT_FALSE(c->ChangeTeam(8));
    EXPECT_FALSE(c->ChangeTeam(-1));
    EXPECT_EQ(c->GetTeamIndex(), 1);
    EXPECT_FALSE(c->JoinTeam(0));   // team 0 holds no members
}

}  // namespace
