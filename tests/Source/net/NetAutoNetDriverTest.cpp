// The autonet driver over screens of the test's own, whose tables note each
// press with the driver's step: the title screens' presses, the dedicated
// server's game options, the session-list walk, the host lobby's wait, the
// pop-ups, the 0.1 s step and the stop outside the shell.
#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "Source/net/NetAutoNet.h"
#include "Source/net/NetEntry.h"
#include "Source/net/FakeHostLobby.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/ShellScriptFixture.h"

namespace {

// Runs the autonet driver frame by frame against Lua screens that record what it presses. A test
// sets the mode with Mode, brings up a screen with Show and lets time pass with Steps. The presses
// land in the Lua list calls, stamped with the driver's step counter, and Calls fetches them for
// comparison with the expected list. This variable is the clock in milliseconds; it stands still
// unless a test moves it, so step counts are exact. Settings, missions and driver state are
// global, so SetUp and TearDown put them back around each test.
uint64_t s_ms = 0;

// Screens whose inputs note "screen:Input" and the step they came at. The
// session list's up and down move its SelectedIdx; AcceptString notes its text.
const char* const kScreens = R"lua(
    calls = {}
    function note(text) calls[#calls + 1] = text end
    local inputs = {"Accept", "Back", "Start", "GeneralUp", "GeneralDown", "GeneralLeft", "GeneralRight"}
    function screen(name, popup)
        local t = {}
        _G[name] = t
        if popup then
            ScriptCB_AddIFContainer(name)
            ScriptCB_EndIFObj(name)
        else
            ScriptCB_AddIFScreen(name)
            ScriptCB_EndIFScreen(name)
        end
        for _, a in ipairs(inputs) do
            t["Input_" .. a] = function(self) note(name .. ":" .. a .. "@" .. tst_step()) end
        end
        t.AcceptString = function(self, text) note(name .. ":AcceptString(" .. ScriptCB_ununicode(text) .. ")@" .. tst_step()) end
        return t
    end
    for _, n in ipairs({"ifs_legal", "ifs_start", "ifs_login", "ifs_main", "ifs_mp", "ifs_mp_main", "ifs_vkeyboard",
                        "ifs_mp_createopts", "ifs_missionselect", "ifs_mp_maptype", "ifs_mp_gameopts", "ifs_mp_lobby",
                        "ifs_mp_lobbyds", "ifs_mp_sessionlist", "ifs_mp_autonet", "tst_other"}) do
        screen(n)
    end
    screen("Popup_LobbyOpts", true)
    screen("ifs_mpgs_login", true)
    mpsessionlist_listbox_layout = {SelectedIdx = 1}
    mpsessionlist_listbox_contents = {}
    function ifs_mp_sessionlist:Input_GeneralDown()
        note("ifs_mp_sessionlist:GeneralDown@" .. tst_step())
        mpsessionlist_listbox_layout.SelectedIdx = mpsessionlist_listbox_layout.SelectedIdx + 1
    end
    function ifs_mp_sessionlist:Input_GeneralUp()
        note("ifs_mp_sessionlist:GeneralUp@" .. tst_step())
        mpsessionlist_listbox_layout.SelectedIdx = mpsessionlist_listbox_layout.SelectedIdx - 1
    end
)lua";

// Lua binding for tst_step: pushes the driver's counter and returns 1, the number of results Lua
// takes from the stack. A note calls it during the press, so it holds the counter as it stood at
// that moment.
int ScriptStep(lua_State* L) {
    lua_pushnumber(L, GetAutoNetStepCounter());
    return 1;
}


class NetAutoNetDriverTest : public ShellScriptTest {
protected:
    // The base SetUp comes first because the lines below need its Lua state.
    void SetUp() override {
        ShellScriptTest::SetUp();
        s_ms = 1000;
        // The lambda captures nothing, s_ms being static, so it converts to a plain function
        // pointer. The 1000 is the counter's rate per second, which makes one unit of s_ms a
        // millisecond.
        NetSetClockCounter([] { return s_ms; }, 1000);
        NetAdvanceClock(true);
        lua_register(GetLuaState(), "tst_step", ScriptStep);
        ASSERT_EQ(RunShellScript(kScreens), 0);
        ResetAutoNetDriver();
        ClearAutoNetMissions();
    }
    // The host game pointer is cleared first: the lobby test points it at a local object that is
    // already gone when TearDown runs.
    void TearDown() override {
        g_netHostGame = nullptr;
        SetAutoNetModeText(nullptr);
        ClearAutoNetMissions();
        GetNetSettings() = NetSettings{};
        SetMinimumPlayerCount(1);
        ResetAutoNetDriver();
        ResetNetSessionFlow();
        NetSetClockCounter(nullptr, 0);
        ShellScriptTest::TearDown();
    }

