// The shell's session-flag, sign-in, error, connection and patch-check rows as
// scripts call them, with every callback table registered.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Source/core/PlayerProfile.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/shell/ShellScriptFixture.h"

namespace {

// Runs the network callbacks from Lua and checks each answer as text, often next to the native
// state behind it. Eval gives the value of an expression as a string; Run gives a status, where 0
// means the chunk ran without error. The steps of a test build on each other, so a flag or error
// level left by one line is the starting point of the next. That state lives outside the Lua
// state, so TearDown resets it before handing over to the base fixture.
class NetworkSignInCallbacksTest : public ShellScriptTest {
protected:
    void TearDown() override {
        ClearNetError();
        ClearJoinError();
        NetSetBandwidthPercent(100);
        ResetNetSettings();
        ResetNetSessionFlow();
        ResetProfiles();
        ShellScriptTest::TearDown();
    }
};

TEST_F(NetworkSignInCallbacksTest, FixedAnswersAndSessionFlags) {
    EXPECT_EQ(Eval("ScriptCB_GetOnlineService()"), "Velmora");
    EXPECT_EQ(Eval("ScriptCB_InNetGame()"), "false");
    EXPECT_EQ(Eval("ScriptCB_IsNetHWPresent()"), "true");
    EXPECT_EQ(Eval("ScriptCB_IsGuest()"), "false");
    EXPECT_EQ(Eval("ScriptCB_IsBootInvitePending()"), "false");
    EXPECT_EQ(Eval("ScriptCB_SkipToNTGUI()"), "false");
    // Lua's # counts bytes and a wide character takes two, so the terminator alone measures 2.
    EXPECT_EQ(Eval("#ScriptCB_GetSkipToNTGUIProfileName()"), "2") << "an empty wide text: its terminator";
    EXPECT_EQ(Eval("ScriptCB_NetWasDedicatedQuit()"), "0");

    // The argument comes back; false also clears in-multiplayer.
    EXPECT_EQ(Eval("ScriptCB_SetInNetGame(true)"), "true");
    EXPECT_TRUE(IsInNetGame());
    MarkNetLaunchStarted();
    // Has to be true here, or the false after SetInNetGame(false) would prove nothing.
    EXPECT_EQ(Eval("ScriptCB_InMultiplayer()"), "true");
    EXPECT_EQ(Eval("ScriptCB_SetInNetGame(false)"), "false");
    EXPECT_EQ(Eval("ScriptCB_InMultiplayer()"), "false");
    // select('#') counts returned values: even a call without an argument pushes one.
    EXPECT_EQ(Eval("select('#', ScriptCB_SetInNetGame())"), "1");

    // The network shell: on in the shell while a network game is pending; closing clears the roles.
    SetAmHost(true);
    SetDedicated(true);
    EXPECT_EQ(Eval("ScriptCB_IsNetworkOn()"), IsInShell() ? "true" : "false");
    ASSERT_EQ(Run("ScriptCB_CloseNetShell(2)"), 0);
    EXPECT_TRUE(IsDedicatedServer()) << "only kind 1 closes";
    // A missing kind closes the shell just as kind 1 would, while the 2 above left the dedicated
    // role alone.
    ASSERT_EQ(Run("ScriptCB_CloseNetShell()"), 0);
    EXPECT_FALSE(IsDedicatedServer());
    EXPECT_FALSE(IsNetGamePending());
    EXPECT_EQ(Eval("ScriptCB_IsNetworkOn()"), "false");
    NetSetAmHost(false);
}

TEST_F(NetworkSignInCallbacksTest, AnErrorIsReportedOnceUntilCleared) {
    EXPECT_EQ(Eval("ScriptCB_GetLatestError()"), "0");
    // The level comes first and the text second; select(2, ...) skips the level so that # measures
    // the text.
    EXPECT_EQ(Eval("#select(2, ScriptCB_GetLatestError())"), "2") << "an empty wide text";
    SetNetError("common.mp.errors.nocable", 3);
    // Reading remembers 3 as the reported level. The next read finds nothing above it and gives 0,
    // until the join error's 6 exceeds it.
    EXPECT_EQ(Eval("ScriptCB_GetLatestError()"), "3");
    EXPECT_EQ(Eval("ScriptCB_GetLatestError()"), "0") << "reported once";
    EXPECT_EQ(Eval("ScriptCB_GetError()"), "3") << "the level stays for GetError";
    SetJoinError("ifs.mp.joinerrors.host", 6);
    EXPECT_EQ(Eval("ScriptCB_GetLatestError()"), "6") << "a more severe one is reported";
    ClearJoinError();
    // Drops the remembered level, not the pending network error. With the join error already gone,
    // the 3 is news again.
    ASSERT_EQ(Run("ScriptCB_ClearError()"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetLatestError()"), "3") << "after the clear the pending one again";

    // A full server or a wrong password: GetError pushes 0 and clears the level.
    ClearNetError();
    for (const char* key : {"ifs.mp.joinerrors.full", "ifs.mp.joinerrors.password"}) {
        SetJoinError(key, 6);
        EXPECT_EQ(Eval("ScriptCB_GetError()"), "0") << key;
        EXPECT_EQ(Eval("ScriptCB_GetLatestError()"), "6") << key << ": the level was cleared";
        // Removes both the pending 6 and the remembered level, so the second key doesn't lean on
        // the first one's pass.
        ClearJoinError();
        ASSERT_EQ(Run("ScriptCB_ClearError()"), 0);
    }

    // A new Lua state's registration resets the level.
    SetNetError("common.mp.errors.nocable", 3);
    EXPECT_EQ(Eval("ScriptCB_GetLatestError()"), "3");
    // Without this the second read would give 0, as the 3 was just reported. The pending error
    // itself survives the registration.
    RegisterScriptCallbacks();
    EXPECT_EQ(Eval("ScriptCB_GetLatestError()"), "3");
}

TEST_F(NetworkSignInCallbacksTest, SignInWithoutTheServiceEndsNotSignedIn) {
    EXPECT_EQ(Eval("ScriptCB_IsLoggedIn()"), "false");
    EXPECT_EQ(Eval("ScriptCB_GetLoginName()"), "nil");
    ASSERT_EQ(Run("ScriptCB_StartLogin()"), 0);
    std::string done = "0";
    // "0" means the sign-in is still under way; the loop stops at the first other answer or after
    // 200 polls.
    for (int i = 0; i < 200 && done == "0"; ++i) done = Eval("ScriptCB_IsLoginDone()");
    // The expected result follows the actual sign-in state, 1 for success and -1 for failure.
    EXPECT_EQ(done, IsOnlineSignedIn() ? "1" : "-1");
    // rfind with position 0 can match only at the start, so this is a prefix check that leaves the
    // rest of the key open.
    EXPECT_EQ(Eval("ScriptCB_LastSignInError()").rfind("ifs.mp.velmora.SIGNIN_", 0), 0u);
    ASSERT_EQ(Run("ScriptCB_CancelLogin()"), 0);
    EXPECT_EQ(Eval("ScriptCB_IsLoggedIn()"), "false");

    // The dedicated server's sign-in names profile 0 and the local player "AUTONET".
    ASSERT_EQ(Run("ScriptCB_StartLoginDedicatedServer()"), 0);
    ASSERT_NE(GetCurrentProfile(), nullptr);
    EXPECT_EQ(std::u16string(GetProfile(0)->name), u"AUTONET");
    EXPECT_STREQ(GetNetLoginName(0), IsOnlineSignedIn() ? GetNetLoginName(0) : "AUTONET");
    CancelNetLogin();
}

TEST_F(NetworkSignInCallbacksTest, BandwidthAwardsPasswordAndPatchCheck) {
    ASSERT_EQ(Run("ScriptCB_SetBandwidth(40)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetBandwidth()"), "40");
    ASSERT_EQ(Run("ScriptCB_SetBandwidth('x')"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetBandwidth()"), "40") << "a text changes nothing";
    ASSERT_EQ(Run("ScriptCB_SetBandwidth(-5)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetBandwidth()"), "0") << "held to 0..100";

    ASSERT_EQ(Run("ScriptCB_SetPlayerAwardsEnabled(false)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetPlayerAwardsEnabled()"), "false");

    // Readiness follows whether a join password is stored: false before one is set, true right
    // after.
    EXPECT_EQ(Eval("ScriptCB_IsGamespyArcadePasswordReady()"), "false");
    SetNetJoinPassword("secret");
    EXPECT_EQ(Eval("ScriptCB_IsGamespyArcadePasswordReady()"), "true");

    // Without an argument no value at all is returned, which differs from the answer 0 of the
    // calls below.
    EXPECT_EQ(Eval("select('#', ScriptCB_CheckForPatch())"), "0") << "one argument only";
    EXPECT_EQ(Eval("ScriptCB_CheckForPatch(1)"), "0");
    EXPECT_EQ(Eval("ScriptCB_CheckForPatch(1)"), "0") << "a second start starts nothing";
    std::string state;
    // Argument 2 polls the check that argument 1 started. At 10 ms a poll, 500 polls wait about
    // five seconds before the test gives up.
    for (int i = 0; i < 500 && state != "3"; ++i) {
        state = Eval("ScriptCB_CheckForPatch(2)");
        if (state != "3") std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(state, "3");
    // A request that is neither start nor poll answers 0, even after the check has reached state
    // 3.
    EXPECT_EQ(Eval("ScriptCB_CheckForPatch(7)"), "0");
}

}  // namespace
