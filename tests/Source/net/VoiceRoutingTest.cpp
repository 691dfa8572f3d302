// Who hears whom in voice chat: the talker's presets written into its slot's
// rows (by team, friends, everyone, nobody), the enables a binding gives, the
// four conditions of CanHear, and slots without routing (50 and above).
#include <gtest/gtest.h>

#include "Source/net/GameVoiceChat.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/net/VoiceTalker.h"
#include "support/OnlineFriendList.h"

namespace {

constexpr int kNoHeadset = 200;   // no capture device of that number is listed

// Each test gets a freshly started voice chat, with slots 0-5 on team 1 and slots 6 and 7 on team
// 2. No local player is bound yet: a test does that itself with SetLocalVoicePlayer, or sets the
// talker's slot directly.
class VoiceRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetVoiceHeadsetDevice(kNoHeadset);   // a machine without a microphone: the talker only hears
        VoiceChatStart(true, 20.0f);
        routing = GetVoiceRoutingTable();
        talker = GetLocalVoiceTalker();
        // A fatal failure in SetUp skips the test body, so no test goes through a null pointer;
        // TearDown still runs.
        ASSERT_NE(routing, nullptr);
        ASSERT_NE(talker, nullptr);
        SetNetGamePending(true);   // the player table's slots in use
        SetSessionPlayerLimit(8);
        for (int slot = 0; slot < 8; ++slot) {
            SetPlayerSlotInUse(slot, true);
            SetNetPlayerTeam(slot, slot == 6 || slot == 7 ? 2 : 1);
        }
    }
    // The player table, session limit and headset choice live outside the fixture and would carry
    // over into later tests. Fixed values are put back, not the ones found. One test has already
    // stopped voice chat by the time this runs, so stopping twice must work.
    void TearDown() override {
        VoiceChatStop();
        SetVoiceHeadsetDevice(255);
        for (int slot = 0; slot < 8; ++slot) {
            SetPlayerSlotInUse(slot, false);
            SetPlayerOnlineId(slot, 0);
            SetNetPlayerTeam(slot, 1);
        }
        SetSessionPlayerLimit(16);
        SetNetGamePending(false);
    }
    // The send row of `slot` towards slots 0-49, as a mask.
    uint64_t SendRow(int slot) const {
        uint64_t row = 0;
        // The one is widened to 64 bits before the shift, since slots run to 49 and shifting an
        // int that far is undefined.
        for (int x = 0; x < VoiceRouting::kSlots; ++x)
            if (routing->IsSendAllowed(slot, x)) row |= uint64_t{1} << x;
        return row;
    }
    VoiceRouting* routing = nullptr;
    VoiceTalker* talker = nullptr;
};

constexpr uint64_t Bits(std::initializer_list<int> slots) {
    uint64_t m = 0;
    for (int s : slots) m |= uint64_t{1} << s;
    return m;
}
// Bits 0-49 without bit 3: the row slot 3 has when it may send to everybody but itself.
constexpr uint64_t kAllBut3 = ((uint64_t{1} << 50) - 1) & ~(uint64_t{1} << 3);

