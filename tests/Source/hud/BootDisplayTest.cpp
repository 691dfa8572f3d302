// The kick-vote display of view 0 over the client's view of a running vote:
// the target and reason, the seconds left and the votes still needed in
// localized formats; white, red from 15 seconds, green once voted; the
// prompt and the vote button only for the target's teammates; nothing once
// the vote is over, and the own mark cleared then. The spawn screen's and
// the lobby's layouts move the lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Graphics/interface/RedInterface.h"
#include "Source/control/ControlRecord.h"
#include "Source/hud/BootDisplay.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/PlayerInput.h"
#include "base/Localize.h"
#include "support/FedUnit.h"
#include "support/LocaleTexts.h"
#include "support/ObjectWorldTest.h"

namespace {

constexpr int kTarget = 3;

class BootDisplayTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        RedInterface::Screen().SetScreenSize(800, 600);
        LoadLocaleTexts({{BootDisplay::kTargetLineKey, u"Kick %s (%s)?"},
                         {BootDisplay::kCountLineKey, u"%d s, %d more"},
                         {BootDisplay::kPromptKey, u"Vote now"},
                         {0x2E3928ADu, u"team killing"}});
        ResetPlayerRequests();
        SetNetVoteThreshold(50);
        SetLocalNetTick(100);
        slot = GetLocalPlayerSlot(0);
        ASSERT_EQ(slot, 0);
        // A slot's character is the record of that index.
        player = MakeCharacter(slot, 1, u"tst_trooper");
        for (int filler = 1; filler < kTarget; ++filler) ASSERT_NE(Character::TakeFreeRecord(), nullptr);
        target = MakeCharacter(kTarget, 1, u"tst_target");
        CreateBootDisplayInstance();
        boot = BootDisplay::GetForViewport(0);
        ASSERT_NE(boot, nullptr);
        boot->LoadResources();
        boot->InitView(0);
    }
    void TearDown() override {
        DestroyBootDisplayInstance();
        for (Character* c : {player, target})
            if (c != nullptr) c->SetUnit(nullptr);
        units.clear();
        if (ControlRecord* in = GetPlayerInput(slot)) in->Clear();
        ResetPlayerRequests();
        SetLocalNetTick(0);
        for (int s : {slot, kTarget}) SetPlayerSlotInUse(s, false);
        ClearLocale();
        RedInterface::Screen().SetScreenSize(0, 0);
        Character::ResetAll();
        ObjectWorldTest::TearDown();
    }
    Character* MakeCharacter(int s, int team, const char16_t* name) {
        Character* c = Character::TakeFreeRecord();
        EXPECT_NE(c, nullptr);
        c->Setup(team, name, s);
        SetPlayerSlotInUse(s, true);
        units.push_back(std::make_unique<FedUnit>(cls.get()));
        c->SetUnit(units.back().get());
        units.back()->SetCharacter(c);
        return c;
    }
    // A vote against slot 3 for team killing with `seconds` left.
    void Vote(float seconds) {
        SetClientKickVote(kTarget, 2, 100u + static_cast<uint32_t>(seconds / GetNetTickLength() + 0.5f), 0);
    }
    std::u16string Line(int i) {
        const char16_t* t = boot->GetLine(i).GetText();
        return t != nullptr ? t : u"";
    }
    bool Shown(int i) { return boot->GetLine(i).IsVisible(); }

    int slot = 0;
    Character* player = nullptr;
    Character* target = nullptr;
    BootDisplay* boot = nullptr;
    std::vector<std::unique_ptr<FedUnit>> units;
};

