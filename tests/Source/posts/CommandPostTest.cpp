// Command posts with real soldiers in a collision world: counting, capture
// and neutralisation with their events and messages, the slot table, spawn
// frames, and the class and instance properties (level paths through the
// level reader).
#include <gtest/gtest.h>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/VoiceOverManager.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "Source/collision/CollisionClass.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/MissionRules.h"
#include "Source/posts/PostClasses.h"
#include "Source/objects/ControllableClass.h"
#include "Source/vehicles/PassengerSlot.h"
#include "support/CollisionTestWorld.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/hud/CaptureDisplay.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/posts/EntityHologram.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/RedPath.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/StringPool.h"
#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"
#include "support/PathLevel.h"
#include "tests/Source/soldier/SoldierWorld.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetStaticWorld.h"
#include "base/ThreadSchedule.h"
#include "base/ThreadBucket.h"
#include "base/ThreadScheduler.h"
#include "tests/support/CapturedLog.h"

namespace {

using soldier_test::kDt;

// Drives command posts directly, one Run(kDt) at a time, with real soldiers standing in their
// regions. Lua counters record the events, and most timings below follow from the capture time of
// 10 seconds set in SetUp.
class CommandPostTest : public soldier_test::SoldierWorld {
protected:
    // Post tables and callbacks must be ready before the Lua chunk, which calls each On...
    // function by name to hook its counter. An empty result from Run means that the chunk went
    // through without an error.
    void SetUp() override {
        SoldierWorld::SetUp();
        CreateTeams();
        StringPool::Reset();
        ResetNetCharacterServices();
        InitCommandPostTables();
        RegisterScriptCallbacks();
        postRoot = std::make_unique<CommandBuildingClass>(HashName("test_commandpost"));
        postRoot->SetProperty(CommandPostClass::kPropCaptureTime, "10");
        ASSERT_EQ(Run("events = {} "
                      "for _, e in ipairs({'BeginCapture', 'AbortCapture', 'FinishCapture', 'BeginNeutralize', "
                      "'AbortNeutralize', 'FinishNeutralize', 'CommandPostRespawn', 'CommandPostKill'}) do "
                      "  events[e] = 0 _G['On' .. e](function() events[e] = events[e] + 1 end) end "
                      "function count(e) return events[e] end"),
                  "");
    }
    // Soldiers and hosts are destroyed while posts, teams and the class still exist. The posts
    // need their own deletion, since they stay in the table when their host is gone.
    void TearDown() override {
        units.clear();
        hosts.clear();
        DeleteCommandPosts();
        DestroyTeams();
        postRoot.reset();
        StringPool::Free();
        SoldierWorld::TearDown();
    }

    // A built post of the test class at `at` with the capture radius key.
    CommandPost* MakePost(int32_t team, const Vector3& at = Vector3(0, 0, 0), const char* radius = "5") {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        // Numbered by the hosts alive, so the first is cp1. The count starts again after
        // hosts.clear().
        const std::string name = "cp" + std::to_string(hosts.size() + 1);   // events name a post by its name
        desc.objectId = HashName(name.c_str());
        InternName(desc.objectId, name.c_str());
        auto* host = static_cast<CommandBuilding*>(postRoot->CreateObject(desc));
        hosts.emplace_back(host);
        // Team and radius are instance keys and have to be in place before Initialize. A null
        // radius leaves the key unset.
        host->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        if (radius != nullptr) host->SetInstanceProperty(CommandPost::kInstRadius, radius);
        host->Initialize();
        return host->GetPost();
    }
    // A soldier of `team` at `at` with a character (a bot unless `player` is 0 or more).
    EntitySoldier* Unit(int32_t team, const Vector3& at = Vector3(1, 0, 0), int32_t player = -1) {
        // Spawn stores the soldier in the list that units refers to, so the returned pointer is
        // borrowed. Both teams are set, because a soldier whose perceived team differs from his
        // real one is not counted by a post.
        EntitySoldier* s = Spawn(at, player);
        s->SetTeam(team);
        s->SetDisguiseTeam(team);
        Character* c = Character::TakeFreeRecord();
        c->Setup(team, u"unit", player);
        s->SetCharacter(c);
        return s;
    }
    // Reads the counter through the Lua global n, because Run returns only error text.
    int Count(const char* event) {
        EXPECT_EQ(Run((std::string("n = count('") + event + "')").c_str()), "");
        return std::stoi(Global("n"));
    }
    // Frames of the post until `done` or `limit` seconds; the seconds it took.
    template <class F>
    float RunUntil(CommandPost* post, float limit, F done) {
        // The condition is tested before each frame, so the result is a whole number of frames and
        // 0 if it already holds. A result at or above the limit means that it was not met in time.
        float t = 0.0f;
        while (t < limit && !done()) {
            post->Run(kDt);
            t += kDt;
        }
        return t;
    }
    void Frames(CommandPost* post, float seconds) {
        // The small slack absorbs the rounding of repeated additions, which could otherwise add a
        // frame: one second must give exactly 30 frames, a number the abort test counts.
        for (float t = 0; t < seconds - 1e-4f; t += kDt) post->Run(kDt);
    }

