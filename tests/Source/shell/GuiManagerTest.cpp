// The GUI manager over screens the scripts built: held directions repeat,
// buttons restart the repeat, the input switches of the scripts, the input
// pause after a reset, the stack, the error box's levels and routing, keys,
// and a screen that keeps entering itself. Input comes through controller 0's
// interface controls, as the input manager leaves them each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Source/control/InterfaceControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RedInputEventHandler.h"
#include "Source/core/GameState.h"
#include "Source/core/GameStateState.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/IFScreen.h"
#include "support/CapturedLog.h"
#include "Source/shell/ShellScriptFixture.h"

namespace {

// Steps the GUI manager in frames of a hundredth of a second and checks which Lua methods it
// calls, and in what order. A test writes controller 0's outputs by hand, Frames runs Update, the
// screens' methods append a line to the Lua list "calls", and Calls reads that list back. Most
// tests push a screen and call Settle first, because input is held back for some frames after a
// reset. The manager and the control record outlive a test, so TearDown leaves both without held
// input. GuiErrorBox builds on the same fixture and adds an error box that notes its calls too.
constexpr float kDt = 0.01f;

// Three screens whose tables write every call into the global list "calls".
const char* const kScreens = R"lua(
    calls = {}
    function note(text) calls[#calls + 1] = text end
    function screen(name)
        local t = {}
        _G[name] = t
        ScriptCB_AddIFScreen(name)
        ScriptCB_AddIFText(name .. ".label")
        ScriptCB_EndIFObj("label")
        ScriptCB_EndIFScreen(name)
        for _, m in ipairs({"Enter", "Exit", "Reactivate"}) do
            t[m] = function(self, a) note(name .. ":" .. m .. "(" .. tostring(a) .. ")") end
        end
        t.Update = function(self) note(name .. ":Update") end
        local actions = {"Accept", "Back", "Start", "Select", "Misc", "LTrigger", "GeneralUp", "GeneralDown",
                         "GeneralLeft", "GeneralRight", "DPadDown", "KeyDown"}
        for _, a in ipairs(actions) do
            t["Input_" .. a] = function(self, c) note(name .. ":" .. a .. "(" .. tostring(c) .. ")") end
        end
        return t
    end
    screen("tst_a") screen("tst_b") screen("tst_c")
)lua";

class GuiManagerTest : public ShellScriptTest {
protected:
    void SetUp() override {
        ShellScriptTest::SetUp();
        ASSERT_EQ(RunShellScript(kScreens), 0);
        record_ = OvInputManager::GetControllerAnalog(0);
        ASSERT_NE(record_, nullptr);
        // The record belongs to the input manager and may still hold values from earlier use.
        Release();
    }
    void TearDown() override {
        // A reset keeps the previous-input record: one translated frame with
        // everything released leaves it empty for the next test.
        Release();
        // With a countdown still running, the next Update would skip the input and the release
        // would not be taken in.
        Gui().SetInputCountdown(0);
        Gui().Update(kDt);
        ShellScriptTest::TearDown();
    }

    GuiManager& Gui() { return GuiManager::Instance(); }
    // Changes the record alone; the manager notices at its next Update. A test that wants a second
    // press therefore runs a frame between Release and the new value, or the control counts as
    // still held.
    void Release() {
        for (float& v : record_->output) v = 0.0f;
        record_->startConsumed = 0.0f;
    }
    // Frames at kDt; the countdown after the reset is spent first.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Gui().Update(kDt);
    }
    void Settle() {
        // The extra frame is the first one that takes input again. Clear then drops the Enter
        // noted on the way, so a test starts with an empty list.
        Frames(GuiManager::kResetInputCountdown + 1);
        Clear();
    }
    // The calls noted since the last Clear, without the Update lines.
    std::vector<std::string> Calls(bool withUpdates = false) {
        // The list is read through Lua one entry at a time. Update lines are left out by default
        // because a shown screen adds one per frame and would bury the calls under test.
        std::vector<std::string> out;
        const int n = std::stoi(Eval("#calls"));
        for (int i = 1; i <= n; ++i) {
            const std::string c = Eval(("calls[" + std::to_string(i) + "]").c_str());
            if (withUpdates || c.find(":Update") == std::string::npos) out.push_back(c);
        }
        return out;
    }
    // A new table is enough: note looks up the global "calls" each time it runs.
    void Clear() { ASSERT_EQ(Run("calls = {}"), 0); }
    // Times (frame index x kDt) at which `call` was noted while `hold` held for `frames`.
    std::vector<float> FireTimes(const std::string& call, int frames, int control, float value) {
        // The list is emptied before each frame, so a match belongs to frame i and calls noted
        // earlier are lost. The control is still held on return; the caller has to release it.
        std::vector<float> times;
        for (int i = 0; i < frames; ++i) {
            Clear();
            record_->output[control] = value;
            Gui().Update(kDt);
            for (const std::string& c : Calls())
                if (c == call) times.push_back(static_cast<float>(i) * kDt);
        }
        return times;
    }