TEST_F(VoiceRoutingTest, EachPresetFillsTheTalkersSendRowFromTheSameAllOnRow) {
    OnlineFriendList friends;
    ASSERT_TRUE(friends.Start({{0x55, "tst_scout"}}));
    // Preset 3 goes by online id: this ties slot 5 to the one friend in the list, hence the single
    // bit in that case's row.
    SetPlayerOnlineId(5, 0x55);
    struct Case {
        int preset;
        uint64_t row;   // what slot 3 may send to afterwards
    } cases[] = {
        {1, kAllBut3 & ~Bits({0, 1, 2, 4, 5, 6, 7}) | Bits({0, 1, 2, 4, 5})},   // own team among 0-7; 8-49 untouched
        {2, kAllBut3 & ~Bits({0, 1, 2, 4, 5})},
        {3, Bits({5})},
        {4, kAllBut3},
        {5, 0},
        {6, kAllBut3},   // no preset: the rows stay
        {0, kAllBut3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        talker->SetPlayerSlot(3);
        // Every case starts from the same row, or it would inherit what the preset before it
        // cleared. Slot 3's own bit starts off, so a preset that set it would show.
        for (int x = 0; x < VoiceRouting::kSlots; ++x) routing->SetSendAllowed(3, x, x != 3);
        talker->SetSendPreset(c.preset);
        ApplyVoicePresets(talker);
        EXPECT_EQ(SendRow(3), c.row);
        EXPECT_FALSE(routing->IsSendAllowed(3, 3)) << "a preset skips the slot itself";
    }
    // Preset 5 keeps the slot's own bit as it was.
    routing->SetSendAllowed(3, 3, true);
    talker->SetSendPreset(5);
    ApplyVoicePresets(talker);
    EXPECT_EQ(SendRow(3), Bits({3}));
}

TEST_F(VoiceRoutingTest, KeepChangesOnlyTheMatchingSlotsAndOnlyDownwards) {
    for (int x : {1, 6}) routing->SetReceiveAllowed(3, x, true);
    // Here the third argument is the value for matching slots, the fourth, false, works on the
    // receive row, and the last is keep. With keep a matching bit becomes old AND value: slot 1
    // stays on, slot 2 stays off. Slot 6 is on the other team, so preset 1 passes it by.
    routing->SetVoicePreset(3, 1, true, false, true);
    EXPECT_TRUE(routing->IsReceiveAllowed(3, 1)) << "matching, kept";
    EXPECT_TRUE(routing->IsReceiveAllowed(3, 6)) << "not matching: untouched";
    EXPECT_FALSE(routing->IsReceiveAllowed(3, 2)) << "keep never sets a bit";
    routing->SetVoicePreset(3, 1, false, false, true);
    EXPECT_FALSE(routing->IsReceiveAllowed(3, 1));
    EXPECT_TRUE(routing->IsReceiveAllowed(3, 6));
}

// CanHear takes the talker first and the listener second; CanBeHeardBy takes them the other way
// round. Hearing 3 at 5 needs 3's send bit for 5, 5's receive bit for 3, 3's capture and 5's
// playback, and the steps below supply or remove these in turn.
TEST_F(VoiceRoutingTest, HearingNeedsBothBitsAndBothDevicesAndABindingMovesTheLocalSlot) {
    routing->SetSendAllowed(3, 5, true);
    routing->SetReceiveAllowed(5, 3, true);
    routing->SetRemoteSlotDevices(3, false, true);
    EXPECT_FALSE(routing->CanHear(3, 5)) << "5's playback is not enabled";
    routing->SetRemoteSlotDevices(5, true, false);
    EXPECT_TRUE(routing->CanHear(3, 5));
    EXPECT_TRUE(routing->CanBeHeardBy(5, 3));
    EXPECT_FALSE(routing->CanHear(5, 3)) << "one way only";
    routing->SetReceiveAllowed(5, 3, false);
    EXPECT_FALSE(routing->CanHear(3, 5)) << "muted by the listener";

    // Binding replaces the remote enables set above with those of the local devices. With no
    // headset that leaves playback alone, so slot 3 loses its sending enable and can't be marked
    // as talking.
    SetLocalVoicePlayer(3);
    EXPECT_TRUE(routing->IsLocalVoiceSlot(3));
    EXPECT_TRUE(routing->IsReceivingEnabled(3)) << "its decoder runs";
    EXPECT_FALSE(routing->IsSendingEnabled(3)) << "no capture: the remote enable is gone";
    routing->SetTalking(3, true);
    EXPECT_FALSE(routing->IsTalking(3)) << "a slot whose capture stopped is not talking";
    EXPECT_EQ(CountBoundVoiceTalkers(), 1);
    EXPECT_EQ(GetLocalVoiceTalkerByIndex(0), talker);
    // Moving the talker frees slot 3 entirely, devices included, so the local slot count stays at
    // 1 instead of growing.
    SetLocalVoicePlayer(4);
    EXPECT_FALSE(routing->IsLocalVoiceSlot(3));
    EXPECT_FALSE(routing->HasVoiceDevice(3));
    EXPECT_TRUE(routing->IsLocalVoiceSlot(4));
    EXPECT_EQ(routing->GetLocalSlotCount(), 1);
    routing->SetRemoteSlotDevices(4, false, false);
    EXPECT_TRUE(routing->IsReceivingEnabled(4)) << "a local slot's enables follow its devices alone";

    ResetVoiceTalkers();
    EXPECT_EQ(talker->GetPlayerSlot(), VoiceTalker::kNoSlot);
    EXPECT_EQ(CountBoundVoiceTalkers(), 0);
    EXPECT_EQ(GetLocalVoiceTalkerByIndex(0), nullptr);
    EXPECT_EQ(talker->GetSendPreset(), 1);
    EXPECT_EQ(talker->GetReceivePreset(), 4);
    EXPECT_EQ(routing->GetLocalSlotCount(), 0);
}

TEST_F(VoiceRoutingTest, SlotsFromFiftyHaveNoRoutingAndChangeNothing) {
    const uint64_t before = SendRow(3);
    // These are the first slot past the table, two more that would still fit a 64-bit mask, 255,
    // and a negative number. The setters that return a result answer false; the others must leave
    // no trace.
    for (int slot : {50, 55, 63, 255, -1}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(routing->SetSendAllowed(3, slot, true));
        EXPECT_FALSE(routing->SetReceiveAllowed(slot, 3, true));
        routing->SetRemoteSlotDevices(slot, true, true);
        routing->SetSlotActive(slot, true, true, true);
        routing->SetTalking(slot, true);
        routing->SetVoicePreset(slot, 4, true, true, false);
        EXPECT_FALSE(routing->CanHear(slot, 3));
        EXPECT_FALSE(routing->CanHear(3, slot));
        EXPECT_FALSE(routing->IsTalking(slot));
        EXPECT_FALSE(routing->HasVoiceDevice(slot));
    }
    EXPECT_EQ(SendRow(3), before);
    EXPECT_EQ(routing->GetLocalSlotCount(), 0);
}

TEST_F(VoiceRoutingTest, ATeamChangeHasTheNextStepApplyThePresetsAgain) {
    SetLocalVoicePlayer(3);
    VoiceChatStep(1.0f / 30.0f);
    EXPECT_TRUE(routing->IsSendAllowed(3, 5)) << "send preset 1 from the start: own team";
    EXPECT_TRUE(routing->IsReceiveAllowed(3, 6)) << "receive preset 4: everyone";
    // A step with no team change comes between, so the presets were already applied and the loss
    // of slot 5 below can only come from its move to team 2.
    VoiceChatStep(1.0f / 30.0f);
    SetNetPlayerTeam(5, 2);
    EXPECT_TRUE(routing->IsSendAllowed(3, 5)) << "only at the step";
    VoiceChatStep(1.0f / 30.0f);
    EXPECT_FALSE(routing->IsSendAllowed(3, 5));
    EXPECT_TRUE(routing->IsSendAllowed(3, 4));

    ConfigureVoiceRouting(4);
    EXPECT_EQ(routing->GetVoiceTransportMode().mode, 4);
    EXPECT_EQ(routing->GetVoiceTransportMode().fanOut, 6) << "the fan-out is kept";
    ConfigureVoiceRouting(9);
    EXPECT_EQ(routing->GetVoiceTransportMode().mode, 4) << "outside 1-4: ignored";
    ResetVoiceSlot(3);
    EXPECT_FALSE(routing->IsSendAllowed(3, 5)) << "nothing saved: the live rows stay";
    EXPECT_TRUE(routing->IsSendAllowed(3, 4));

    // After this the table can no longer be fetched, so the checks ask the free functions and
    // leave the fixture's pointers alone.
    VoiceChatStop();
    EXPECT_EQ(GetVoiceRoutingTable(), nullptr);
    EXPECT_FALSE(IsVoiceChatStarted());
}

// Both departures go through the same call; only the one naming the talker's own slot may unbind
// it.
TEST_F(VoiceRoutingTest, AnotherPlayerLeavingKeepsTheTalkerBoundAndItsOwnSlotLeavingUnbindsIt) {
    SetLocalVoicePlayer(3);
    NetPlayerLeft(5);
    EXPECT_EQ(talker->GetPlayerSlot(), 3);
    EXPECT_TRUE(routing->IsLocalVoiceSlot(3));
    NetPlayerLeft(3);
    EXPECT_EQ(talker->GetPlayerSlot(), VoiceTalker::kNoSlot);
    EXPECT_FALSE(routing->IsLocalVoiceSlot(3));
}

}  // namespace