    std::unique_ptr<CommandBuildingClass> postRoot;
    std::vector<std::unique_ptr<CommandBuilding>> hosts;
    // Another name for the base fixture's soldiers, not a second list. units.clear() therefore
    // destroys the soldiers themselves.
    std::vector<std::unique_ptr<EntitySoldier>>& units = soldiers;
};

TEST_F(CommandPostTest, UnitsCaptureANeutralPostWithTheHalvingWeight) {
    // Each further unit adds half of what the one before it added. Two units weigh 1 + 0.5 = 1.5
    // and need 10 / 1.5 = 6.67 s; six weigh 1.96875 and need about 5.08 s. The total stays below
    // 2, so a capture takes more than 5 s however many stand there.
    const struct {
        int units;
        float low, high;
    } cases[] = {{1, 10.0f - 1e-3f, 10.0f + 1.5f * kDt}, {2, 10.0f / 1.5f - 1e-3f, 10.0f / 1.5f + 1.5f * kDt}, {6, 5.0f, 5.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        CommandPost* post = MakePost(0);
        for (int i = 0; i < c.units; ++i) Unit(1, Vector3(1.0f + 0.3f * i, 0, 0));
        GameObject* host = post->GetHost();
        // The limit of 12 s lies above the slowest case of 10 s, so a post that fails to change
        // hands ends the loop and fails the upper bound.
        const float took = RunUntil(post, 12.0f, [&] { return host->GetTeam() != 0; });
        EXPECT_GE(took, c.low);
        EXPECT_LE(took, c.high);
        EXPECT_EQ(host->GetTeam(), 1);
        EXPECT_EQ(host->GetDisguiseTeam(), 1);
        EXPECT_FLOAT_EQ(post->GetCaptureProgress(), 1.0f);
        EXPECT_EQ(GetLastGameMessage().kind, 4);
        EXPECT_EQ(GetLastGameMessage().otherTeam, 1);
        // A second more on an owned post, with the units still present, shows that the finish
        // event is sent once and not on each frame.
        Frames(post, 1.0f);   // owned now: nothing more happens
        EXPECT_STREQ(post->GetName(), ("cp" + std::to_string(hosts.size())).c_str());
        EXPECT_EQ(Count("FinishCapture"), 1);
        EXPECT_EQ(Count("BeginCapture"), 1);
        // Counters and soldiers carry over between rounds. Both are cleared so that the next case
        // starts from zero events and counts its own units alone.
        ASSERT_EQ(Run("for k in pairs(events) do events[k] = 0 end"), "");
        units.clear();
    }
}

// The view's capture bar over the local player's post: a neutral post being
// captured shows the neutral colour over the capturing team's at the share
// still to go and asks for tip 8; once the post is the player's own there is
// no bar and tip 9 is asked. A host's message holds its 6-bit progress to 0..63.
TEST_F(CommandPostTest, TheCaptureDisplayShowsThePlayersPostWhileHeStandsInItsRegion) {
    CreateCaptureDisplay();
    CaptureDisplay* bar = CaptureDisplay::Get();
    ASSERT_NE(bar, nullptr);
    bar->LoadResources();
    bar->InitView(0);
    CommandPost* post = MakePost(0);
    EntitySoldier* soldier = Unit(1, Vector3(1, 0, 0), GetLocalPlayerSlot(0));
    // Unit() sets the character on the soldier; the link from the character back to his unit is
    // made here.
    soldier->GetCharacter()->SetUnit(soldier);
    // A quarter of the 10 s capture: progress 0.25, so the bar has 0.75 left to fill.
    Frames(post, 2.5f);
    // Tip requests gather as bits in the record. Clearing them first means that a bit found
    // afterwards was set by this one run of the display.
    NotePlayerHudRecord().tipsRequested = 0;
    bar->Run(kDt);
    ASSERT_TRUE(bar->IsActive());
    ASSERT_TRUE(bar->IsBarShown());
    EXPECT_NEAR(post->GetCaptureProgress(), 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(bar->GetFill(), 1.0f - post->GetCaptureProgress());
    const Team* team = Team::GetByIndex(1);
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(bar->GetUpperColour(), team->GetTeamColor(0)) << "neutral above";
    EXPECT_EQ(bar->GetLowerColour(), team->GetTeamColor(1)) << "the capturing team below";
    float l, t, r, b;
    bar->GetLowerPart().GetRect(&l, &t, &r, &b);
    // The full bar is 64 high, so at progress 0.25 the lower part measures about 16.
    EXPECT_NEAR(b - t, 64.0f * post->GetCaptureProgress(), 1.0f) << "the captured share";
    EXPECT_NE(NotePlayerHudRecord().tipsRequested & (1u << 8), 0u);
    RunUntil(post, 12.0f, [&] { return post->GetHost()->GetTeam() == 1; });
    // One more frame after the change of owner lets the post bring its own state up to date before
    // the display looks at it.
    post->Run(kDt);
    NotePlayerHudRecord().tipsRequested = 0;
    bar->Run(kDt);
    EXPECT_FALSE(bar->IsBarShown()) << "an own post";
    EXPECT_NE(NotePlayerHudRecord().tipsRequested & (1u << 9), 0u);
    // The host's capture messages: 3-bit teams, progress 0..63 as sent.
    for (const auto& m : {std::pair<int, float>{99, 1.0f}, {-5, 0.0f}, {21, 21.0f / 63.0f}}) {
        // The team argument 2 + 8 = 10 keeps its low three bits, 10 & 7 = 2, which is why the
        // lower colour is that of team 2.
        bar->ShowCaptureMessage(m.first, 2 + 8, 0, true);
        EXPECT_FLOAT_EQ(bar->GetFill(), m.second) << m.first;
        EXPECT_EQ(bar->GetLowerColour(), team->GetTeamColor(2));
    }
    CaptureDisplay::SetPaused(0, false);
    EXPECT_FALSE(bar->IsActive());
    EXPECT_FALSE(bar->IsBarShown());
    DestroyCaptureDisplay();
}

TEST_F(CommandPostTest, TwoTeamsOnANeutralPostFreezeIt) {
    GameSoundScope sound;
    sound.Define({{"tst_contested", true}});
    // Set on the class before the post is made, as the other class sounds in these tests are.
    postRoot->SetProperty(CommandPostClass::kPropContestedSound, "tst_contested");
    CommandPost* post = MakePost(0);
    Unit(1);
    Frames(post, 2.0f);
    // Kept from before the second team arrives, to show that a contested post holds its timer
    // rather than setting it back to 0.
    const float timer = post->GetCaptureTimer();
    EXPECT_NEAR(timer, 2.0f, 0.05f);
    Unit(2, Vector3(-1, 0, 0));
    Frames(post, 3.0f);
    // -1 stands for more than one team, as opposed to 0 for none.
    EXPECT_EQ(post->GetPresentTeam(), -1);
    // One abort for three seconds of contest: the event marks the change, not the state.
    EXPECT_EQ(Count("AbortCapture"), 1);
    EXPECT_FLOAT_EQ(post->GetCaptureTimer(), timer);
    EXPECT_EQ(post->GetHost()->GetTeam(), 0);
    ASSERT_NE(post->GetChargeSound().GetVoice(), nullptr);
    EXPECT_EQ(post->GetChargeSound().GetVoice()->GetDefinition()->nameHash, HashName("tst_contested"));
}

// The charge voice itself follows the progress: 1 - range at the start of a
// capture, rising to 1 at its end.
TEST_F(CommandPostTest, TheChargeVoicesPitchFollowsTheCapture) {
    GameSoundScope sound;
    sound.Define({{"tst_charge", true}});
    postRoot->SetProperty(CommandPostClass::kPropCaptureSound, "tst_charge");
    postRoot->SetProperty(CommandPostClass::kPropPitchRange, "0.2");
    CommandPost* post = MakePost(0);
    Unit(1);
    for (const float at : {2.5f, 7.5f}) {
        // Runs only the time still missing, so the second round goes on from 2.5 s to 7.5 s with
        // the same capture.
        Frames(post, at - post->GetCaptureTimer());
        const Snd::Voice* v = post->GetChargeSound().GetVoice();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetDefinition()->nameHash, HashName("tst_charge"));
        // The range of 0.2 gives a start of 0.8. At 2.5 s the pitch is 0.8 + 0.2 * 0.25 = 0.85,
        // and at 7.5 s it is 0.95.
        EXPECT_NEAR(v->pitch_, 0.8f + 0.2f * post->GetCaptureTimer() / 10.0f, 1e-4f);
        EXPECT_FLOAT_EQ(v->pitch_, post->GetChargePitch());
    }
}

TEST_F(CommandPostTest, EnemiesOfTwoTeamsStartAContestedNeutralisation) {
    CommandPost* post = MakePost(1);
    Unit(2);
    Unit(3, Vector3(-1, 0, 0));
    Unit(1, Vector3(0, 0, 1));   // the owners present do not slow it
    // A single frame is enough for the begin event and its message, which are checked before more
    // frames can replace the last message.
    post->Run(kDt);
    EXPECT_EQ(Count("BeginNeutralize"), 1);
    EXPECT_EQ(GetLastGameMessage().kind, 6);
    EXPECT_EQ(GetLastGameMessage().otherTeam, 1);
    // w(2) = 1.5 per second.
    const float took = RunUntil(post, 8.0f, [&] { return post->GetHost()->GetTeam() == 0; });
    // The two enemies are of different teams yet are weighed together: the 6 s neutralise time at
    // 1.5 a second takes 4 s.
    EXPECT_NEAR(took, 6.0f / 1.5f, 2 * kDt);
    EXPECT_EQ(Count("FinishNeutralize"), 1);
    EXPECT_EQ(GetLastGameMessage().kind, 5);
}

TEST_F(CommandPostTest, APartlyWornPostKeepsItsTimerUntilItsOwnersWearItDown) {
    CommandPost* post = MakePost(1);
    EntitySoldier* enemy = Unit(2);
    Frames(post, 2.0f);
    // About 2 s of wear, the value that has to survive the enemy's death.
    const float worn = post->GetNeutralizeTimer();
    ASSERT_GT(worn, 1.9f);
    enemy->SetHealth(0.0f, false);   // dead units do not count
    Frames(post, 1.0f);
    // With nobody counting, the timer neither runs on nor falls back.
    EXPECT_FLOAT_EQ(post->GetNeutralizeTimer(), worn);
    EXPECT_EQ(Count("AbortNeutralize"), 30);   // on every frame
    Unit(1);
    const float took = RunUntil(post, 5.0f, [&] { return post->GetNeutralizeTimer() == 0.0f; });
    // A single owner wears the timer down at one second a second, so undoing the damage takes as
    // long as it took to do.
    EXPECT_NEAR(took, worn, 2 * kDt);
    EXPECT_EQ(GetLastGameMessage().kind, 7);
    EXPECT_EQ(post->GetHost()->GetTeam(), 1);
}

TEST_F(CommandPostTest, DisguisedBarredAndNonCapturingUnitsDoNotCount) {
    CommandPost* post = MakePost(0);
    EntitySoldier* disguised = Unit(1);
    // His perceived team no longer matches his own, which keeps him out of the count for the rest
    // of the test.
    disguised->SetDisguiseTeam(2);
    EntitySoldier* barred = Unit(2, Vector3(-1, 0, 0));
    ASSERT_EQ(Run("AICanCaptureCP('CP1', 2, false)"), "");   // the mission call, the name in any case
    post->Run(kDt);
    EXPECT_EQ(post->GetPresentTeam(), 0);
    // The flag belongs to the class shared by the soldiers here, so it takes capturing away from
    // all of them at once, including the player spawned next.
    trooper->ControllableClass::flagA = false;   // the class may not capture
    EntitySoldier* player = Unit(1, Vector3(0, 0, 1), 0);
    post->Run(kDt);
    EXPECT_EQ(post->GetPresentTeam(), 0);
    // Players are kept as bits, bit n for player n; player 0 therefore reads as 1.
    EXPECT_EQ(post->GetPresentPlayers(), 1u);   // still seen in the region
    EXPECT_EQ(post->GetCapturingPlayers(), 0u);
    trooper->ControllableClass::flagA = true;
    post->Run(kDt);
    // The disguised soldier and the barred bot are still left out, so the player alone makes team
    // 1 the present team.
    EXPECT_EQ(post->GetPresentTeam(), 1);
    EXPECT_EQ(post->GetCapturingPlayers(), 1u);
    (void)barred;
    (void)player;
}

TEST_F(CommandPostTest, MissionCallsBarAndAllowABotTeamAndReadTheBleedValues) {
    CommandPost* post = MakePost(0);
    // Sets the side of each team, because the bleed values are kept by side and the script asks by
    // team.
    Team::GetByIndex(1)->SetSideId(1);
    Team::GetByIndex(2)->SetSideId(2);
    // Changes the value for side 2 alone, so that the answers for sides 0 and 1 show the defaults.
    post->SetHostProperties(CommandPostClass::kBleedKeys[2], "4");
    // The second half asks in three ways that have no answer: an unknown post, a team out of range
    // and no team at all. Each must give nil rather than an error.
    ASSERT_EQ(Run("b0, b1, b2 = GetCommandPostBleedValue('cp1', 0), GetCommandPostBleedValue('cp1', 1), "
                  "GetCommandPostBleedValue('cp1', 2) "
                  "u1, u2, u3 = GetCommandPostBleedValue('nosuch', 1), GetCommandPostBleedValue('cp1', 8), "
                  "GetCommandPostBleedValue('cp1')"),
              "");
    EXPECT_EQ(Global("b0"), "0");   // side 0 by default
    EXPECT_EQ(Global("b1"), "10");
    EXPECT_EQ(Global("b2"), "4");
    for (const char* u : {"u1", "u2", "u3"}) EXPECT_EQ(Global(u), "nil") << u;

    Unit(2);
    // Unknown posts and teams change nothing; Lua truth: 0 allows.
    ASSERT_EQ(Run("AICanCaptureCP('nosuch', 2, false) AICanCaptureCP('cp1', 9, false) AICanCaptureCP('cp1', 2, false)"), "");
    post->Run(kDt);
    EXPECT_EQ(post->GetPresentTeam(), 0);
    EXPECT_TRUE(post->CanAICapture(1));
    // In Lua 0 counts as true, so this call allows the team again; nil counts as false and bars it
    // below.
    ASSERT_EQ(Run("AICanCaptureCP('cp1', 2, 0)"), "");
    post->Run(kDt);
    EXPECT_EQ(post->GetPresentTeam(), 2);
    ASSERT_EQ(Run("AICanCaptureCP('cp1', 2, nil)"), "");
    post->Run(kDt);
    EXPECT_EQ(post->GetPresentTeam(), 0);
}

TEST_F(CommandPostTest, TheVoiceOverSwitchOfTheMissionCallGatesThePostsCue) {
    GameSoundScope sound;
    sound.Define({{"tst_vo_post"}});
    CreateVoiceOverManager();
    EnableVoiceOverManager();
    Team::GetByIndex(1)->SetSideId(1);   // the voice-over speaks for team 1
    CommandPost* post = MakePost(1);
    post->SetHostProperties(0xBA31CB0Au, "tst_vo_post");   // side 1 hears of a side 1 post, the per-frame cue
    // The order matters: a cue started in an early round would still be playing in later ones, so
    // the one case that plays comes last. 1.7 switches the cue on because its fraction is dropped
    // and it means team 1; rounding would make it 2, which is refused.
    for (const auto& c : {std::pair<const char*, bool>{"ScriptCB_EnableCommandPostVO(0)", false},
                          {"ScriptCB_EnableCommandPostVO(2)", false},
                          {"ScriptCB_EnableCommandPostVO('x')", false},
                          {"ScriptCB_EnableCommandPostVO(1.7)", true}}) {
        SCOPED_TRACE(c.first);
        ASSERT_EQ(Run(c.first), "");
        post->Run(kDt);
        EXPECT_EQ(sound.Playing("tst_vo_post") > 0, c.second);   // nothing before the one case that plays
    }
    // The switch is global, so it is turned off again for the tests that follow.
    SetCommandPostVoiceOver(false);
    DestroyVoiceOverManager();
}

// A voice-over line is placed at the post only when it is a streamed sound
// with its 3D bit; a positional plain sound plays without the post's place.
TEST_F(CommandPostTest, OnlyAPlacedStreamIsAVoiceOverLineAtThePost) {
    GameSoundScope sound;
    // The three differ in two of their flags: positional but not streamed, both together, and
    // streamed but not positional. The middle one alone meets both conditions.
    sound.Define({{"tst_vo_sound", false, true}, {"tst_vo_placed", false, true, true}, {"tst_vo_flat", false, false, true}});
    for (const auto& c : {std::pair<const char*, bool>{"tst_vo_sound", false}, {"tst_vo_placed", true}, {"tst_vo_flat", false}}) {
        SoundRef r;
        r.SetFromName(c.first);
        EXPECT_EQ(r.IsPlacedStream(), c.second) << c.first;
    }
    CreateVoiceOverManager();
    EnableVoiceOverManager();
    Team::GetByIndex(1)->SetSideId(1);
    ASSERT_EQ(Run("ScriptCB_EnableCommandPostVO(1)"), "");
    // Away from the origin, so that a voice with a default position cannot be mistaken for one
    // placed at the post.
    CommandPost* post = MakePost(1, Vector3(20, 0, 30));
    post->SetHostProperties(0xBA31CB0Au, "tst_vo_sound");   // side 1 hears of a side 1 post, the per-frame cue
    post->Run(kDt);
    const Snd::Voice* voice = nullptr;
    // Handles start at 1, which is why the loop runs up to and including the voice count. Idle
    // voices and voices of other sounds are passed over.
    for (uint16_t h = 1; h <= Snd::kVoiceCount && voice == nullptr; ++h) {
        const Snd::Voice* v = Snd::VoiceFromHandle(h);
        if (v->IsActive() && v->GetDefinition() != nullptr && v->GetDefinition()->nameHash == HashName("tst_vo_sound")) voice = v;
    }
    ASSERT_NE(voice, nullptr);
    // A voice without a position and one placed elsewhere both pass; the check fails only for the
    // exact place of the post.
    EXPECT_FALSE(voice->source_position_ != nullptr && *voice->source_position_ == Vector3(20, 0, 30))
        << "not placed at the post";
    SetCommandPostVoiceOver(false);
    DestroyVoiceOverManager();
}

TEST_F(CommandPostTest, AHumanStillSpawnProtectedInANetworkGameIsSeenButDoesNotCount) {
    // The limit lies between 1.5 and 2.5 seconds after the spawn and applies in a network game
    // alone: the last case has just spawned and counts all the same.
    const struct {
        bool network;
        float spawnedAgo;
        bool counts;
    } cases[] = {{true, 0.0f, false}, {true, 1.5f, false}, {true, 2.5f, true}, {false, 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.network << " " << c.spawnedAgo);
        SetNetGamePending(c.network);
        SetNetGameActive(c.network);
        CommandPost* post = MakePost(0);
        EntitySoldier* player = Unit(1, Vector3(1, 0, 0), 0);
        // Written as a time in the past instead of waiting, so each case needs one frame.
        player->GetCharacter()->spawnTime = GetNetTime() - c.spawnedAgo;
        post->Run(kDt);
        EXPECT_EQ(post->GetPresentTeam(), c.counts ? 1 : 0);
        EXPECT_EQ(post->GetCapturingPlayers(), c.counts ? 1u : 0u);
        // A player's bit is in one of the two masks and not in both: here the present mask holds
        // those seen in the region who do not take part in the capture.
        EXPECT_EQ(post->GetPresentPlayers(), c.counts ? 0u : 1u);
        units.clear();
    }
    SetNetGamePending(false);
    SetNetGameActive(false);
}

// A vehicle with a box body, its driver's seat given by the test.
class Buggy : public GameObject {
public:
    // Model, matrix and bounds are set before the vehicle is registered, so it enters the world
    // with its body already in the right place.
    Buggy(GameObjectClass* cls, const Vector3& at)
        : GameObject(cls, EntityDesc(), COLLISION_CLASS_VEHICLE, nullptr), model_(collision_test::BoxModel({1, 1, 1})) {
        SetModel(model_.get());
        SetMatrix(At(at));
        UpdateBounds();
        CollisionObject::SetCenter(at + Vector3(0, 1, 0));
        SetBoundRadius(1.5f);
        SetGridRadius(1.5f);
        RegisterAsVehicle();
    }
    // model_ is freed after this body but before the base class's destructor, so the base must let
    // go of the model here or it would be left with a dangling pointer.
    ~Buggy() override {
        if (IsRegistered()) Unregister();
        SetModel(nullptr);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }

private:
    std::unique_ptr<CollisionModel> model_;
};

TEST_F(CommandPostTest, AVehicleCountsOnceWithEveryHumanAboardCapturingAndOnlyItsDriverScores) {
    // The two codes get different points, so the driver's total tells which of them was awarded.
    SetPointGain(21, 5);
    SetPointGain(22, 3);
    // Vehicle class and seat class are declared before the vehicle and its seats and so are
    // destroyed after them.
    GameObjectClass buggyClass(HashName("tst_buggy"));
    buggyClass.SetProperty(GameObjectClass::kPropMaxHealth, "500");
    ControllableClass seatClass;
    seatClass.controlKind = Controllable::kControlSeat;
    CommandPost* post = MakePost(0);
    Buggy buggy(&buggyClass, Vector3(2, 0, 0));
    PassengerSlot driverSeat(&buggy, &seatClass), gunnerSeat(&buggy, &seatClass);
    // Makes the driver's seat the vehicle's own controllable, the seat that decides who drives.
    buggy.SetControllable(&driverSeat);
    EntitySoldier* driver = Unit(1, Vector3(3, 0, 0), 0);
    EntitySoldier* gunner = Unit(1, Vector3(3, 0, 1), 1);
    Character* driverCharacter = driver->GetCharacter();
    Character* gunnerCharacter = gunner->GetCharacter();
    driverCharacter->SetUnit(driver);
    gunnerCharacter->SetUnit(gunner);
    // Boarding order decides the seats: the driver goes first and takes the driver's seat, the
    // gunner gets the one left over.
    ASSERT_TRUE(driver->BoardVehicle(&buggy));
    ASSERT_TRUE(gunner->BoardVehicle(&buggy));
    ASSERT_EQ(driverSeat.GetCharacter(), driverCharacter);
    ASSERT_EQ(gunnerSeat.GetCharacter(), gunnerCharacter);
    EXPECT_EQ(buggy.GetTeam(), 1);
    post->Run(kDt);
    EXPECT_EQ(post->GetPresentTeam(), 1);
    // Bits 0 and 1 for players 0 and 1, so 1 + 2 = 3.
    EXPECT_EQ(post->GetCapturingPlayers(), 3u);   // both slots
    // One unit: the full capture time (two would take 10 / 1.5 s).
    const float took = RunUntil(post, 12.0f, [&] { return post->GetHost()->GetTeam() != 0; }) + kDt;
    EXPECT_GE(took, 10.0f - 1e-3f);
    EXPECT_LE(took, 10.0f + 1.5f * kDt);
    // Code 22: the mission clock stands still here, so no one was present longest (code 21).
    EXPECT_EQ(driverCharacter->GetStats()->GetPoints(true), 3);
    EXPECT_EQ(gunnerCharacter->GetStats()->GetPoints(true), 0);
}

TEST_F(CommandPostTest, APostWithoutACaptureTimeCompletesInItsFirstCountingFrame) {
    // Zero and a negative time must both mean at once. The -1 would otherwise give a timer that
    // has no sensible end.
    postRoot->SetProperty(CommandPostClass::kPropCaptureTime, "0");
    postRoot->SetProperty(CommandPostClass::kPropNeutralizeTime, "-1");
    CommandPost* post = MakePost(0);
    Unit(1);
    post->Run(kDt);
    EXPECT_EQ(post->GetHost()->GetTeam(), 1);
    EXPECT_FLOAT_EQ(post->GetCaptureProgress(), 1.0f);
    // The former captor leaves first, so that team 2 stands there unopposed and the neutralisation
    // can start in the next frame.
    units.clear();
    Unit(2);
    post->Run(kDt);
    EXPECT_EQ(post->GetHost()->GetTeam(), 0);
    // Progress is the timer's share of the neutralise time, which must not become infinite or NaN
    // when that time is not positive.
    EXPECT_TRUE(std::isfinite(post->GetNeutralizeProgress()));
}

TEST_F(CommandPostTest, TheTableReusesADeadHostsPostNearbyAndRefusesASeventeenth) {
    CommandPost* first = MakePost(1, Vector3(10, 0, 0));
    // A mark on the post: finding 7 again below proves that the same post was reused and kept its
    // settings.
    first->SetHostProperties(CommandPost::kInstNumber, "7");
    hosts.clear();   // the host is gone; its post stays
    EXPECT_EQ(first->GetHost(), nullptr);
    // 0.9 from the place of the dead host is near enough, so the new host takes over the existing
    // post.
    EXPECT_EQ(MakePost(1, Vector3(10.9f, 0, 0)), first);
    EXPECT_EQ(first->GetNumber(), 7);
    hosts.clear();
    CommandPost* other = MakePost(1, Vector3(11.9f, 0, 0));   // 1.0 from where the last host stood
    // The distance is measured from the last host at 10.9 and the limit is exclusive: 11.9 - 10.9
    // = 1.0 already gets a new post, in the next slot.
    EXPECT_NE(other, first);
    EXPECT_EQ(other->GetSlot(), 1);
    // Slots 0 and 1 are taken, so this fills 2 to 15. The hosts stand 20 apart, too far for any
    // reuse.
    for (int i = 2; i < CommandPost::kMaxPosts; ++i) MakePost(1, Vector3(20.0f * i, 0, 0));
    CapturedLog log;
    EntityDesc desc;
    std::unique_ptr<CommandBuilding> extra(static_cast<CommandBuilding*>(postRoot->CreateObject(desc)));
    ASSERT_NE(extra, nullptr);   // the host lives without a post
    EXPECT_EQ(extra->GetPost(), nullptr);
    // A building without a post has to pass through its initialisation as well, not just its
    // creation.
    extra->Initialize();
    EXPECT_TRUE(log.Contains("all 16 slots are taken"));
    // Valid slots run from 0 to 15, so one value just past the end and one below zero are tried.
    SetNextCommandPostSlot(16);
    SetNextCommandPostSlot(-2);
    EXPECT_TRUE(log.Contains("slot 16 refused"));
    EXPECT_EQ(GetLiveCommandPostCount(), CommandPost::kMaxPosts);   // a deleted host leaves its post running
}

// A "path" chunk with one path of the given nodes, read through the level reader.
void ReadPath(const char* name, const std::vector<Vector3>& nodes) {
    std::vector<uint8_t> bytes = PathLevelBytes(name, nodes);
    // An ASSERT inside a helper leaves only the helper; a test that calls it goes on and has to
    // notice a missing path by itself.
    ASSERT_TRUE(ReadMemoryLevel(bytes));
}

TEST_F(CommandPostTest, SpawnFramesStandUprightOnTheGroundOfTheirPathOrClassPoints) {
    // Flat ground at height 2, while the path nodes lie at 5, 6 and 3. A frame at height 2
    // therefore took its height from the ground and not from the node.
    ASSERT_TRUE(LoadFlatTerrain(2.0f));
    EntityTerrain terrain;
    ReadPath("cp_spawn", {Vector3(10, 5, 0), Vector3(12, 6, 0), Vector3(14, 3, 0)});
    CommandPost* post = MakePost(1);
    post->SetHostProperties(CommandPost::kInstSpawnPath, "cp_spawn");
    ASSERT_NE(post->GetSpawnPath(), nullptr);
    EXPECT_TRUE(post->IsSpawnPointFor(1));
    EXPECT_FALSE(post->IsSpawnPointFor(2));
    bool seen[3] = {};
    // Each call picks one of the three nodes, so thirty calls are made to see all of them. The
    // nodes are told apart by x: 10, 12 and 14.
    for (int i = 0; i < 30; ++i) {
        Matrix4 m;
        post->GetSpawnMatrix(&m, false);
        // The second row is the up axis, and a y of 1 means that the frame is not tilted.
        EXPECT_NEAR(m.m[1][1], 1.0f, 1e-5f);
        EXPECT_NEAR(m.m[3][1], 2.0f, 0.02f);
        for (int n = 0; n < 3; ++n) seen[n] |= std::fabs(m.m[3][0] - (10.0f + 2.0f * n)) < 1e-3f;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    // An empty text clears the path; the class's points take over.
    post->SetHostProperties(CommandPost::kInstSpawnPath, "");
    EXPECT_EQ(post->GetSpawnPath(), nullptr);
    // This class has no spawn points of its own, so without the path the post offers nowhere to
    // spawn even to its owner.
    EXPECT_FALSE(post->IsSpawnPointFor(1));
    // Level paths are global and would still be found by name in later tests.
    DeleteLevelPaths();
    ClearPathList();
}

TEST_F(CommandPostTest, ClassSpawnPointsAreAddedInOrderAndAlliesNeedAnAllyPath) {
    postRoot->SetProperty(CommandPostClass::kPropSpawnPoint, "1 0 0 0");   // no list yet: ignored
    EXPECT_EQ(postRoot->GetSpawnPointCount(), 0);
    postRoot->SetProperty(CommandPostClass::kPropSpawnPointCount, "3");
    // A point is x, y, z and a heading in degrees; the third line leaves the heading out and is
    // accepted too.
    for (const char* p : {"2 0 0 0", "0 0 3 90", "-4 0 0", "5 5 5 5"}) postRoot->SetProperty(CommandPostClass::kPropSpawnPoint, p);
    ASSERT_EQ(postRoot->GetSpawnPointCount(), 3);   // the fourth has no room
    EXPECT_FLOAT_EQ(postRoot->GetSpawnPosition(0).x, 2.0f);
    EXPECT_FLOAT_EQ(postRoot->GetSpawnPosition(1).z, 3.0f);
    // A turn of 90 degrees about y has the quaternion y part sin(45 degrees), about 0.707;
    // 0.7853982 is those 45 degrees in radians.
    EXPECT_NEAR(postRoot->GetSpawnRotation(1).y, std::sin(0.7853982f), 1e-3f);
    EXPECT_FLOAT_EQ(postRoot->GetSpawnPosition(2).x, -4.0f);
    CommandPost* post = MakePost(1, Vector3(0, 0, 0), nullptr);
    EXPECT_TRUE(post->IsSpawnPointFor(1));
    Team::GetByIndex(1)->SetRelation(3, 1);
    EXPECT_FALSE(post->IsSpawnPointFor(3));   // an ally without an ally path
    Matrix4 m;
    post->GetSpawnMatrix(&m, false);
    // The pick among the points is not fixed, so the check goes by distance from the post: the
    // three points lie 2, 3 and 4 away.
    const float d = std::sqrt(m.m[3][0] * m.m[3][0] + m.m[3][2] * m.m[3][2]);
    EXPECT_TRUE(std::fabs(d - 2.0f) < 1e-4f || std::fabs(d - 3.0f) < 1e-4f || std::fabs(d - 4.0f) < 1e-4f);
    EXPECT_NEAR(m.m[1][1], 1.0f, 1e-5f);
    postRoot->SetProperty(CommandPostClass::kPropSpawnPointCount, "100");
    // A request above the limit is cut to it instead of being refused.
    EXPECT_EQ(postRoot->GetSpawnPointRoom(), CommandPostClass::kMaxSpawnPoints);
    postRoot->SetProperty(CommandPostClass::kPropSpawnPointCount, "-1");
    EXPECT_EQ(postRoot->GetSpawnPointCount(), 0);
}

TEST_F(CommandPostTest, ClassPropertiesAreInheritedExceptTheBleedValues) {
    postRoot->SetProperty(CommandPostClass::kPropCaptureTime, "20");
    postRoot->SetProperty(CommandPostClass::kBleedKeys[1], "3");
    postRoot->SetProperty(CommandPostClass::kPropAmbientSound, "oru");   // one word: nothing
    postRoot->SetProperty(CommandPostClass::kPropCaptureMusic, "oru");
    // The bone pattern is used to format a number, so a text with %s must be turned away before it
    // reaches the formatter.
    postRoot->SetProperty(CommandPostClass::kPropSpawnPointBones, "hp_spawn_%s 3");   // not an integer pattern
    postRoot->SetProperty(CommandPostClass::kPropSpawnPointBones, "hp_spawn_%d 3");   // no model: skipped
    EXPECT_EQ(postRoot->GetSpawnPointRoom(), 0);
    EXPECT_EQ(postRoot->bleedValues[1], 3);
    for (const SoundRef& s : postRoot->ambientSounds) EXPECT_FALSE(s.IsSet());
    for (const GameMusic& m : postRoot->captureMusic) EXPECT_FALSE(m.IsOpen());
    std::unique_ptr<CommandBuildingClass> derived(
        static_cast<CommandBuildingClass*>(postRoot->CreateDerivedClass(HashName("test_commandpost_b"))));
    EXPECT_FLOAT_EQ(derived->captureTime, 20.0f);
    // The root's 3 is not passed on: the derived class shows 10 for side 1 again, while the
    // capture time of 20 is inherited.
    EXPECT_EQ(derived->bleedValues[1], 10);
    EXPECT_EQ(derived->bleedValues[0], 0);
    // A wrong value keeps the class value.
    derived->SetProperty(CommandPostClass::kPropCaptureTime, "soon");
    EXPECT_FLOAT_EQ(derived->captureTime, 20.0f);
    // A building key is not the post class's.
    EXPECT_FALSE(derived->CommandPostClass::SetProperty(HashName("explosion"), "x", nullptr, 0));
}

TEST_F(CommandPostTest, ALabelFoundOnlyUnderTheTerrainNameGetsItsDisplayName) {
    // Builds a small level in memory with one English text, stored under the terrain's name and
    // not under the world's.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY");
    w.LocaleRecord("level.tst_valley.north", u"North Post");
    w.End();
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_TRUE(ReadMemoryLevel(bytes));
    // Both names are cleared before the new ones are set, so nothing from an earlier test takes
    // part in the search.
    SetWorldName(nullptr);
    SetTerrainName(nullptr);
    SetWorldName("tst_mission");
    SetTerrainName("tst_valley");
    CommandPost* post = MakePost(1);
    post->SetHostProperties(CommandPost::kInstLabel, "north");
    ASSERT_NE(post->GetDisplayName(), nullptr);
    EXPECT_EQ(std::u16string(post->GetDisplayName()), u"North Post");
    EXPECT_STREQ(post->GetLabel(), "north");
    post->SetHostProperties(CommandPost::kInstLabel, "south");
    // A label without a text must clear the display name; the earlier "North Post" would otherwise
    // stay on a post now called south.
    EXPECT_EQ(post->GetDisplayName(), nullptr);
    SetWorldName(nullptr);
    SetTerrainName(nullptr);
    ClearLocale();
}

TEST_F(CommandPostTest, HologramClassesAreEnteredByNameUpToThirtyTwo) {
    // The table is global and limited to 32 entries, so leftovers from another test would change
    // the count below.
    ClearLightAndHologramTables();
    // Declared before made, so the derived classes are destroyed before the root they came from.
    EntityHologramClass root(HashName("hologram"));
    std::vector<std::unique_ptr<EntityClass>> made;
    CapturedLog log;
    for (int i = 0; i < 33; ++i)
        made.emplace_back(root.CreateDerivedClass(HashName(("tst_holo_" + std::to_string(i)).c_str())));
    EXPECT_EQ(GetHologramClassCount(), 32);
    EXPECT_NE(made[32], nullptr);   // made, not entered
    EXPECT_EQ(FindHologramClass(HashName("tst_holo_32")), nullptr);
    EXPECT_TRUE(log.Contains("not entered"));
    postRoot->SetProperty(CommandPostClass::kPropHologramClass, "tst_holo_3");
    EXPECT_EQ(postRoot->CommandPostClass::hologramClass, made[3].get());
    auto* h = static_cast<EntityHologramClass*>(made[0].get());
    h->SetProperty(EntityHologramClass::kPropColor, "10 20");
    // Two numbers are not a colour and leave opaque black. Three give red, green and blue below an
    // alpha of 0xFF, so 255 0 0 reads as 0xFFFF0000.
    EXPECT_EQ(h->color, 0xFF000000u);
    h->SetProperty(EntityHologramClass::kPropColor, "255 0 0");
    EXPECT_EQ(h->color, 0xFFFF0000u);
    // Written in capitals to show that the mode's name is matched in any case.
    h->SetProperty(EntityHologramClass::kPropMode, "ALIGNED");
    EXPECT_EQ(h->mode, EntityHologramClass::kModeAligned);
    h->SetProperty(EntityHologramClass::kPropMode, "builder");
    EXPECT_EQ(h->mode, EntityHologramClass::kModeBuild);
    // Empties the table while the classes still exist, since it holds plain pointers to them.
    ClearLightAndHologramTables();
    EXPECT_EQ(FindHologramClass(HashName("tst_holo_3")), nullptr);
}

}  // namespace

namespace {

TEST_F(CommandPostTest, APostsHologramFadesJustBeforeTheCaptureAndShowsTheNewOwner) {
    ClearLightAndHologramTables();
    EntityHologramClass root(HashName("hologram"));
    std::unique_ptr<EntityClass> holo(root.CreateDerivedClass(HashName("tst_post_holo")));
    postRoot->SetProperty(CommandPostClass::kPropHologramClass, "tst_post_holo");
    CommandPost* post = MakePost(0);
    EntityHologram* h = post->GetHologram();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->IsShown());
    Unit(1);
    // 2.5 s of the 10 are left, still outside the 2 s lead, so the hologram stands. One second
    // later 1.5 s are left and it has begun to fade.
    Frames(post, 7.5f);
    EXPECT_TRUE(h->IsBuildingUp());
    Frames(post, 1.0f);   // within the class's 2 s lead
    EXPECT_FALSE(h->IsBuildingUp());
    RunUntil(post, 3.0f, [&] { return post->GetHost()->GetTeam() == 1; });
    // The hologram takes the new team in the frame after the change of owner.
    post->Run(kDt);
    EXPECT_TRUE(h->IsBuildingUp());
    EXPECT_EQ(h->GetTeam(), 1);
    ClearLightAndHologramTables();
}

}  // namespace

namespace {

// The bonus manager over real posts and soldiers: "autoturrets" stands a
// turret of the grid-turret class on each node of the owner's posts,
// "sarvel_tanks" heals the living members.
class TeamBonusPostTest : public CommandPostTest {
protected:
    // The manager comes after the base fixture's teams and post tables, and TearDown removes it
    // before they go.
    void SetUp() override {
        CommandPostTest::SetUp();
        CreateBonusManager();
    }
    void TearDown() override {
        DestroyBonusManager();
        CommandPostTest::TearDown();
    }
    // Runs the manager without running the posts, so owners change in these tests only where a
    // test sets the team itself.
    void Frame() { BonusManager::Get()->Run(kDt); }
};

TEST_F(TeamBonusPostTest, AutoturretsStandOnEachSpawnNodeOfTheOwnersPostsAndLeaveWithTheOwner) {
    ReadPath("cp_turrets", {Vector3(10, 0, 0), Vector3(12, 0, 0), Vector3(14, 0, 0)});
    CommandPost* post = MakePost(1);
    post->SetHostProperties(CommandPost::kInstSpawnPath, "cp_turrets");
    CommandPost* bare = MakePost(2, Vector3(40, 0, 0));
    EntityDefenseGridTurretClass gridRoot(HashName("tst_gridturret"));
    // The manager looks the turret class up by this fixed name, so the derived class must carry it
    // and live as long as the turrets.
    std::unique_ptr<EntityClass> turretClass(gridRoot.CreateDerivedClass(BonusManager::kTurretClass));
    ASSERT_NE(turretClass, nullptr);
    CollisionPrimitive base;   // a turret class makes turrets only with a model or a body
    base.SetSphere(0.5f);
    static_cast<EntityDefenseGridTurretClass*>(turretClass.get())
        ->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("base"), Matrix4::Identity(), 0, base));
    // Called once the posts and their paths are complete, since the entries and slot counts
    // checked next are drawn from them.
    StartBonusManager();
    BonusManager* m = BonusManager::Get();
    ASSERT_EQ(m->GetPostEntryCount(), 2);
    EXPECT_EQ(m->GetTurretSlotCount(0), 3);
    EXPECT_EQ(m->GetTurretSlotCount(1), 1);   // no path: one slot at the host
    BonusManager::SetBonus(1, BonusManager::kAutoTurrets, true);
    Frame();
    for (int32_t i = 0; i < 3; ++i) {
        GameObject* turret = m->GetTurret(0, i);
        ASSERT_NE(turret, nullptr) << i;
        EXPECT_EQ(turret->GetTeam(), 1);
        EXPECT_EQ(turret->GetDisguiseTeam(), 1);
        EXPECT_NEAR(turret->GetMatrix().m[3][0], 10.0f + 2.0f * i, 1e-4f);
    }
    EXPECT_EQ(m->GetTurret(1, 0), nullptr);   // team 2's post: team 2 has no bonus
    // Compares the object itself across a frame: making a new turret each time would lose its
    // damage and its target.
    GameObject* first = m->GetTurret(0, 0);
    Frame();
    EXPECT_EQ(m->GetTurret(0, 0), first);     // kept, not made anew
    post->GetHost()->SetTeam(2);             // the post changes hands
    Frame();
    // The new owner has no bonus yet, so the old turrets leave and nothing replaces them until the
    // bonus is set for team 2.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(m->GetTurret(0, i), nullptr) << i;
    BonusManager::SetBonus(2, BonusManager::kAutoTurrets, true);
    Frame();
    ASSERT_NE(m->GetTurret(0, 2), nullptr);
    EXPECT_EQ(m->GetTurret(0, 2)->GetTeam(), 2);
    ASSERT_NE(m->GetTurret(1, 0), nullptr);
    // A slot without a path node stands at the host, at x = 40.
    EXPECT_NEAR(m->GetTurret(1, 0)->GetMatrix().m[3][0], bare->GetHostMatrix().m[3][0], 1e-4f);
    StopBonusManager();   // the level goes: every turret with it
    EXPECT_EQ(m->GetPostEntryCount(), 0);
}

