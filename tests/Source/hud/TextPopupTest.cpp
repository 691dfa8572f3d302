// The mission text pop-up, opened by the mission script's functions and the
// player controller's hint control and driven by controller 0's input: the
// pause, the content events, page flips, the Accept latch, the selection's
// answer, a network game, and the limits on hints, pages and local players.
#include <gtest/gtest.h>

#include <string>

#include "Source/control/OvInputManager.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/TextPopup.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/script/ScriptRegistration.h"
#include "base/NameHash.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "support/ObjectWorldTest.h"

namespace {

// These index the output array of controller 0's interface record. A selection is answered through
// the separate ControlRecord bits instead, so the tests have to drive both.
constexpr int kAcceptControl = 0;
constexpr int kLeftControl = 8;
constexpr int kRightControl = 9;

// The pop-up state, the pause, the network flags and controller 0's records are reached through
// free functions and outlive a test, so both SetUp and TearDown put them back.
class TextPopup : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        RegisterMissionScriptApi();
        CreateHudGameEvents();
        ResetTextPopupState();
        ResumeGame();
        // The probes attach by event name, so this has to follow CreateHudGameEvents.
        for (auto& [probe, name] : {std::pair{&hint, "hintPopup"}, {&page, "hintPopup.pageNumber"},
                                    {&hintOff, "hintPopup.disable"}, {&selection, "selectionPopup"}})
            ASSERT_TRUE(probe->Attach(name)) << name;
    }
    // The pop-up is reset while the HUD events still exist, because closing an open one sends
    // hintPopup.disable.
    void TearDown() override {
        ResetTextPopupState();
        Input() = InterfaceControlRecord();
        if (ControlRecord* r = OvInputManager::GetControlRecord(0)) r->bits = 0;
        SetNetGameActive(false);
        SetNetGamePending(false);
        ResumeGame();
        DeleteHudGameEvents();
        ObjectWorldTest::TearDown();
    }
    // A reference to the live record, so whatever is written here is what the next UpdateTextPopup
    // reads.
    static InterfaceControlRecord& Input() { return *OvInputManager::GetControllerAnalog(0); }
    // One frame with the interface control held at `value` (every other released).
    static void Frame(int control = -1, float value = 1.0f) {
        // Clearing the whole record first leaves `control` as the only one held. Frame() with no
        // argument is therefore a release, and two calls in a row with the same control are one
        // hold.
        Input() = InterfaceControlRecord();
        if (control >= 0) Input().output[control] = value;
        UpdateTextPopup(0.033f);
    }
    std::u16string PageText() const { return page.text; }
    HudProbe hint, page, hintOff, selection;
};

TEST_F(TextPopup, HintPagesPauseTheGameFlipOnePageAHoldAndCloseOnAFreshAccept) {
    ASSERT_NE(OvInputManager::GetControllerAnalog(0), nullptr);
    ASSERT_EQ(Run("AddMissionHint('level.hint1') AddMissionHint('level.hint2') AddMissionHint('level.hint3')"), "");
    ASSERT_EQ(GetMissionHintCount(), 3);
    Input().output[kAcceptControl] = 1.0f;   // Accept held while it opens
    OpenTextPopup(1);                // the controller's hint control
    ASSERT_TRUE(IsTextPopupOpen());
    EXPECT_TRUE(IsGamePaused());
    ASSERT_EQ(hint.calls, 1);
    EXPECT_EQ(hint.last.GetValue(), HashName("level.hint1"));
    EXPECT_EQ(PageText(), u"1/3");
    // Called directly because Frame() would clear the held Accept before the update saw it.
    UpdateTextPopup(0.033f);
    EXPECT_TRUE(IsTextPopupOpen()) << "the Accept held from before does not close it";
    // The release that lets a later Accept count as a new press.
    Frame();
    // From page 1, one flip left wraps to 3/3. A flip on each held frame would go 3, 2, 1 and end
    // on 1/3 again.
    for (int i = 0; i < 3; ++i) Frame(kLeftControl);   // held: one page only
    EXPECT_EQ(PageText(), u"3/3");
    EXPECT_EQ(hint.last.GetValue(), HashName("level.hint3"));
    EXPECT_TRUE(IsGamePaused()) << "a flip keeps the game paused";
    Frame();
    Frame(kRightControl);
    EXPECT_EQ(PageText(), u"1/3") << "wraps to the first";
    Frame();
    Frame(kAcceptControl);
    EXPECT_FALSE(IsTextPopupOpen());
    EXPECT_FALSE(IsGamePaused());
    EXPECT_GE(hintOff.calls, 1);
}