    // Fills the global settings before SetupAutoNetSession runs. It does not restart the driver's
    // counter, so a test that changes mode midway calls ResetAutoNetDriver itself.
    void Mode(const char* mode, bool lan = true, int players = 2) {
        NetSettings& settings = GetNetSettings();
        std::snprintf(settings.gameName, sizeof settings.gameName, "%s", "tstlan");
        settings.lanMode = lan;
        settings.playerCount = players;
        SetAutoNetModeText(mode);
        SetupAutoNetSession();
    }
    // Update(0.0f) runs the GUI once without letting time pass, and the assertion then proves that
    // the screen is on top before any step is counted. The helper must return void because it uses
    // ASSERT_STREQ.
    void Show(const char* screen) {
        GuiManager::Instance().SetScreen(screen, true);
        GuiManager::Instance().Update(0.0f);
        ASSERT_STREQ(GuiManager::Instance().GetTopScreenName(), screen);
    }
    // Driver frames 0.1 s apart: one step each.
    void Steps(int n) {
        // Time moves before the update, so the first frame already counts: Steps(10) ends with the
        // tenth step done.
        for (int i = 0; i < n; ++i) {
            s_ms += 100;
            UpdateAutoNet();
        }
    }
    // Reads the notes one by one, from index 1 as Lua counts, then empties the list. Two calls in
    // a row therefore never report the same press twice, and each comparison covers just the steps
    // since the last call.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        const int n = std::stoi(Eval("#calls"));
        for (int i = 1; i <= n; ++i) out.push_back(Eval(("calls[" + std::to_string(i) + "]").c_str()));
        EXPECT_EQ(Run("calls = {}"), 0);
        return out;
    }
    // Builds Lua source such as {{namestr = "alpha"},{namestr = "beta"},}; Lua allows the trailing
    // comma, and no names give an empty table. Names go in unescaped, so they must hold no quotes
    // or backslashes. The selected index is left as it is.
    void SetRows(const std::vector<std::string>& names) {
        std::string lua = "mpsessionlist_listbox_contents = {";
        for (const std::string& n : names) lua += "{namestr = \"" + n + "\"},";
        ASSERT_EQ(Run((lua + "}").c_str()), 0);
    }
};

using Presses = std::vector<std::string>;

TEST_F(NetAutoNetDriverTest, TitleScreensArePressedAtTheirStepCounts) {
    Mode("host");
    // The wanted list is complete for the given number of steps: an extra press, or one at another
    // step, fails the case.
    struct Case {
        const char* screen;
        int steps;
        Presses wanted;
    };
    const Case cases[] = {
        {"ifs_legal", 30, {}},
        {"ifs_start", 11, {"ifs_start:Start@11"}},
        {"ifs_login", 30, {"ifs_login:Accept@30"}},
        {"ifs_main", 20, {"ifs_main:GeneralDown@10", "ifs_main:Accept@20"}},
        {"ifs_mp", 20, {"ifs_mp:Accept@20"}},   // LAN: no down
        {"ifs_mp_main", 20, {"ifs_mp_main:GeneralDown@10", "ifs_mp_main:Accept@20"}},
        {"ifs_vkeyboard", 40, {"ifs_vkeyboard:AcceptString(<NULL>)@20", "ifs_vkeyboard:Accept@40"}},
        {"ifs_missionselect", 50, {"ifs_missionselect:Accept@10", "ifs_missionselect:Accept@20",
                                   "ifs_missionselect:GeneralLeft@30", "ifs_missionselect:GeneralUp@40",
                                   "ifs_missionselect:Accept@50"}},
        {"ifs_mp_maptype", 20, {"ifs_mp_maptype:GeneralDown@10", "ifs_mp_maptype:Accept@20"}},
        {"tst_other", 120, {}},
    };
    for (const Case& c : cases) {
        Show(c.screen);
        Steps(c.steps);
        EXPECT_EQ(Calls(), c.wanted) << c.screen;
        // Makes the driver forget the screen before. The keyboard case relies on this: it follows
        // ifs_mp_main and would otherwise type the session name instead of <NULL>.
        ResetAutoNetDriver();
    }
    // The keyboard types "AUTONET" after the login screen, the session name after the multiplayer main screen.
    Show("ifs_login");
    Steps(30);
    Show("ifs_vkeyboard");
    Steps(20);
    // There is no reset between the two screens, yet the keyboard's note says 20 and not 50: the
    // counter starts again when the screen changes.
    EXPECT_EQ(Calls(), (Presses{"ifs_login:Accept@30", "ifs_vkeyboard:AcceptString(AUTONET)@20"}));
    ResetAutoNetDriver();
    Show("ifs_mp_main");
    Steps(20);
    Show("ifs_vkeyboard");
    Steps(20);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp_main:GeneralDown@10", "ifs_mp_main:Accept@20",
                                "ifs_vkeyboard:AcceptString(tstlan)@20"}));
}