TEST_F(TeamBonusPostTest, TurretsComeOnlyFromAGridTurretClassAndSlotsStayWithinTheirLimit) {
    std::vector<Vector3> nodes;
    // Seventy nodes are more than the slot limit, so the count must stop at the limit instead of
    // following the path.
    for (int i = 0; i < 70; ++i) nodes.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    ReadPath("cp_long", nodes);
    CommandPost* post = MakePost(1);
    post->SetHostProperties(CommandPost::kInstSpawnPath, "cp_long");
    EntityTrapClass trapRoot(HashName("tst_trap"));   // the turret's name on a class of another kind
    std::unique_ptr<EntityClass> wrongKind(trapRoot.CreateDerivedClass(BonusManager::kTurretClass));
    StartBonusManager();
    BonusManager* m = BonusManager::Get();
    EXPECT_EQ(m->GetTurretSlotCount(0), BonusManager::kMaxTurretSlots);
    BonusManager::SetBonus(1, BonusManager::kAutoTurrets, true);
    Frame();
    // The name was found but the class is of the wrong kind; taking it for a turret class on the
    // name alone would read members it does not have.
    EXPECT_EQ(m->GetTurret(0, 0), nullptr);
    StopBonusManager();
}

TEST_F(TeamBonusPostTest, SarvelTanksHealsTheLivingMembersByAHundredthASecondUpToTheMaximum) {
    Team* team = Team::GetByIndex(1);
    // This local array hides the fixture's list of the same name; the soldiers are still owned by
    // that list.
    EntitySoldier* units[3] = {Unit(1, Vector3(1, 0, 0)), Unit(1, Vector3(3, 0, 0)), Unit(1, Vector3(5, 0, 0))};
    for (EntitySoldier* s : units) {
        Character* c = s->GetCharacter();
        c->SetUnit(s);
        // The bonus goes through the team's member list, which Unit() does not fill.
        team->AppendMember(c);
        s->SetMaxHealth(200.0f);
    }
    units[0]->SetHealth(100.0f, false);
    units[1]->SetHealth(199.9f, false);
    units[2]->SetHealth(0.0f, false);   // dead: never healed
    EntitySoldier* enemy = Unit(2, Vector3(7, 0, 0));
    enemy->GetCharacter()->SetUnit(enemy);
    Team::GetByIndex(2)->AppendMember(enemy->GetCharacter());
    enemy->SetMaxHealth(200.0f);
    enemy->SetHealth(100.0f, false);
    StartBonusManager();
    BonusManager::SetBonus(1, BonusManager::kSarvelTanks, true);
    for (int i = 0; i < 30; ++i) Frame();
    // A hundredth of 200 is 2 a second, and 30 frames make one second: 100 becomes 102. The second
    // soldier would pass 201 from 199.9 and is held at 200.
    EXPECT_NEAR(units[0]->GetHealth(), 102.0f, 1e-3f);
    EXPECT_FLOAT_EQ(units[1]->GetHealth(), 200.0f);
    EXPECT_EQ(units[2]->GetHealth(), 0.0f);
    // The enemy is wounded and a member of his own team, but that team has no bonus.
    EXPECT_EQ(enemy->GetHealth(), 100.0f);
    StopBonusManager();
}

}  // namespace

