// The shell network callbacks of the session flags, the network shell, the
// online sign-in, the pending network errors, the connection facts, the
// bandwidth and the patch check.
#include <lua5.1/lua.hpp>

#include <atomic>
#include <cstring>

#include "Source/core/PlayerProfile.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/ProfileCallbacksLocal.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "platform/win32/NativeThread.h"

namespace {

constexpr int kErrorTextUnits = 256;
// A small stack is enough because the thread does nothing but store one value.
constexpr size_t kPatchThreadStack = 16 * 1024;

// Keeps the last error text: RefreshNetError writes it only for a severity of 1 or more, and
// clearing an error does not empty it.
char16_t s_netErrorText[kErrorTextUnits] = {};
// The highest severity ScriptGetLatestError has handed to the script since the last reset or
// clear. Only a higher one counts as new there.
int s_lastReportedSeverity = 0;
bool s_trackSignInErrors = true;
bool s_noCableNotice = false;
bool s_skipToNetworkMenu = false;

// The patch check: one thread, started at most once, that only reports "finished" (3).
class PatchCheck {
public:
    ~PatchCheck() {
        // The thread writes through a pointer to this object, so it must have ended before the
        // object is gone.
        if (started_) JoinNativeThread(handle_);
    }
    void Start() {
        if (started_) return;
        // A failed start leaves started_ false, so a later request tries again. After a success it
        // stays true, even when the thread has finished, and the destructor relies on it to know
        // that the handle is valid.
        started_ = StartNativeThread(Run, this, 0, kPatchThreadStack, &handle_);
    }
    int State() const { return state_.load(); }

private:
    static void Run(void* self) { static_cast<PatchCheck*>(self)->state_.store(3); }
    // The only member the thread touches, hence atomic. It goes straight from 0 to 3.
    std::atomic<int> state_{0};
    bool started_ = false;
    uint64_t handle_ = 0;
};
PatchCheck s_patchCheck;

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

int PushNumber(lua_State* L, int value) {
    LuaPushFloat(L, static_cast<float>(value));
    return 1;
}

// The optional first number, 1 when absent.
int KindArgument(lua_State* L) { return lua_type(L, 1) == LUA_TNUMBER ? LuaToInt(L, 1) : 1; }

// The more severe of the online-service error and the join error (the online one on a tie); its
// localized text in s_netErrorText when the severity is 1 or more.
int RefreshNetError() {
    const char* netKey = nullptr;
    const char* joinKey = nullptr;
    const int net = GetNetErrorText(&netKey);
    const int join = GetJoinErrorText(&joinKey);
    // With online severity 3 and join severity 5, the join key and 5 are used; with 4 and 4, the
    // online key is used.
    const char* key = join > net ? joinKey : netKey;
    const int severity = join > net ? join : net;
    // Returns before the text is touched, so ScriptGetError can still show the text of an error
    // that is no longer current.
    if (severity < 1) return 0;
    LocalizeToBuffer(s_netErrorText, sizeof s_netErrorText, key != nullptr ? HashName(key) : 0);
    // Ends the text within the buffer whatever the localization call wrote.
    s_netErrorText[kErrorTextUnits - 1] = 0;
    return severity;
}

// True when the current join error is a full session or a wrong password, judged by its key and
// not by its severity. ScriptGetError uses this to drop these two errors as it returns their text.
bool IsJoinErrorCleared() {
    const char* key = nullptr;
    GetJoinErrorText(&key);
    return key != nullptr &&
           (std::strcmp(key, "ifs.mp.joinerrors.full") == 0 || std::strcmp(key, "ifs.mp.joinerrors.password") == 0);
}

}  // namespace

// Forgets only what has been reported. Unlike ScriptClearError, it does not cancel a login.
void ResetNetworkErrorReports() { s_lastReportedSeverity = 0; }

int ScriptGetOnlineService(lua_State* L) {
    lua_pushstring(L, "Velmora");
    return 1;
}

int ScriptInNetGame(lua_State* L) { return PushBool(L, IsInNetGame()); }