    InterfaceControlRecord* record_ = nullptr;
};

TEST_F(GuiManagerTest, HeldDirectionFiresAtOnceAfterTheDelayThenAtTheInterval) {
    Gui().PushScreen("tst_a", -1);
    Settle();
    // Control 7 is held for 1.2 s. With a delay of 0.65 and an interval of 0.15, the calls fall
    // near 0, 0.65, 0.80, 0.95 and 1.10, so four are sure to be there. The tolerance is one frame,
    // since a call can only come on a frame, plus a little for float rounding.
    const std::vector<float> times = FireTimes("tst_a:GeneralDown(0)", 120, 7, 1.0f);
    ASSERT_GE(times.size(), 4u);
    EXPECT_FLOAT_EQ(times[0], 0.0f);
    EXPECT_NEAR(times[1], 0.65f, kDt + 1e-4f);
    EXPECT_NEAR(times[2] - times[1], 0.15f, kDt + 1e-4f);
    EXPECT_NEAR(times[3] - times[2], 0.15f, kDt + 1e-4f);
    // The pad also gives the DPad action, after the General one.
    Release();
    // Without this released frame the next value would continue the old hold instead of being a
    // fresh press.
    Frames(1);
    Clear();
    record_->output[7] = 1.0f;
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"tst_a:GeneralDown(0)", "tst_a:DPadDown(0)"}));
}

TEST_F(GuiManagerTest, AButtonDuringARepeatRestartsTheDelay) {
    Gui().PushScreen("tst_a", -1);
    Settle();
    record_->output[17] = -1.0f;   // the stick down: GeneralDown alone
    // 70 frames cover 0 to 0.69, so the next repeat would be due near 0.80.
    Frames(70);                    // fired at 0 and 0.65, counting again
    Clear();
    record_->output[0] = 1.0f;     // Accept, held one frame
    Frames(1);
    record_->output[0] = 0.0f;
    EXPECT_EQ(Calls(), std::vector<std::string>{"tst_a:Accept(0)"});
    // Starts at about 0.71 with the stick still down. Had Accept not restarted the delay, the
    // first call would come after roughly 0.09 and not 0.65.
    const std::vector<float> times = FireTimes("tst_a:GeneralDown(0)", 80, 17, -1.0f);
    ASSERT_FALSE(times.empty());
    EXPECT_NEAR(times[0], 0.65f, kDt + 1e-4f);   // the full delay again
}

TEST_F(GuiManagerTest, WithoutInputRepeatLeftFiresOnceUpStillRepeats) {
    Gui().PushScreen("tst_a", -1);
    Settle();
    ASSERT_EQ(Run("ScriptCB_SetInputRepeat(false)"), 0);
    // Two seconds are long enough for about ten calls with repeat on, so exactly one shows that
    // left no longer repeats. Up, held equally long below, must still give at least five.
    EXPECT_EQ(FireTimes("tst_a:GeneralLeft(0)", 200, 8, 1.0f).size(), 1u);
    Release();
    Frames(1);
    EXPECT_GE(FireTimes("tst_a:GeneralUp(0)", 200, 6, 1.0f).size(), 5u);
    ASSERT_EQ(Run("ScriptCB_SetInputRepeat(true)"), 0);
}

TEST_F(GuiManagerTest, MousedownEventsGiveAcceptEveryFrameWhileHeld) {
    Gui().PushScreen("tst_a", -1);
    Settle();
    EXPECT_EQ(FireTimes("tst_a:Accept(0)", 10, 0, 1.0f).size(), 1u);
    // The button has to be seen released first, or the second hold would not begin with a new
    // press.
    Release();
    Frames(1);
    ASSERT_EQ(Run("gbWantMousedownEvents = true"), 0);
    EXPECT_EQ(FireTimes("tst_a:Accept(0)", 10, 0, 1.0f).size(), 10u);
    ASSERT_EQ(Run("gbWantMousedownEvents = nil"), 0);
}