TEST_F(NetAutoNetDriverTest, AClientOnlineGoesDownOnTheConnectionScreenAndADedicatedServerSetsItsStartCount) {
    Mode("client", false, 3);
    Show("ifs_mp");
    Steps(20);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp:GeneralDown@10", "ifs_mp:Accept@20"}));
    // Three players were asked for, but a client leaves the start count at 1.
    EXPECT_EQ(GetMinimumPlayerCount(), 1);
    Show("ifs_mp_main");
    Steps(20);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp_main:Accept@20"})) << "a client joins: no down";

    ResetAutoNetDriver();
    Mode("dedicated", true, 3);
    Show("ifs_mp");
    Steps(20);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp:Accept@20"}));
    EXPECT_EQ(GetMinimumPlayerCount(), 3);
    // Put back to 1 so that the 3 expected below must come from the lobby screen and not from
    // ifs_mp before it.
    SetMinimumPlayerCount(1);
    Show("ifs_mp_lobbyds");
    Steps(10);
    EXPECT_EQ(GetMinimumPlayerCount(), 3);
    Steps(100);
    EXPECT_EQ(Calls(), Presses{}) << "the dedicated lobby launches itself";
}

TEST_F(NetAutoNetDriverTest, ADedicatedServerPressesDownEightTimesNineStepsApartThenRightThenAccept) {
    Mode("dedicated");
    Show("ifs_mp_gameopts");
    Steps(9);
    EXPECT_EQ(GetAutoNetMissionCount(), 0);
    Steps(1);
    ASSERT_EQ(GetAutoNetMissionCount(), 1) << "an empty table gets one mission";
    const char* name = nullptr;
    int32_t a = 0, b = 0;
    ASSERT_TRUE(GetAutoNetMission(0, &name, &a, &b));
    EXPECT_STREQ(name, "mav1i");
    EXPECT_EQ(a, 250);
    EXPECT_EQ(b, 250);
    // Brings the screen to step 113. The first seven downs set the counter back, so it reaches 20
    // again nine steps later; the eighth, at step 83, lets it run on. Right follows at step 93
    // (counter 30) and accept at step 113 (counter 50).
    Steps(103);
    Presses wanted;
    // Downs at steps 20, 29, ..., 83 of the screen: the counter shows 20 each time.
    for (int i = 0; i < 8; ++i) wanted.push_back("ifs_mp_gameopts:GeneralDown@20");
    wanted.push_back("ifs_mp_gameopts:GeneralRight@30");
    wanted.push_back("ifs_mp_gameopts:Accept@50");
    EXPECT_EQ(Calls(), wanted);

    // A host presses only accept there, and keeps a table it was given.
    ResetAutoNetDriver();
    ClearAutoNetMissions();
    Mode("host");
    // The table is filled before the first step, so the default mission is not added and the count
    // stays 1.
    AddAutoNetMission("tst1", 0, 0);
    Show("ifs_mp_gameopts");
    Steps(50);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp_gameopts:Accept@50"}));
    EXPECT_EQ(GetAutoNetMissionCount(), 1);
}

TEST_F(NetAutoNetDriverTest, AClientWalksTheSessionListToTheAutonetSessionInAnyCase) {
    Mode("client");
    Show("ifs_mp_sessionlist");
    // The selection starts at row 1 and the match is in row 3, so two downs come before the
    // accept, ten steps apart. The settings hold "tstlan", which matches whatever the case.
    SetRows({"alpha", "beta", "TSTLAN"});
    Steps(30);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp_sessionlist:GeneralDown@10", "ifs_mp_sessionlist:GeneralDown@20",
                              "ifs_mp_sessionlist:Accept@30"}));

    // Not there: from the last row back up to the first.
    ResetAutoNetDriver();
    // The selection lives in Lua and is not touched by the driver's reset; the walk above left it
    // at 3, beyond the two rows set next.
    ASSERT_EQ(Run("mpsessionlist_listbox_layout.SelectedIdx = 1"), 0);
    SetRows({"alpha", "beta"});
    Steps(20);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp_sessionlist:GeneralDown@10", "ifs_mp_sessionlist:GeneralUp@20"}));
    EXPECT_EQ(Eval("mpsessionlist_listbox_layout.SelectedIdx"), "1");

    // An empty list is left and entered again after 500 steps, the counter at 90.
    ResetAutoNetDriver();
    SetRows({});
    // The wait for Back is longer than the counter shows: 500 steps pass, but the note reads 90.
    Steps(501);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp_sessionlist:Back@90"}));
}

