// The game-state blocks: a changed block travels until the client confirms
// it, then the section is the terminating id alone; team scores are clamped
// to their fields; the next mission's name arrives whole; unknown ids carry
// nothing; the kick vote goes in every update while it runs; every
// character's team reaches a client from its first update on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/core/MissionListServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameStateBlocks.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"

namespace {

constexpr int kClient = 2;

class NetGameStateBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTeams();
        CreateCharacters(64);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        NetResetTransport(false);
        SetNetGamePending(true);
        SetNetGameActive(true);
        BecomeHost();
        NetSetSlotCount(3);
        NetGetPeer(kClient)->active = true;
        SetPlayerSlotInUse(kClient, true);
        ResetGameStateBlocks();
        SetNetHostTick(50);
        SetNetDestinationPlayer(kClient);
    }
    void TearDown() override {
        BecomeHost();
        ResetGameStateBlocks();
        SetPlayerSlotInUse(kClient, false);
        NetResetTransport(false);
        SetDedicated(false);
        NetSetAmHost(false);
        SetNetGameActive(false);
        SetNetGamePending(false);
        SetNetDestinationPlayer(-1);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        DestroyTeams();
    }
    static void BecomeHost() {
        NetSetAmHost(true);
        SetDedicated(true);
        NetSetLocalSlot(0, -1);
    }
    static void BecomeClient() {
        NetSetAmHost(false);
        SetDedicated(false);
        NetSetLocalSlot(0, kClient);
    }
    // The host's section for the client, its size in bits; read back on the client when asked.
    static int WriteAndMaybeRead(bool read) {
        BitStream s;
        s.BeginWrite();
        WriteGameStateBlocks(s);
        const int bits = s.GetWrittenBits();
        s.WriteBits(0x3C, 8);
        s.EndWrite();
        if (read) {
            BecomeClient();
            s.BeginRead();
            ReadGameStateBlocks(s);
            EXPECT_EQ(s.ReadBits(8), 0x3Cu) << "the reader ends where the writer did";
            BecomeHost();
        }
        s.FreePackets();
        return bits;
    }
};

// Reinforcements and points are clamped to their 10-bit fields instead of wrapping.
TEST_F(NetGameStateBlocksTest, TeamScoresReachTheClientClampedToTheirFields) {
    struct Case {
        int32_t reinforcements, units, points;
        float bleed;
        int32_t readReinforcements, readUnits, readPoints;
    } cases[] = {{150, 4, 12, 1.5f, 150, 4, 12},
                 {5000, 70, 2000, 0.0f, 1023, 63, 895},
                 {-20, 0, -500, 9.0f, 0, 0, -128}};
    uint32_t tick = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reinforcements);
        Team* t = Team::GetByIndex(1);
        t->SetNetState(c.reinforcements, c.units, c.points);
        t->SetBleedRate(c.bleed);
        SetNetHostTick(tick++);
        WriteAndMaybeRead(true);
        int32_t r = 0;
        int32_t u = 0;
        int32_t p = 0;
        t->GetNetState(&r, &u, &p);
        EXPECT_EQ(r, c.readReinforcements);
        EXPECT_EQ(u, c.readUnits);
        EXPECT_EQ(p, c.readPoints);
        EXPECT_NEAR(t->GetBleedRate(), c.bleed > 8.0f ? 8.0f : c.bleed, 0.26f);
        // Host and client share the team table here: the next case's values are set anew.
        t->SetNetState(0, 0, 0);
    }
}

// A changed block repeats until the client confirms an update at or after the
// change; then a quiet section is the 4-bit end alone. A rise of the units in
// the field alone is no change.
TEST_F(NetGameStateBlocksTest, AChangedBlockRepeatsUntilConfirmedThenCostsNothing) {
    Team::GetByIndex(2)->SetNetState(80, 3, 0);
    SetNetHostTick(70);
    const int changed = WriteAndMaybeRead(false);
    EXPECT_GT(changed, 4);
    SetNetHostTick(75);
    EXPECT_EQ(WriteAndMaybeRead(false), changed) << "not confirmed: sent again";
    GetNetPlayer(kClient).hostTickHeard_ = 70;
    EXPECT_EQ(WriteAndMaybeRead(false), 4) << "confirmed: the end id alone";
    Team::GetByIndex(2)->SetNetState(80, 5, 0);
    SetNetHostTick(80);
    EXPECT_EQ(WriteAndMaybeRead(false), 4) << "more units in the field alone";
    Team::GetByIndex(2)->SetNetState(80, 2, 0);
    SetNetHostTick(81);
    EXPECT_GT(WriteAndMaybeRead(false), 4) << "fewer units in the field";
}

// The reader keeps the 63 characters the writer allows: a long next mission arrives whole.
TEST_F(NetGameStateBlocksTest, TheNextMissionsLongNameArrivesWhole) {
    const std::string name = "tst_a_mission_name_longer_than_fifteen_characters";
    BitStream s;
    s.BeginWrite();
    s.WriteBits(13, 4);   // unknown ids carry nothing
    s.WriteBits(8, 4);
    s.WriteBool(true);
    WriteNetString(s, name.c_str(), 64);
    s.WriteBits(0x11111111u, 32);
    s.WriteBits(0x22222222u, 32);
    s.WriteBits(2u, 32);
    s.WriteBits(0, 4);
    s.WriteBits(0x77, 8);
    s.EndWrite();
    BecomeClient();
    s.BeginRead();
    ReadGameStateBlocks(s);
    EXPECT_EQ(s.ReadBits(8), 0x77u);
    s.FreePackets();
    EXPECT_TRUE(HasReceivedNextMission());
    EXPECT_EQ(std::string(GetReceivedNextMissionName()), name);
    ASSERT_EQ(MissionList::GetCount(), 1);
    EXPECT_EQ(std::string(MissionList::GetEntryName(0)), name);
    BecomeHost();
    MissionList::Clear();
}