TEST_F(GuiManagerTest, FiveFramesAfterAResetDeliverUpdatesButNoInput) {
    Gui().PushScreen("tst_a", -1);
    // Settle is left out on purpose: the countdown itself is under test, with Accept down from its
    // first frame.
    record_->output[0] = 1.0f;   // held from the start
    Frames(GuiManager::kResetInputCountdown);
    const std::vector<std::string> calls = Calls(true);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "tst_a:Enter(1)");
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i], "tst_a:Update") << i;
    // One Enter and one Update for each counted frame. The frame after them delivers Accept, so a
    // button held through the countdown still counts as a new press.
    EXPECT_EQ(calls.size(), 1u + GuiManager::kResetInputCountdown);
    Clear();
    Frames(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"tst_a:Accept(0)"});
}

TEST_F(GuiManagerTest, PopByNameInOtherCaseReentersTheScreenTwoDown) {
    Gui().PushScreen("tst_a", -1);
    // A screen change is carried out by the next Update, so each push gets its own frame.
    Frames(1);
    Gui().PushScreen("tst_b", -1);
    Frames(1);
    Gui().PushScreen("tst_c", -1);
    Frames(1);
    Clear();
    ASSERT_EQ(Run("ScriptCB_PopScreen('TST_A')"), 0);
    Frames(1);
    // tst_b, lying between the two, is dropped without a call, since it was not the current
    // screen. The argument is nil when going back and 1 when a push enters a screen.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"tst_c:Exit(nil)", "tst_a:Enter(nil)"}));
    EXPECT_EQ(Gui().GetStackTop(), 0);
    EXPECT_STREQ(Gui().GetTopScreenName(), "tst_a");
    EXPECT_EQ(Eval("ScriptCB_IsScreenInStack('tst_b')"), "false");
    EXPECT_EQ(Eval("ScriptCB_IsScreenInStack('Tst_A')"), "true");
    // Back off the stack: the current screen is left and none entered.
    Clear();
    ASSERT_EQ(Run("ScriptCB_PopScreen()"), 0);
    Frames(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"tst_a:Exit(nil)"});
    EXPECT_EQ(Gui().GetState(), 0);
    ASSERT_EQ(Run("ScriptCB_PopScreen()"), 0);   // empty: nothing
    // -1 is the index of an empty stack; a single screen sits at 0.
    EXPECT_EQ(Gui().GetStackTop(), -1);
}

TEST_F(GuiManagerTest, TheThirtyThirdPushIsIgnored) {
    for (int i = 0; i < 33; ++i) {
        // The same name may be pushed repeatedly, and each accepted push enters the screen again.
        // That makes the Enter lines a count of accepted pushes: 32 out of 33.
        ASSERT_EQ(Run("ScriptCB_PushScreen('tst_b')"), 0);
        Frames(1);
    }
    EXPECT_EQ(Gui().GetStackTop(), GuiManager::kStackCapacity - 1);
    int enters = 0;
    for (const std::string& c : Calls())
        if (c == "tst_b:Enter(1)") ++enters;
    EXPECT_EQ(enters, 32);
}

class GuiErrorBox : public GuiManagerTest {
protected:
    void SetUp() override {
        GuiManagerTest::SetUp();
        // fnSetTitle notes the length in bytes. The box function writes two bytes per letter and a
        // two-byte terminator, so "nine" gives 4 * 2 + 2 = 10 and "seven" gives 12.
        ASSERT_EQ(RunShellScript(R"lua(
            ScriptCB_AddIFContainer("Popup_Error")
            ScriptCB_EndIFObj("Popup_Error")
            Popup_Error = {}
            function Popup_Error:fnActivate(level) note("box:fnActivate(" .. level .. ")") end
            function Popup_Error:fnSetTitle(text) note("box:fnSetTitle(" .. #text .. ")") end
            function Popup_Error:Enter(a) note("box:Enter(" .. tostring(a) .. ")") end
            function Popup_Error:Exit(a) note("box:Exit(" .. tostring(a) .. ")") end
            function Popup_Error:Update() note("box:Update") end
            function box(level, text)   -- the wide text in the scripts' form: 16-bit units as bytes
                local bytes = {}
                for i = 1, #text do bytes[#bytes + 1] = text:sub(i, i) .. "\0" end
                ScriptCB_OpenErrorBox(level, table.concat(bytes) .. "\0\0")
            end
        )lua"), 0);
        Gui().PushScreen("tst_a", -1);
        Settle();
    }
};

TEST_F(GuiErrorBox, ALowerBoxOfLevelSixOrMoreWaitsALowerOneBelowSixIsRefused) {
    ASSERT_EQ(Run("box(9, 'nine')"), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"box:fnActivate(9)", "box:fnSetTitle(10)"}));
    EXPECT_EQ(Eval("ScriptCB_IsErrorBoxOpen()"), "true");
    Clear();
    // Both are lower than the open 9. Level 7 keeps its text and waits; level 3 is dropped, so no
    // text is stored for it. Neither touches the box on show.
    ASSERT_EQ(Run("box(7, 'seven') box(3, 'three')"), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Eval("ScriptCB_GetErrorLevel()"), "9");
    EXPECT_NE(Gui().GetErrorText(7), nullptr);
    EXPECT_EQ(Gui().GetErrorText(3), nullptr);