TEST_F(NetAutoNetDriverTest, AHostWaitsInTheLobbyUntilItHoldsThePlayerCount) {
    Mode("host", true, 4);
    FakeHostLobby lobby;
    g_netHostGame = &lobby;
    Show("ifs_mp_lobby");
    // One player short of the four asked for, so 40 steps bring no press.
    lobby.confirmed = 3;
    Steps(40);
    EXPECT_EQ(Calls(), Presses{});
    lobby.confirmed = 4;
    // The accept comes on the very next step, 41, without waiting for a multiple of ten.
    Steps(1);
    EXPECT_EQ(Calls(), (Presses{"ifs_mp_lobby:Accept@41"}));

    // A client's driver leaves the lobby to the host.
    ResetAutoNetDriver();
    Mode("client", true, 4);
    // The lobby is still on top and still holds four players; only the mode differs from the case
    // above.
    Steps(40);
    EXPECT_EQ(Calls(), Presses{});
}

TEST_F(NetAutoNetDriverTest, PopupsOnTopArePressedInsteadOfTheScreen) {
    Mode("host");
    Show("ifs_main");
    GuiManager::Instance().OpenPopup("Popup_LobbyOpts");
    // At step 10 ifs_main alone would get a down, so the single accept shows that the pop-up takes
    // its place.
    Steps(10);
    EXPECT_EQ(Calls(), (Presses{"Popup_LobbyOpts:Accept@10"}));
    GuiManager::Instance().ClosePopup(false);
    GuiManager::Instance().OpenPopup("ifs_mpgs_login");
    Steps(20);
    // The count began again with the second pop-up, although the driver was not reset.
    EXPECT_EQ(Calls(), (Presses{"ifs_mpgs_login:GeneralRight@10", "ifs_mpgs_login:Accept@20"}));
    GuiManager::Instance().ClosePopup(false);
    GuiManager::Instance().OpenPopup("Popup_Error");
    Steps(30);
    EXPECT_EQ(Calls(), Presses{}) << "another pop-up: nothing";
    // Unlike an unknown screen such as tst_other, where the counter runs on, an unknown pop-up
    // holds it at 0.
    EXPECT_EQ(GetAutoNetStepCounter(), 0);
}

TEST_F(NetAutoNetDriverTest, StepsComeAtMostEveryTenthOfASecondAndStopForGoodOutsideTheShell) {
    Mode("host");
    Show("tst_other");
    // Half a step per frame: 40 frames of 50 ms make 2 s, which is 20 steps of 0.1 s.
    for (int i = 0; i < 40; ++i) {
        s_ms += 50;
        UpdateAutoNet();
    }
    EXPECT_EQ(GetAutoNetStepCounter(), 20) << "40 frames 50 ms apart: 20 steps";
    SetAutoNetModeText(nullptr);
    Steps(30);
    // Switching the mode off freezes the counter at its value; it is not cleared.
    EXPECT_EQ(GetAutoNetStepCounter(), 20) << "autonet off: no steps";

    ResetAutoNetDriver();
    NetLevelLoad(true);
    ASSERT_FALSE(IsInShell());
    Mode("host");
    // A single frame outside the shell is enough to stop the driver.
    UpdateAutoNet();
    NetLevelLoad(false);
    ASSERT_TRUE(IsInShell());
    // Setting the mode up again does not lift the stop. ifs_start would otherwise get its Start at
    // step 11, well within the 30 steps below.
    Mode("host");
    Show("ifs_start");
    Steps(30);
    EXPECT_EQ(Calls(), Presses{}) << "stopped once a frame was outside the shell";
    EXPECT_EQ(GetAutoNetStepCounter(), 0);
}

TEST_F(NetAutoNetDriverTest, TheAutonetScreenSetsTheStartCountAndTheRotationEveryFrame) {
    Mode("dedicated", true, 5);
    AddAutoNetMission("tst1", 0, 0);
    Show("ifs_mp_autonet");
    // One step is enough here, with no wait for a tenth step as on the button screens.
    Steps(1);
    EXPECT_EQ(GetMinimumPlayerCount(), 5);
    EXPECT_EQ(Calls(), Presses{});
}

}  // namespace