// One result without pushing one: the caller's own last argument comes back.
int ScriptSetInNetGame(lua_State* L) {
    SetInNetGame(lua_toboolean(L, 1) != 0);
    // The function promises one result, so an empty stack needs a nil to return.
    if (lua_gettop(L) == 0) lua_pushnil(L);
    return 1;
}

int ScriptInMultiplayer(lua_State* L) { return PushBool(L, IsInMultiplayer()); }
int ScriptInNetSession(lua_State* L) { return PushBool(L, IsInNetSession()); }
int ScriptNetWasHost(lua_State* L) { return PushBool(L, NetWasHost()); }
int ScriptNetWasDedicated(lua_State* L) { return PushBool(L, NetWasDedicated()); }
// Nothing in the session records a dedicated server's quit code: it reads 0.
int ScriptNetWasDedicatedQuit(lua_State* L) { return PushNumber(L, 0); }
int ScriptNetWasClient(lua_State* L) { return PushBool(L, NetWasClient()); }

int ScriptOpenNetShell(lua_State* L) {
    NetOpenShell(KindArgument(L));
    return 0;
}

int ScriptIsNetworkOn(lua_State* L) { return PushBool(L, IsNetworkGame()); }

int ScriptCloseNetShell(lua_State* L) {
    NetCloseShell(KindArgument(L));
    return 0;
}

int ScriptIsBootInvitePending(lua_State* L) { return PushBool(L, false); }
int ScriptGetAutoAssignTeams(lua_State* L) { return PushBool(L, GetAutoAssignTeams()); }

// Reports an error once, and after that only a worse one. Severities 3, 3, 5, 4 on successive
// calls give 3, 0, 5, 0. Two results are returned in every case, with an empty text beside the 0.
int ScriptGetLatestError(lua_State* L) {
    const int severity = RefreshNetError();
    if (severity > s_lastReportedSeverity) {
        s_lastReportedSeverity = severity;
        PushNumber(L, severity);
        PushLuaWideString(L, s_netErrorText);
        return 2;
    }
    PushNumber(L, 0);
    PushLuaWideString(L, u"");
    return 2;
}

// Can be called repeatedly for the same error, because it does not raise s_lastReportedSeverity.
// If 5 was reported and no error is current now, it still gives 5 with the kept text.
int ScriptGetError(lua_State* L) {
    const int severity = RefreshNetError();
    int shown = severity > s_lastReportedSeverity ? severity : s_lastReportedSeverity;
    // A full session or a wrong password is cleared here and shown as severity 0, but its text is
    // still returned below. The clearing can also cancel the login, when the last reported
    // severity was above 7.
    if (IsJoinErrorCleared()) {
        ScriptClearError(L);
        shown = 0;
    }
    PushNumber(L, shown);
    PushLuaWideString(L, s_netErrorText);
    return 2;
}

int ScriptClearError(lua_State*) {
    // Must come before the reset, since it depends on the reported severity: 8 cancels the login
    // and 7 does not.
    if (s_lastReportedSeverity > 7) CancelNetLogin();
    s_lastReportedSeverity = 0;
    return 0;
}

// Three answers: 0 while the sign-in is still running, 1 when it ended signed in, and -1 when it
// is idle without being signed in.
int ScriptIsLoginDone(lua_State* L) {
    if (!IsOnlineSignInIdle()) return PushNumber(L, 0);
    return PushNumber(L, IsOnlineSignedIn() ? 1 : -1);
}

int ScriptIsLoggedIn(lua_State* L) { return PushBool(L, IsOnlineSignedIn()); }

int ScriptGetLoginName(lua_State* L) {
    // Returns no value at all, which a Lua assignment reads as nil.
    if (!IsOnlineSignedIn()) return 0;
    lua_pushstring(L, GetOnlineLoginName(0));
    return 1;
}

int ScriptStartLogin(lua_State*) {
    StartOnlineSignIn(0);
    return 0;
}

