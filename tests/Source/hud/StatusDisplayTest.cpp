// The status display of view 0 following the view's character: the damage
// indicators by direction and their fade, the out-of-bounds warning from the
// level boundary's countdown, the talker list, and the pause menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/StatusDisplay.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetServices.h"
#include "Source/net/VoiceRoutingServices.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

// Runs the status display of view 0 against a live mission and checks what it shows after each
// timed step. The fixture creates the display before the mission begins, then ties view 0 to
// character 1 by giving both the same slot number. The tests drive time by hand: Run(dt) advances
// the display, Frame(dt) the mission, and SetVoiceClock the voice state. Display, slot mapping and
// voice routing outlive a single test object, so teardown puts them back.
class Status : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        ResetVoiceRouting();
        CreateStatusDisplay();
        status = StatusDisplayThread::Get();
        ASSERT_NE(status, nullptr);
        status->LoadResources();
        status->InitView(0);
        BeginMission(3, 2);
        // Two seconds of mission time pass before the setup relies on character 1 having a unit,
        // which the last assertion checks.
        Frames(2.0f);
        // View 0 follows bot 1 of team 1 as a player of slot 1 (the local player never spawns here).
        NetSetLocalSlot(0, 1);
        // Has to equal the slot given to view 0 on the line above, since that match makes this
        // character the one the view follows.
        GetCharacter(1)->playerIndex = 1;
        ASSERT_NE(GetCharacter(1)->GetUnit(), nullptr);
    }
    void TearDown() override {
        // Clears slots that a test handed out as well, such as 2 to 5 in the talker test.
        // Character 0 is skipped because nothing here changes it.
        for (int32_t i = 1; i < Character::GetCount(); ++i) GetCharacter(i)->playerIndex = -1;
        NetSetLocalSlot(0, 0);
        DestroyStatusDisplay();
        ResetVoiceRouting();
        VoiceChatStop();
        MissionRulesTest::TearDown();
    }
    // Index of the single visible indicator, -1 when none is, and 99 when two or more are.
    // Comparing with one index therefore also proves that no other indicator is lit.
    int Lit() const {
        int lit = -1;
        for (int i = 0; i < StatusDisplayThread::kIndicators; ++i)
            if (status->Indicator(i).IsVisible()) lit = lit == -1 ? i : 99;
        return lit;
    }
    StatusDisplayThread* status = nullptr;
};