TEST_F(TextPopup, ASelectionCallsTheScriptWithItsAnswerAndPausesOnlyOutsideANetworkGame) {
    // The pop-up reports its answer by calling this script function, so the test defines one that
    // stores the argument in a global.
    ASSERT_EQ(Run("answer = 0 function SetFlyerControllerConfig(x) answer = x end"), "");
    ControlRecord* r = OvInputManager::GetControlRecord(0);
    ASSERT_NE(r, nullptr);
    struct Case {
        // Bit 10 answers 1 and bit 11 answers 2; the answer is compared as text because Global
        // returns it that way.
        int bit;
        const char* answer;
    } cases[] = {{10, "1"}, {11, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        r->bits = 1u << c.bit;   // held before it opens: no answer yet
        // Setting answer back to 0 keeps the 1 left by the first case from being taken for a
        // result of the second.
        ASSERT_EQ(Run("answer = 0 ShowSelectionTextPopup('level.sel')"), "");
        ASSERT_TRUE(IsTextPopupOpen());
        EXPECT_TRUE(IsGamePaused());
        EXPECT_EQ(selection.last.GetValue(), HashName("level.sel"));
        // Frame() clears only the interface record, so r->bits still shows the button held here.
        Frame();
        EXPECT_TRUE(IsTextPopupOpen());
        r->bits = 0;
        Frame();
        Frame(kAcceptControl);
        EXPECT_TRUE(IsTextPopupOpen()) << "Accept does not answer a selection";
        r->bits = 1u << c.bit;
        Frame();
        EXPECT_FALSE(IsTextPopupOpen());
        EXPECT_EQ(Global("answer"), c.answer);
        EXPECT_FALSE(IsGamePaused());
        r->bits = 0;
    }
    SetNetGameActive(true);
    SetNetGamePending(true);
    ASSERT_TRUE(IsNetworkGame());
    ASSERT_EQ(Run("ShowSelectionTextPopup('level.sel')"), "");
    EXPECT_TRUE(IsTextPopupOpen());
    EXPECT_FALSE(IsGamePaused());
    CloseTextPopup();
    EXPECT_FALSE(IsGamePaused());
}

TEST_F(TextPopup, HintsPagesAndPlayersAreHeldToTheirLimitsAndAResetClosesFirst) {
    OpenTextPopup(1);
    EXPECT_FALSE(IsTextPopupOpen()) << "no hints: nothing";
    // The script adds 70 hints without an error, and those past the limit are dropped.
    ASSERT_EQ(Run("for i = 1, 70 do AddMissionHint('level.hint' .. i) end"), "");
    EXPECT_EQ(GetMissionHintCount(), kMaxMissionHints);
    // Hints exist by now, so the player count alone is what stops both kinds of pop-up.
    SetLocalPlayerCount(2);
    OpenTextPopup(1);
    ASSERT_EQ(Run("ShowSelectionTextPopup('level.sel')"), "");
    EXPECT_FALSE(IsTextPopupOpen()) << "two local players: no pop-up";
    SetLocalPlayerCount(1);
    ShowTextPopup(HashName("level.any"), 7);   // no such kind
    EXPECT_FALSE(IsTextPopupOpen());
    OpenTextPopup(1);
    ASSERT_TRUE(IsTextPopupOpen());
    Frame();
    // One flip left from page 1 wraps to the last page, which shows that the page count follows
    // the limit and not the 70 requests.
    Frame(kLeftControl);
    EXPECT_EQ(PageText(), u"64/64");
    ResetTextPopupState();   // the end of a mission's load
    EXPECT_FALSE(IsTextPopupOpen());
    EXPECT_FALSE(IsGamePaused()) << "the reset closed the open pop-up";
    EXPECT_EQ(GetMissionHintCount(), 0);
    // A hint added after the reset becomes page 1 of 1, so none of the earlier 64 is left.
    AddMissionHint(HashName("level.only"));
    OpenTextPopup(1);
    EXPECT_EQ(PageText(), u"1/1");
}

}  // namespace