    ASSERT_EQ(Run("ScriptCB_CloseErrorBox(true)"), 0);
    // Closing 9 brings up the waiting 7 with its own text. The second close finds nothing waiting
    // and reactivates the screen underneath.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"box:fnActivate(7)", "box:fnSetTitle(12)"}));
    EXPECT_EQ(Eval("ScriptCB_GetErrorLevel()"), "7");
    Clear();
    ASSERT_EQ(Run("ScriptCB_CloseErrorBox(false)"), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"tst_a:Reactivate(nil)"});
    EXPECT_EQ(Eval("ScriptCB_IsErrorBoxOpen()"), "false");

    // Levels outside 1..13 open nothing.
    ASSERT_EQ(Run("box(0, 'x') box(14, 'x') box(-2, 'x') box(1e9, 'x')"), 0);
    EXPECT_EQ(Eval("ScriptCB_IsErrorBoxOpen()"), "false");
    // Level 0 stands for no open box.
    EXPECT_EQ(Gui().GetErrorLevel(), 0);
}

TEST_F(GuiErrorBox, ExitWithForwardReachesOnlyTheBoxEnterReachesBoth) {
    ASSERT_EQ(Run("box(8, 'eight')"), 0);
    Clear();
    Gui().PushScreen("tst_b", -1);
    Frames(1);
    // tst_a gets no Exit while the box is open. On the way in, the box is called before the new
    // screen.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"box:Exit(1)", "box:Enter(1)", "tst_b:Enter(1)"}));
    // Input goes to the box alone.
    Clear();
    record_->output[0] = 1.0f;
    Frames(1);
    EXPECT_TRUE(Calls().empty()) << "the box has no Input_Accept";
    // The method is added while the box is open and works on the next press, so handlers may be
    // supplied late.
    ASSERT_EQ(Run("function Popup_Error:Input_Accept() note('box:Accept') end"), 0);
    Release();
    Frames(1);
    record_->output[0] = 1.0f;
    Frames(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"box:Accept"});
}

// Stands in for the shell's state and counts how often it is entered.
struct TstShellState final : GameState::State {
    int entered = 0;
    void Enter() override { ++entered; }
};

TEST_F(GuiErrorBox, TheSessionsPendingErrorOpensTheBoxOnceALevelAndItsCloseClearsIt) {
    ResetNetErrorBoxState();
    SetErrorBoxSuppressed(false);
    SetNetError("tst.errors.lost", 9);
    SetJoinError("tst.errors.refused", 3);
    EXPECT_FALSE(ShowNetErrorBox());
    EXPECT_EQ(Gui().GetErrorLevel(), 9) << "the net error before the join error";
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls()[0], "box:fnActivate(9)");
    // Cleared by hand before the close, so that the join error is the one left for the close to
    // remove.
    ClearNetError();
    ASSERT_EQ(Run("ScriptCB_CloseErrorBox(false)"), 0);
    EXPECT_EQ(GetPendingJoinError(nullptr), nullptr) << "closing the box clears the join error";
    SetJoinError("tst.errors.refused", 3);
    Clear();
    ShowNetErrorBox();
    EXPECT_TRUE(Calls().empty()) << "once between level unloads";
    // Forgets that a box was already shown; without it the join error set above would stay hidden.
    ResetNetErrorBoxState();
    ShowNetErrorBox();
    EXPECT_EQ(Gui().GetErrorLevel(), 3);

    // Outside the shell the close asks for the shell state; suppressed, it only clears the net error.
    TstShellState shell;
    GameState::SetStateInstance(GameState::kShellId, &shell);
    NetLevelLoad(true);
    ASSERT_FALSE(IsInShell());
    OnNetErrorBoxClosed(0);
    // Closing the box only requests the state; the switch, and with it Enter, happens here.
    GameState::SwitchPending();
    EXPECT_EQ(shell.entered, 1);
    SetErrorBoxSuppressed(true);
    SetNetError("tst.errors.lost", 9);
    SetJoinError("tst.errors.refused", 3);
    OnNetErrorBoxClosed(0);
    EXPECT_EQ(GetNetErrorState(nullptr), nullptr);
    // The join error survives a suppressed close, unlike the earlier close, which removed it.
    EXPECT_NE(GetPendingJoinError(nullptr), nullptr);
    NetLevelLoad(false);
    SetErrorBoxSuppressed(false);
    ClearJoinError();
    GameState::ResetStateMachine();
    // The state machine holds a pointer to the local "shell", which must be taken out before the
    // object goes out of scope.
    GameState::SetStateInstance(GameState::kShellId, nullptr);
}