TEST_F(Status, DamageLightsTheIndicatorOfItsEdgeAndItFadesOverASecond) {
    status->Run(0.05f);
    ASSERT_TRUE(status->IsActive());
    struct Case {
        Vector3 direction;
        int indicator;   // -1: none
    } cases[] = {
        {{0, 0, 1}, 3},  {{0.2f, -1, 1}, 1}, {{1, 0, 0.2f}, 0},  {{-1, 0, 0.2f}, 2},
        {{0, 0, -1}, -1},   // straight behind lights none
        {{NAN, 0, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indicator);
        // 30 steps of 0.05 make 1.5 seconds, longer than the one-second fade, so each case starts
        // dark.
        for (int i = 0; i < 30; ++i) status->Run(0.05f);   // every earlier one faded
        ASSERT_EQ(Lit(), -1);
        StatusDisplay::FlashDamageIndicator(0, c.direction);
        EXPECT_EQ(Lit(), c.indicator);
    }
    // The last case of the table lights nothing, so the display is already dark and needs no fade
    // steps first.
    StatusDisplay::FlashDamageIndicator(1, Vector3(0, 0, 1));
    EXPECT_EQ(Lit(), -1) << "only local player 0 has the display";
    StatusDisplay::FlashDamageIndicator(0, Vector3(0, 0, 1));
    // Ten steps of 0.05 use up half of the second: the fade is 0.5 and the alpha is 0.5 * 255 =
    // 127.5, cut to 127.
    for (int i = 0; i < 10; ++i) status->Run(0.05f);
    EXPECT_NEAR(status->IndicatorFade(3), 0.5f, 1e-4f);
    EXPECT_EQ(status->Indicator(3).GetColor() >> 24, 127u);
    StatusDisplay::FlashDamageIndicator(0, Vector3(0, 0, 1));   // a second hit restarts the fade
    status->Run(0.0f);
    EXPECT_EQ(status->IndicatorFade(3), 1.0f) << "a run of dt 0 changes nothing";
    // 19 steps reach 0.95 seconds, so the indicator is still lit. Two more pass the full second
    // with a step to spare, so float rounding in the sum can't decide the result.
    for (int i = 0; i < 19; ++i) status->Run(0.05f);
    EXPECT_EQ(Lit(), 3);
    for (int i = 0; i < 2; ++i) status->Run(0.05f);
    EXPECT_EQ(Lit(), -1);
}

TEST_F(Status, LeavingTheBattlefieldWarnsOnceAndPulsesUntilTheCharacterIsBack) {
    Character* c = GetCharacter(1);
    const Vector3 at = c->GetUnit()->GetMatrix().Row(3);
    status->Run(0.05f);
    EXPECT_FALSE(status->Warning().IsVisible());
    LevelBoundary::Clear();
    // The box starts 100 units from the character in x and z, so it is outside without being
    // moved.
    LevelBoundary::SetBox(at + Vector3(100, -100, 100), at + Vector3(200, 100, 200));   // the character is outside
    // Starting at the opposite extremes makes both pulse checks fail if the warning never shows.
    uint32_t lowest = 255, highest = 0;
    for (int i = 0; i < 20; ++i) {
        // The mission steps first so that the display reads this step's countdown.
        Frame(0.05f);
        status->Run(0.05f);
        if (!status->Warning().IsVisible()) continue;
        const uint32_t alpha = status->WarningText().GetColor() >> 24;
        lowest = alpha < lowest ? alpha : lowest;
        highest = alpha > highest ? alpha : highest;
    }
    ASSERT_GE(c->GetOutOfBoundsTimer(), 0.0f);
    EXPECT_TRUE(status->Warning().IsVisible());
    EXPECT_EQ(status->GetWarningCount(), 1) << "played once while outside";
    EXPECT_LT(lowest, 60u) << "the text pulses";
    EXPECT_GT(highest, 200u);
    LevelBoundary::Clear();
    // Reaches 500 units to every side of the same point, which puts the character inside again.
    LevelBoundary::SetBox(at - Vector3(500, 500, 500), at + Vector3(500, 500, 500));
    for (int i = 0; i < 4; ++i) {
        Frame(0.05f);
        status->Run(0.05f);
    }
    EXPECT_FALSE(status->Warning().IsVisible());
    LevelBoundary::Clear();
    LevelBoundary::SetBox(at + Vector3(100, -100, 100), at + Vector3(200, 100, 200));
    for (int i = 0; i < 4; ++i) {
        Frame(0.05f);
        status->Run(0.05f);
    }
    EXPECT_EQ(status->GetWarningCount(), 2) << "each return outside warns again";
}

TEST_F(Status, TalkersAreListedUpToFourAndFadeOutAfterTheyStop) {
    // Players in slots 0, 2 and 3 of the view's team and 4 and 5 of the other.
    for (int i : {2, 3, 4, 5}) GetCharacter(i)->playerIndex = i;
    // Slot 1 plays what the others capture, and each of them may be heard by it.
    VoiceChatStart(true, 20.0f);
    VoiceRouting* routing = GetVoiceRoutingTable();
    ASSERT_NE(routing, nullptr);
    routing->SetRemoteSlotDevices(1, true, false);
    for (int slot : {0, 2, 3, 4, 5}) {
        routing->SetRemoteSlotDevices(slot, false, true);
        // Hearing a talker takes both halves of the pair: the talker may send to slot 1, and slot
        // 1 may receive from it.
        routing->SetSendAllowed(slot, 1, true);
        routing->SetReceiveAllowed(1, slot, true);
    }
    for (int slot : {0, 2, 3, 4, 5}) SetVoiceSlotTalking(slot, true);
    status->Run(0.05f);
    // Five slots talk but there are four entries, filled in ascending slot order, so slot 5 is
    // left out.
    const int listed[] = {0, 2, 3, 4};
    for (int i = 0; i < StatusDisplayThread::kTalkers; ++i) {
        EXPECT_EQ(status->TalkerSlot(i), listed[i]) << "the fifth is not listed";
        EXPECT_TRUE(status->TalkerText(i).IsVisible());
    }
    EXPECT_EQ(std::u16string(status->TalkerText(1).GetText()), std::u16string(GetCharacter(2)->GetName()));
    // The mask drops the alpha byte, which carries the fade, and compares the colour alone.
    EXPECT_EQ(status->TalkerText(0).GetColor() & 0x00FFFFFFu, StatusDisplayThread::kOwnTeamColour & 0x00FFFFFFu)
        << "slot 0 is on the view's team";
    EXPECT_EQ(status->TalkerText(3).GetColor() & 0x00FFFFFFu, StatusDisplayThread::kOtherTeamColour & 0x00FFFFFFu);
    SetVoiceSlotTalking(2, false);
    SetVoiceClock(0.5f);
    status->Run(0.05f);
    EXPECT_EQ(status->TalkerSlot(1), 3) << "the walk refills the entries in slot order";
    EXPECT_EQ(status->TalkerSlot(3), 5) << "a freed entry takes the fifth";
    SetVoiceClock(0.9f);
    status->Run(0.05f);
    for (int slot : {0, 3, 4, 5}) SetVoiceSlotTalking(slot, false);
    SetVoiceClock(1.4f);   // half a second after they stopped
    status->Run(0.05f);
    EXPECT_TRUE(status->TalkerText(0).IsVisible());
    // Stopped at 0.9 and read at 1.4, the text has lost a quarter of its alpha: 0.75 * 255 =
    // 191.25, cut to 191. At 2.0, 1.1 seconds after the stop, the entries are empty.
    EXPECT_EQ(status->TalkerText(0).GetColor() >> 24, static_cast<uint32_t>((1.0f - 0.25f) * 255.0f));
    SetVoiceClock(2.0f);
    status->Run(0.05f);
    for (int i = 0; i < StatusDisplayThread::kTalkers; ++i) {
        EXPECT_EQ(status->TalkerSlot(i), -1);
        EXPECT_FALSE(status->TalkerText(i).IsVisible());
    }
}

TEST_F(Status, ThePauseMenuHidesEverythingUntilTheNextRunAfterItCloses) {
    status->Run(0.05f);
    StatusDisplay::FlashDamageIndicator(0, Vector3(0, 0, 1));
    // The flag is the enabled state, so false is what hides the display and true turns it back on.
    StatusDisplay::SetPaused(0, false);
    EXPECT_FALSE(status->IsEnabled());
    EXPECT_FALSE(status->IsActive());
    EXPECT_EQ(Lit(), -1);
    // Active and enabled are separate states: this run makes the display active again while it
    // stays disabled.
    status->Run(0.05f);
    EXPECT_TRUE(status->IsActive()) << "it follows the character again";
    StatusDisplay::FlashDamageIndicator(0, Vector3(0, 0, 1));
    status->Run(0.5f);
    EXPECT_EQ(status->IndicatorFade(3), 1.0f) << "disabled: nothing fades";
    StatusDisplay::SetPaused(1, true);   // another view's menu
    EXPECT_FALSE(status->IsEnabled());
    StatusDisplay::SetPaused(0, true);
    // The same half second that changed nothing while disabled now takes the fade from 1 to 0.5.
    status->Run(0.5f);
    EXPECT_NEAR(status->IndicatorFade(3), 0.5f, 1e-4f);
}

}  // namespace
