// The per-client update's roster, capture and spawn status: roster news reach
// a client until it confirms them; the capture bar's state and progress
// (63 steps, 1 exactly) drive the client's capture display; the host's team
// counts reach the spawn display.
#include <gtest/gtest.h>

#include <string>

#include "Source/hud/CaptureDisplay.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetStatusSections.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/objects/Character.h"
#include "tests/Source/objects/TestControllable.h"

namespace {

constexpr int kClient = 2;

class NetStatusSectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateCharacters(64);
        for (int i = 0; i < 5; ++i) Character::TakeFreeRecord()->playerIndex = i;
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        NetResetTransport(false);
        SetNetGamePending(true);
        SetNetGameActive(true);
        BecomeHost();
        NetSetSlotCount(5);
        for (int slot = 1; slot < 5; ++slot) {
            NetGetPeer(slot)->active = true;
            SetPlayerSlotInUse(slot, true);
        }
        SetNetHostTick(200);
    }
    void TearDown() override {
        BecomeHost();
        for (int slot = 0; slot < 5; ++slot) {
            ClearPlayerRosterDirty(slot);
            SetPlayerSlotInUse(slot, false);
            Character::Get(slot)->SetUnit(nullptr);
        }
        NetResetTransport(false);
        SetDedicated(false);
        NetSetAmHost(false);
        SetNetGameActive(false);
        SetNetGamePending(false);
        NetSetLocalSlot(0, -1);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        CreateCharacters(64);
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
};

// News about a slot go to every remote player until it confirms an update at or after them.
TEST_F(NetStatusSectionsTest, RosterNewsReachAClientUntilItConfirmsThem) {
    for (int other : {1, 3, 4}) NetGetPeer(other)->active = false;   // the client is the one remote player
    SetNetPlayerName(3, "tst_trooper");
    SetNetPlayerTeam(3, 2);
    MarkPlayerRosterDirty(3);
    EXPECT_TRUE(IsPlayerRosterDirty(3));
    BitStream s;
    s.BeginWrite();
    WritePlayerRosterSection(s, kClient);
    s.WriteBits(0x5A, 8);
    s.EndWrite();
    BecomeClient();
    SetNetPlayerName(3, "");
    SetNetPlayerTeam(3, 1);
    s.BeginRead();
    ReadPlayerRosterSection(s);
    EXPECT_EQ(s.ReadBits(8), 0x5Au);
    s.FreePackets();
    EXPECT_STREQ(GetNetPlayerName(3), "tst_trooper");
    EXPECT_EQ(GetNetPlayerTeam(3), 2);

    BecomeHost();
    GetNetPlayer(kClient).hostTickHeard_ = 201;   // confirmed an update after the news
    BitStream later;
    later.BeginWrite();
    WritePlayerRosterSection(later, kClient);
    EXPECT_EQ(later.GetWrittenBits(), 1 + 10 + 1) << "the countdown fields and no entries";
    later.EndWrite();
    later.FreePackets();
    EXPECT_FALSE(IsPlayerRosterDirty(3)) << "delivered news are dropped";
    MarkPlayerRosterDirty(4);
    ClearPlayerRosterDirty(4);
    EXPECT_FALSE(IsPlayerRosterDirty(4)) << "a leaver's news go with it";
}

// Progress is round(p x 63); states 5-7 carry nothing; only local player 0 keeps a bar.
TEST_F(NetStatusSectionsTest, TheCaptureBarsStateAndProgressReadBack) {
    BecomeClient();
    struct Case {
        uint32_t state, team, contesting, steps;
        int readState;
        float progress;
    } cases[] = {{1, 1, 2, 63, kCaptureCapturing, 1.0f},
                 {3, 2, 0, 0, kCaptureCapturingInside, 0.0f},
                 {2, 2, 0, 21, kCaptureNeutralizing, 21.0f / 63.0f},
                 {6, 0, 0, 0, kCaptureNothing, 0.0f}};
    for (const Case& c : cases) {
        BitStream s;
        s.BeginWrite();
        s.WriteBits(c.state, 3);
        if (c.state == 1 || c.state == 3) {
            s.WriteBits(c.team, 3);
            s.WriteBits(c.contesting, 3);
            s.WriteBits(c.steps, 6);
        } else if (c.state == 2 || c.state == 4) {
            s.WriteBits(c.team, 3);
            s.WriteBits(c.steps, 6);
        }
        s.WriteBits(0x33, 8);
        s.EndWrite();
        s.BeginRead();
        ReadCaptureStatus(s, kClient);
        EXPECT_EQ(s.ReadBits(8), 0x33u) << c.state;
        s.FreePackets();
        const CaptureStatus& got = GetCaptureStatus();
        EXPECT_EQ(got.state, c.readState) << c.state;
        EXPECT_EQ(got.progress, c.progress) << c.state;
        if (c.readState == kCaptureCapturing) EXPECT_EQ(got.contestingTeam, 2);
    }
    // Without a character the host writes state 0.
    BecomeHost();
    BitStream none;
    none.BeginWrite();
    WriteCaptureStatus(none, 1);
    EXPECT_EQ(none.GetWrittenBits(), 3);
    none.EndWrite();
    none.FreePackets();
}