TEST_F(GuiManagerTest, KeyDownCarriesTheCharacterOrMinusTheKeyCode) {
    Gui().PushScreen("tst_a", -1);
    Settle();
    DispatchKeyboardEvent(2, nullptr, 0x1E, 'a', 0);
    Frames(1);
    DispatchKeyboardEvent(2, nullptr, 0x3B, 0, 0);
    Frames(1);
    // With a character the argument is its code, 'a' = 97. With character 0 it is the negated key
    // code, 0x3B = 59, so -59, and a script can tell the two apart by the sign.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"tst_a:KeyDown(97)", "tst_a:KeyDown(-59)"}));
}

TEST_F(GuiManagerTest, AScreenEnteringItselfEndsEachUpdateAfter256Events) {
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_loop")
        ScriptCB_EndIFScreen("tst_loop")
        tst_loop = {}
        enters = 0
        function tst_loop:Enter() enters = enters + 1 ScriptCB_SetIFScreen("tst_loop") end
    )lua"), 0);
    Gui().SetScreen("tst_loop", false);
    Frames(1);
    const int first = std::stoi(Eval("enters"));
    // 256 events at two per round allow at most 128 enters; the lower bound leaves room for the
    // other events of the frame.
    EXPECT_GE(first, 120);   // an exit and an enter each, and the frame's update
    EXPECT_LE(first, 128);
    Frames(1);
    // The loop goes on in the next Update: the limit ends one frame's work, not the chain itself.
    EXPECT_GT(std::stoi(Eval("enters")), first);
}

TEST_F(GuiManagerTest, AMissingScreenLeavesNoneAndIsNamedOnce) {
    // Set up before the script call so that a message logged there or in the following frame is
    // caught.
    CapturedLog log;
    ASSERT_EQ(Run("ScriptCB_SetIFScreen('tst_nosuch')"), 0);
    Frames(1);
    EXPECT_EQ(Gui().GetState(), 0);
    EXPECT_STREQ(Gui().GetTopScreenName(), "");
    EXPECT_TRUE(log.Contains("tst_nosuch")) << log.All();
}

TEST_F(GuiManagerTest, APopupTakesInputAndItsCloseReactivatesTheScreen) {
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFContainer("tst_popup")
        ScriptCB_EndIFObj("tst_popup")
        tst_popup = {Open = true}
        function tst_popup:Input_Accept() note("popup:Accept") end
        function tst_popup:Update() note("popup:Update") end
    )lua"), 0);
    Gui().PushScreen("tst_a", -1);
    Settle();
    ASSERT_EQ(Run("ScriptCB_OpenPopup('tst_popup')"), 0);
    EXPECT_EQ(Eval("ScriptCB_IsPopupOpen()"), "true");
    EXPECT_TRUE(Element("tst_popup")->IsListed());
    record_->output[0] = 1.0f;
    Frames(1);
    // Accept goes to the popup alone, while both get their Update, the popup first.
    EXPECT_EQ(Calls(true), (std::vector<std::string>{"popup:Accept", "popup:Update", "tst_a:Update"}));
    Clear();
    Gui().ClosePopup(true);   // the Lua clean-up of a screen change
    EXPECT_EQ(Calls(), std::vector<std::string>{"tst_a:Reactivate(nil)"});
    // Closing also clears the field Open in the script's own table, which was set to true above.
    EXPECT_EQ(Eval("tst_popup.Open"), "nil");
    EXPECT_FALSE(Element("tst_popup")->IsListed());
}

}  // namespace