// The vote travels in every update while it runs, confirmed or not.
TEST_F(NetGameStateBlocksTest, TheKickVoteGoesInEveryUpdateWhileItRuns) {
    ResetKickState();
    WriteAndMaybeRead(false);
    GetNetPlayer(kClient).hostTickHeard_ = 1000;
    EXPECT_EQ(WriteAndMaybeRead(false), 4);
    SetPlayerSlotInUse(1, true);
    SetConnectedPlayersMask(0b110, 0b110);
    // The client's local player 0 asks for the vote in its client update.
    BecomeClient();
    StartKickVote(1, 3, 0);
    BitStream vote;
    vote.BeginWrite();
    WriteKickVote(vote);
    vote.EndWrite();
    BecomeHost();
    vote.BeginRead();
    ReadKickVote(vote, kClient);
    vote.FreePackets();
    ASSERT_EQ(GetHostKickVoteTarget(), 1);
    for (int update = 0; update < 3; ++update) EXPECT_EQ(WriteAndMaybeRead(false), 4 + 4 + 6 + 4 + 32 + 6);
    WriteAndMaybeRead(true);
    EXPECT_EQ(GetKickVoteTarget(), 1);
    EXPECT_EQ(GetKickVoteReason(), 3);
    EXPECT_EQ(GetKickVoteCount(), 1);
    SetPlayerVotedKick(kClient, true);
    ResetKickState();
    EXPECT_EQ(GetKickVoteTarget(), -1) << "a network reset takes the client's vote view down";
    EXPECT_EQ(GetKickVoteCount(), 0);
    EXPECT_FALSE(HasPlayerVotedKick(kClient));
    SetPlayerSlotInUse(1, false);
}

// Characters 0-2 are players (2 the client's own), 3-7 bots that never spawned:
// no soldier update carries their teams. A client, a late joiner too, gets the
// host's teams from its first update on and after each change; its own
// player's team stays its own choice. A count past the character array is
// read whole and dropped.
TEST_F(NetGameStateBlocksTest, EveryCharactersTeamReachesAClientFromItsFirstUpdate) {
    constexpr int kCharacters = 8;
    for (int i = 0; i < kCharacters; ++i) {
        Character* c = Character::TakeFreeRecord();
        c->playerIndex = i < 3 ? i : -1;
        ASSERT_TRUE(c->JoinTeam(1 + i % 2));
    }
    auto teams = [] {
        std::vector<int> out;
        for (int i = 0; i < Character::GetCount(); ++i) out.push_back(GetCharacter(i)->GetTeamIndex());
        return out;
    };
    // The client's own guesses before it reads (host and client share the characters here).
    auto guess = [](const std::vector<int>& t) {
        for (int i = 0; i < static_cast<int>(t.size()); ++i) GetCharacter(i)->JoinTeam(t[i]);
    };
    struct Step {
        const char* what;
        int moveBot, moveTo;   // the host's change first (-1 none)
        bool rejoin;           // the slot left and a late joiner took it
        std::vector<int> clientHeld;
    } steps[] = {
        {"the first update", -1, 0, false, {2, 1, 2, 1, 2, 1, 2, 1}},
        {"a bot moved on the host", 5, 1, false, {1, 2, 1, 2, 1, 2, 1, 2}},
        {"a late joiner, nothing changed", -1, 0, true, {2, 1, 1, 1, 2, 2, 2, 1}},
    };
    uint32_t tick = 60;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.moveBot >= 0) ASSERT_TRUE(GetCharacter(step.moveBot)->JoinTeam(step.moveTo));
        if (step.rejoin) {
            ResetPlayerGameStateBlocks(kClient);
            GetNetPlayer(kClient).hostTickHeard_ = 0;
        }
        SetNetHostTick(tick);
        const std::vector<int> host = teams();
        BitStream s;
        s.BeginWrite();
        WriteGameStateBlocks(s);
        s.WriteBits(0x3C, 8);
        s.EndWrite();
        guess(step.clientHeld);
        BecomeClient();
        s.BeginRead();
        ReadGameStateBlocks(s);
        EXPECT_EQ(s.ReadBits(8), 0x3Cu);
        BecomeHost();
        s.FreePackets();
        std::vector<int> expected = host;
        expected[kClient] = step.clientHeld[kClient];
        EXPECT_EQ(teams(), expected);
        guess(host);
        GetNetPlayer(kClient).hostTickHeard_ = tick;
        SetNetHostTick(tick + 5);
        EXPECT_EQ(WriteAndMaybeRead(false), 4) << "confirmed: the end id alone";
        tick += 10;
    }

    const std::vector<int> before = teams();
    BitStream s;
    s.BeginWrite();
    s.WriteBits(10, 4);
    s.WriteBits(1000, 10);
    for (int i = 0; i < 1000; ++i) s.WriteBits(i < kCharacters ? 3 : 7, 3);
    s.WriteBits(0, 4);
    s.WriteBits(0x5A, 8);
    s.EndWrite();
    BecomeClient();
    s.BeginRead();
    ReadGameStateBlocks(s);
    EXPECT_EQ(s.ReadBits(8), 0x5Au) << "the reader ends where the writer did";
    BecomeHost();
    s.FreePackets();
    std::vector<int> moved(kCharacters, 3);
    moved[kClient] = before[kClient];
    EXPECT_EQ(teams(), moved);
}

}  // namespace