// On a client the bar shows what the host's capture status says and nothing
// else: a capture at 21 of 63 steps, a neutralisation at 42, then state 0 hides it.
TEST_F(NetStatusSectionsTest, TheCaptureStatusDrivesTheClientsCaptureDisplay) {
    BecomeClient();
    TestControllable unit;
    Character::Get(kClient)->SetUnit(&unit);
    CreateCaptureDisplay();
    CaptureDisplay* bar = CaptureDisplay::Get();
    ASSERT_NE(bar, nullptr);
    bar->Run(0.1f);
    ASSERT_TRUE(bar->IsActive());
    EXPECT_FALSE(bar->IsBarShown());
    struct Case {
        uint32_t state, steps;
        bool shown;
        float fill;
    } cases[] = {{1, 21, true, 1.0f - 21.0f / 63.0f}, {4, 42, true, 42.0f / 63.0f}, {0, 0, false, 42.0f / 63.0f}};
    for (const Case& c : cases) {
        BitStream s;
        s.BeginWrite();
        s.WriteBits(c.state, 3);
        if (c.state != 0) s.WriteBits(1, 3);
        if (c.state == 1) s.WriteBits(2, 3);
        if (c.state != 0) s.WriteBits(c.steps, 6);
        s.EndWrite();
        s.BeginRead();
        ReadCaptureStatus(s, kClient);
        s.FreePackets();
        bar->Run(0.1f);
        EXPECT_EQ(bar->IsBarShown(), c.shown) << c.state;
        EXPECT_FLOAT_EQ(bar->GetFill(), c.fill) << c.state;
    }
    EXPECT_TRUE(bar->IsActive()) << "the player is taken up again for the next status";
    DestroyCaptureDisplay();
    Character::Get(kClient)->SetUnit(nullptr);
}

// The players of each team with a unit reach the client's spawn display;
// a waiting player's spawn screen state follows, the partner's bit is 0.
TEST_F(NetStatusSectionsTest, TheHostsTeamCountsReachTheSpawnDisplay) {
    TestControllable units[5];
    struct Slot {
        int slot, team;
        bool unit;
    } slots[] = {{1, 1, true}, {2, 1, false}, {3, 2, true}, {4, 2, true}};
    for (const Slot& sl : slots) {
        SetNetPlayerTeam(sl.slot, sl.team);
        Character::Get(sl.slot)->SetUnit(sl.unit ? &units[sl.slot] : nullptr);
    }
    BitStream s;
    s.BeginWrite();
    WriteSpawnStatus(s, kClient);
    s.WriteBits(0x44, 8);
    s.EndWrite();
    SpawnDisplay::SetSpawnCounter(1, 0);
    SpawnDisplay::SetSpawnCounter(2, 0);
    BecomeClient();
    const uint32_t waiting = GetSpawnStatesRead();
    s.BeginRead();
    ReadSpawnStatus(s);
    EXPECT_EQ(s.ReadBits(8), 0x44u);
    s.FreePackets();
    EXPECT_EQ(SpawnDisplay::GetSpawnCounter(1), 1);
    EXPECT_EQ(SpawnDisplay::GetSpawnCounter(2), 2);
    EXPECT_EQ(GetSpawnStatesRead(), waiting + 1) << "the client's own player waits to spawn";
    EXPECT_EQ(Character::Get(kClient)->GetRespawnTimer(), 60.0f);
}

}  // namespace