// Signs in without user input under a fixed name. Profile 0 is reset and named after ResetProfiles
// and before it is made current, so the profile that becomes current already has the new name. The
// login name is set even if there is no profile 0.
int ScriptStartLoginDedicatedServer(lua_State*) {
    StartOnlineSignIn(0);
    ResetProfiles();
    if (PlayerProfile* profile = GetProfile(0)) profile->Reset(u"AUTONET");
    SetNetLoginName(0, "AUTONET");
    MakeProfileCurrentAndBind(0);
    return 0;
}

int ScriptCancelLogin(lua_State*) {
    CancelNetLogin();
    return 0;
}

int ScriptTrackLoginErrors(lua_State* L) {
    s_trackSignInErrors = lua_toboolean(L, 1) != 0;
    return 0;
}

int ScriptIsGuest(lua_State* L) { return PushBool(L, false); }

int ScriptIsGamespyArcadePasswordReady(lua_State* L) { return PushBool(L, GetNetSettings().joinPassword[0] != 0); }

int ScriptIsNetHWPresent(lua_State* L) { return PushBool(L, true); }
int ScriptIsNetCableIn(lua_State* L) { return PushBool(L, IsNetCableIn()); }

int ScriptSetNoticeNoCable(lua_State* L) {
    s_noCableNotice = lua_toboolean(L, 1) != 0;
    return 0;
}

int ScriptGetIPAddr(lua_State* L) {
    lua_pushstring(L, GetLocalIpText());
    return 1;
}

// Request 1 starts the check and returns 0; request 2 returns the state, so a script starts with 1
// and then polls with 2 until it reads 3. Other numbers give 0. Repeating request 1 starts no
// second thread.
int ScriptCheckForPatch(lua_State* L) {
    if (lua_gettop(L) != 1) return 0;
    const int request = LuaToInt(L, 1);
    if (request == 1) s_patchCheck.Start();
    return PushNumber(L, request == 2 ? s_patchCheck.State() : 0);
}

int ScriptSkipToNTGUI(lua_State* L) { return PushBool(L, s_skipToNetworkMenu); }

int ScriptGetSkipToNTGUIProfileName(lua_State* L) {
    PushLuaWideString(L, u"");
    return 1;
}

int ScriptResetSkipToNTGUI(lua_State*) {
    s_skipToNetworkMenu = false;
    return 0;
}

// One result without pushing one: the caller's own last argument comes back.
int ScriptSearchStatsRank(lua_State* L) {
    if (lua_gettop(L) == 0) lua_pushnil(L);
    return 1;
}

int ScriptGetBandwidth(lua_State* L) { return PushNumber(L, NetGetBandwidthPercent()); }

int ScriptSetBandwidth(lua_State* L) {
    if (lua_type(L, 1) != LUA_TNUMBER) return 0;
    // Held to 0..100: a negative or larger share would give a negative or inflated budget.
    const int percent = LuaToInt(L, 1);
    NetSetBandwidthPercent(percent < 0 ? 0 : percent > 100 ? 100 : percent);
    // Follows the set call so that the new percentage is the one applied. An argument that is not
    // a number returns earlier and changes nothing.
    NetApplyBandwidthSetting();
    return 0;
}

int ScriptGetPlayerAwardsEnabled(lua_State* L) { return PushBool(L, ArePlayerAwardsEnabled()); }

int ScriptSetPlayerAwardsEnabled(lua_State* L) {
    SetPlayerAwardsEnabled(lua_toboolean(L, 1) != 0);
    return 0;
}

int ScriptLastSignInError(lua_State* L) {
    // Stands for every code without a case below, such as 2 or 4. The script receives the key
    // itself, not a localized text.
    const char* key = "ifs.mp.velmora.SIGNIN_SERVICE_NOT_SIGNED_IN";
    switch (GetOnlineSignInError()) {
        case 1: key = "ifs.mp.velmora.SIGNIN_SERVICE_NOT_AVAILABLE"; break;
        case 3: key = "ifs.mp.velmora.SIGNIN_CONNECTION_FAILURE"; break;
        case 5: key = "ifs.mp.velmora.SIGNIN_INVALID_CREDENTIALS"; break;
        default: break;
    }
    lua_pushstring(L, key);
    return 1;
}