namespace {

// A post's team change travels as a reliable event: its batch is written in
// every update until the client's heard tick passes it, and the client
// applies it once (a later change on the client is not undone by the repeat).
TEST_F(CommandPostTest, ATeamChangeReachesAClientOnceAlthoughItsBatchRepeatsUntilHeard) {
    CommandPost* post = MakePost(1);
    GameObject* host = post->GetHost();
    ASSERT_NE(host, nullptr);
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    SetConnectedPlayersMask(0, 0);
    SetPreviousConnectedMask(0);
    SetPlayerSlotInUse(2, true);
    ResetNetEvents();
    GetNetPlayer(2).ResetForLoad(true);
    // The event is recorded at tick 50, the number the client's heard tick has to pass before the
    // record can go.
    SetNetHostTick(50);
    host->SetTeam(2);
    SendCommandPostStateEvent(post, ~0ull);
    // Plays one update for both ends in a single process: writes as the host, then switches role
    // and reads the same bits as the client. Each call has a later tick, and the role is set anew
    // because the previous call ended as the client.
    auto update = [&](uint32_t tick) {
        SetNetHostTick(tick);
        NetSetAmHost(true);
        BitStream s;
        s.BeginWrite();
        WriteNetEvents(s, 2);
        s.EndWrite();
        NetSetAmHost(false);   // the client reads
        s.BeginRead();
        ReadNetEvents(s);
        s.FreePackets();
    };
    // Host and client share this one object, so its team is put back to the old value to make the
    // event's effect visible.
    host->SetTeam(1);   // as the client saw it before the event
    update(50);
    EXPECT_EQ(host->GetTeam(), 2);
    EXPECT_EQ(host->GetDisguiseTeam(), 2);
    EXPECT_TRUE(host->IsAlive());
    // A third value, different from both earlier ones: were the repeated batch applied again, it
    // would fall back to 2.
    host->SetTeam(3);   // the client's own view moves on
    update(51);
    update(52);
    EXPECT_EQ(host->GetTeam(), 3) << "the repeated batch is not applied again";
    // 51 is past the event's tick 50, so the next update can drop the record and leave the ring
    // empty, with its tail at its head.
    GetNetPlayer(2).hostTickHeard_ = 51;
    update(53);
    EXPECT_EQ(GetNetEventRingTail(), GetNetEventRingHead()) << "heard: the record is retired";
    SetPlayerSlotInUse(2, false);
    NetSetAmHost(false);
    SetNetGameActive(false);
    SetNetGamePending(false);
    ResetNetEvents();
}

// The command building on the wire: an indestructible post sends no health
// (alive, nibble, shield bit and state: 1 + 1 + 1 + 2 bits), a destructible
// one its health first; a client's copy destroyed by the host's state stops
// its post, logs its name, and the rebuilt state runs the post again.
TEST_F(CommandPostTest, AClientCommandBuildingFollowsTheHostsStateAndItsPostStops) {
    // Sends one update from one building to another and returns its length in bits. A 10-bit mark
    // follows the update, and reading it back intact proves that the reader used exactly as many
    // bits as the writer produced.
    const auto deliver = [](CommandBuilding* from, CommandBuilding* to) {
        constexpr uint32_t kMark = 0x2B3u;
        BitStream s;
        s.BeginWrite();
        from->WriteNetUpdate(s, nullptr);
        // Taken before the mark is written, so the mark does not count towards the length.
        const int n = s.GetWrittenBits();
        s.WriteBits(kMark, 10);
        s.EndWrite();
        s.BeginRead();
        // The client role is on for the read alone; the update above is written, and the checks
        // outside are made, without it.
        SetNetGameActive(true);   // read as a network game's client
        SetNetGamePending(true);
        EXPECT_TRUE(IsMultiplayerClient());
        to->ReadNetUpdate(s, nullptr);
        SetNetGameActive(false);
        SetNetGamePending(false);
        EXPECT_EQ(s.ReadBits(10), kMark);
        s.FreePackets();
        return n;
    };
    // The largest float as text stands for a building that cannot be destroyed, and no health is
    // sent for it.
    postRoot->SetProperty(GameObjectClass::kPropMaxHealth, "3.40282347e38");
    MakePost(1);
    MakePost(1, Vector3(50, 0, 0));
    ASSERT_GE(hosts[0]->GetMaxHealth(), FLT_MAX);
    EXPECT_EQ(deliver(hosts[0].get(), hosts[1].get()), 1 + 1 + 1 + 2);

    // The class value is changed between the two pairs: the first two hosts were built as
    // indestructible, and the next two take 200.
    postRoot->SetProperty(GameObjectClass::kPropMaxHealth, "200");
    CommandPost* hostPost = MakePost(1, Vector3(0, 0, 80));
    CommandPost* clientPost = MakePost(1, Vector3(50, 0, 80));
    CommandBuilding* host = hosts[2].get();
    CommandBuilding* client = hosts[3].get();
    ASSERT_NE(hostPost, nullptr);
    ASSERT_NE(clientPost, nullptr);
    ASSERT_TRUE(clientPost->IsRunning());
    CapturedLog log;
    host->SetHealth(0.0f, true);
    ASSERT_EQ(host->GetState(), EntityBuilding::kDestroyed);
    // The destructible building puts 11 bits of health in front of the same 5 bits, 16 in all.
    EXPECT_EQ(deliver(host, client), 11 + 1 + 1 + 1 + 2);
    EXPECT_EQ(client->GetState(), EntityBuilding::kDestroyed);
    EXPECT_FALSE(clientPost->IsRunning());
    // The client's building is the fourth made, hence cp4; the host's own cp3 would be the wrong
    // name in this line.
    EXPECT_TRUE(log.Contains("replica: cp4 destroyed"));
    host->SetHealth(200.0f, true);
    ASSERT_EQ(host->GetState(), EntityBuilding::kBuilt);
    deliver(host, client);
    EXPECT_EQ(client->GetState(), EntityBuilding::kBuilt);
    EXPECT_TRUE(clientPost->IsRunning());
    EXPECT_TRUE(log.Contains("replica: cp4 rebuilt"));
}

// The key of the bucket of the main primary schedule that holds `task` (INT_MIN: none holds it).
int32_t MainBucketKeyOf(const Thread* task) {
    // Walks each bucket of the main primary schedule and its tasks. A task started in another
    // schedule is not found here.
    const ThreadSchedule& schedule = GetThreadSchedule(ThreadScheduleId::MainPrimary);
    for (ThreadBucket* b = schedule.FirstBucket(); b != nullptr; b = schedule.NextBucket(b))
        for (Thread* t = b->FirstTask(); t != nullptr; t = ThreadBucket::NextTask(t))
            if (t == task) return b->GetKey();
    return INT_MIN;
}

// A pure client of a one-world game keeps the level's command buildings, taken
// from the session's static world: a running post's task starts again at the
// post's own priority and group, then the building's animation; a stopped post
// stays stopped. The host leaves both as they are.
TEST_F(CommandPostTest, APureClientRestartsARunningPostAndThenItsBuildingsAnimationFromTheStaticWorld) {
    // The collision body is added to the class before the buildings are made, so that they are
    // built with it.
    CollisionPrimitive base;
    base.SetSphere(2.0f);
    postRoot->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("base"), Matrix4::Identity(), 0, base));
    CommandPost* running = MakePost(1);
    CommandPost* stopped = MakePost(2, Vector3(40, 0, 0));
    ASSERT_NE(running, nullptr);
    ASSERT_NE(stopped, nullptr);
    // The second post is stopped beforehand, to show that the static world revives only what was
    // running.
    stopped->Stop();
    CommandBuilding* building = hosts[0].get();
    struct Case {
        const char* role;
        bool host;
    };
    for (const Case& c : {Case{"host", true}, Case{"pure client", false}}) {
        SCOPED_TRACE(c.role);
        // The post's task off its bucket and the animation stopped, as a load in another schedule pair leaves them.
        running->Start(5, 1);
        building->StopThreads();
        SetNetGameActive(true);
        SetNetGamePending(true);
        SetSingleWorldNet(true);
        NetSetAmHost(c.host);
        // A host has endpoint 0 and a client none, -1; the role check that follows depends on this
        // together with the host flag.
        SetHostEndpointIndex(c.host ? 0 : -1);
        ASSERT_EQ(IsMultiplayerClient(), !c.host);
        CapturedLog log;
        NetRegisterStaticWorld(false);
        ASSERT_GE(GetStaticNetIndex(building), 0);
        // On the host the key stays at -5, so nothing touched the post; on the client it has moved
        // to the post's own priority.
        EXPECT_EQ(MainBucketKeyOf(running), c.host ? -5 : -CommandPost::kPriority);
        EXPECT_EQ(building->IsRunning(), !c.host);
        if (!c.host) EXPECT_EQ(MainBucketKeyOf(building), -EntityBuildingAnimated::kThreadPriority);
        EXPECT_FALSE(stopped->IsRunning());
        EXPECT_EQ(log.Contains("replica: cp1 ("), !c.host);
        // The table and the role are reset inside the loop, so the second case registers the same
        // buildings from an empty table.
        ClearStaticNetTable();
        NetSetAmHost(false);
        SetHostEndpointIndex(-1);
        SetNetGameActive(false);
        SetNetGamePending(false);
    }
}

}  // namespace