TEST_F(BootDisplayTest, ATeammatesVoteShowsItsThreeLinesInTheColourOfTheTimeLeft) {
    const char* name = GetNetPlayerName(kTarget);
    ASSERT_NE(name, nullptr);
    const std::u16string targetName(name, name + std::char_traits<char>::length(name));
    struct Case {
        float seconds;
        uint32_t colour;
    } cases[] = {{16.0f, 0xFFFFFFFFu}, {14.95f, 0xFFDF2020u}, {3.5f, 0xFFDF2020u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Vote(c.seconds);
        boot->Run(0.1f);
        ASSERT_TRUE(Shown(0));
        EXPECT_EQ(Line(0), u"Kick " + targetName + u" (team killing)?");
        EXPECT_EQ(Line(1).substr(Line(1).find(u',')), u", 1 more") << "two players on the team: one vote needed";
        EXPECT_TRUE(Shown(2));
        EXPECT_EQ(Line(2), u"Vote now");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(boot->GetLine(i).GetColor(), c.colour) << i;
    }
    EXPECT_EQ(Line(1), u"3 s, 1 more") << "whole seconds, truncated";
    // The vote button casts the player's vote: green, and no prompt.
    GetPlayerInput(slot)->bits |= 1u << BootDisplay::kVoteBit;
    boot->Run(0.1f);
    EXPECT_TRUE(HasPlayerVotedKick(slot));
    GetPlayerInput(slot)->Clear();
    boot->Run(0.1f);
    EXPECT_EQ(boot->GetLine(0).GetColor(), 0xFF20DF20u);
    EXPECT_FALSE(Shown(2));
    // Time up: nothing shown, the own mark cleared.
    Vote(0.0f);
    boot->Run(0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(i)) << i;
    EXPECT_FALSE(HasPlayerVotedKick(slot));
}

TEST_F(BootDisplayTest, TheTargetAndTheOtherTeamSeeNoPromptAndTheDeclineCastsNothing) {
    Vote(20.0f);
    target->team = 2;   // of the other team now
    boot->Run(0.1f);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2)) << "the other team votes not";
    target->team = 1;
    GetPlayerInput(slot)->bits |= 1u << BootDisplay::kDeclineBit;
    boot->Run(0.1f);
    EXPECT_TRUE(HasPlayerVotedKick(slot)) << "declined: marked as voted";
    GetPlayerInput(slot)->Clear();
    boot->Run(0.1f);
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(boot->GetLine(0).GetColor(), 0xFF20DF20u);
    // A reason outside 0..5 leaves its place empty; no vote at all shows nothing.
    SetClientKickVote(kTarget, 9, 100u + 300u, 0);
    SetPlayerVotedKick(slot, false);
    boot->Run(0.1f);
    EXPECT_EQ(Line(0).substr(Line(0).size() - 3), u"()?");
    ResetPlayerRequests();
    boot->Run(0.1f);
    EXPECT_FALSE(Shown(0));
}

TEST_F(BootDisplayTest, PausedOrWithoutTimeNothingShowsAndTheLayoutsMoveTheLines) {
    Vote(20.0f);
    BootDisplay::SetPaused(0, false);
    EXPECT_EQ(GetPausedDisplaysRecord().lastShow[PausedDisplaysRecord::kBoot], false);
    boot->Run(0.1f);
    EXPECT_FALSE(Shown(0)) << "the pause menu is open";
    BootDisplay::SetPaused(0, true);
    boot->Run(0.0f);
    EXPECT_FALSE(Shown(0)) << "a frame without time";
    boot->Run(0.1f);
    EXPECT_TRUE(Shown(0));
    // Lines at (0, 0.29 H), the spawn screen's right of its panel, the lobby's at (20, 140).
    EXPECT_FLOAT_EQ(boot->GetLine(1).GetMatrix().m[3][1], 0.29f * 600.0f + 15.0f);
    BootDisplay::SetHidden(0, true);
    EXPECT_TRUE(BootDisplay::IsHidden(0));
    EXPECT_FLOAT_EQ(boot->GetLine(0).GetMatrix().m[3][0], 0.3f * 800.0f + 20.0f);
    EXPECT_FLOAT_EQ(boot->GetLine(2).GetMatrix().m[3][1], 170.0f);
    boot->SetLobbyLayout();
    EXPECT_FLOAT_EQ(boot->GetLine(0).GetMatrix().m[3][0], 20.0f);
    BootDisplay::SetHidden(0, false);
    EXPECT_FLOAT_EQ(boot->GetLine(0).GetMatrix().m[3][0], 20.0f) << "the lobby's layout holds";
    EXPECT_EQ(BootDisplay::GetForViewport(1), nullptr);
    EXPECT_EQ(GetKickReasonText(6), nullptr);
}

}  // namespace
