// The general script functions of controllers, the dedicated server's start-up settings and mission launch.
// Controller numbers seen by scripts start at 1: controller n is input device n - 1.
#include <lua5.1/lua.hpp>

#include "Source/control/ControlRecord.h"
#include "Source/control/GameCamera.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/AddOnServices.h"
#include "Source/core/GameState.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/Shell.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/GeneralFunctions.h"
#include "Source/shell/GuiManager.h"
#include "base/NameHash.h"

namespace {

// Lets Lua scripts query and change the input devices, read the dedicated server's start-up
// settings and start a demo mission. Most functions are thin: they read their arguments from the
// Lua stack, pass them to OvInputManager, GameState or a session service, and push the answer. The
// int each returns is the number of results it pushed, so 0 gives the script nothing. The only
// state held here is the quit player and the patch-check flag, which last across script calls.
int s_quitPlayer = 0;
// True from program start until ScriptDoneCheckPatch clears it; nothing sets it again.
bool s_checkPatch = true;

// Optional controller argument (default 1) as a device index.
int DeviceArg(lua_State* L) { return lua_isnumber(L, 1) ? LuaToInt(L, 1) - 1 : 0; }

// Controller 1 released: device 0 reported lost, profile 0 a fresh unnamed one.
void ReleaseController1() {
    // Takes the controller number, not the device index: 1 here is device 0.
    OvInputManager::ReportMissingController(1);
    // The profile may be absent, in which case only the controller is reported.
    if (PlayerProfile* p = GetProfile(0)) {
        p->Clear();
        p->Reset(nullptr);
    }
}

}  // namespace

int ScriptSetAutoAcquireControllers(lua_State* L) {
    OvInputManager::SetAutoAcquire(lua_toboolean(L, 1) != 0);
    return 0;
}

int ScriptSetIgnoreControllerRemoval(lua_State* L) {
    OvInputManager::SetIgnoreRemoval(lua_toboolean(L, 1) != 0);
    return 0;
}

int ScriptReadAllControllers(lua_State* L) {
    const int n = lua_gettop(L);
    // Read before the change, since the script gets the earlier state back and can use it to
    // restore the mode.
    const bool before = OvInputManager::IsReadingAllControllers();
    const bool on = lua_toboolean(L, 1) != 0;
    // The argument count matters here, not the extra values: switching on with exactly two
    // arguments leaves shell flag 1 alone, while a third argument raises flag 2 even when
    // switching off.
    if (on && n != 2) OvInputManager::SetShellFlag(1, true);
    OvInputManager::SetReadAllControllers(on);
    if (n == 3) OvInputManager::SetShellFlag(2, true);
    lua_pushboolean(L, before ? 1 : 0);
    return 1;
}

int ScriptUnbindController(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return RefuseScriptArguments("ScriptCB_UnbindController");
    const int n = LuaToInt(L, 1);
    // 1 and -1 release controller 1 unconditionally; -2 does so only if there is a primary
    // controller, then also pulses the read-all mode. Any other number is accepted and does
    // nothing.
    if (n == 1 || n == -1) {
        ReleaseController1();
    } else if (n == -2) {
        if (OvInputManager::GetPrimaryController() >= 0) ReleaseController1();
        // The on-off pulse is skipped while read-all is active, because its second call would end
        // that mode.
        if (!OvInputManager::IsReadingAllControllers()) {
            OvInputManager::SetReadAllControllers(true);
            OvInputManager::SetReadAllControllers(false);
        }
    }
    return 0;
}

int ScriptGetPrimaryController(lua_State* L) {
    lua_pushnumber(L, OvInputManager::GetPrimaryController());
    return 1;
}

int ScriptGetSecondaryController(lua_State* L) {
    const int secondary = OvInputManager::GetSecondaryController();
    // No secondary controller becomes nil, which a script can test directly; device 0 would still
    // count as true in Lua.
    if (secondary < 0)
        lua_pushnil(L);
    else
        lua_pushnumber(L, secondary);
    return 1;
}

int ScriptSetHotController(lua_State* L) {
    const int previous = OvInputManager::GetPrimaryController();
    // A missing or non-numeric argument selects device -1; controller 2 selects device 1.
    OvInputManager::SelectPrimaryDevice(lua_isnumber(L, 1) ? LuaToInt(L, 1) - 1 : -1);
    // Fetched before the selection, and shifted to script numbering: device 0 comes back as 1, and
    // -1 as 0.
    lua_pushnumber(L, previous + 1);
    return 1;
}

int ScriptSwapPrimaryController(lua_State*) {
    OvInputManager::SwapPrimaryDevices();
    return 0;
}

int ScriptRestorePrimaryController(lua_State*) {
    OvInputManager::RestorePrimaryDevice();
    return 0;
}

int ScriptIsControllerConnected(lua_State* L) {
    // Connected for the script is IsDevicePresent; IsDeviceConnected answers the separate question
    // of ScriptIsControllerBound. Without a number both ask about device 0.
    lua_pushboolean(L, OvInputManager::IsDevicePresent(DeviceArg(L)) ? 1 : 0);
    return 1;
}

int ScriptIsControllerBound(lua_State* L) {
    lua_pushboolean(L, OvInputManager::IsDeviceConnected(DeviceArg(L)) ? 1 : 0);
    return 1;
}

int ScriptGetNumControllers(lua_State* L) {
    lua_pushnumber(L, OvInputManager::CountConnectedDevices());
    return 1;
}

int ScriptGetMaxControllers(lua_State* L) {
    lua_pushnumber(L, 1);
    return 1;
}

int ScriptReadLeftstick(lua_State* L) {
    const int n = lua_gettop(L);
    if (n > 1 || (n == 1 && !lua_isnumber(L, 1))) return RefuseScriptArguments("ScriptCB_ReadLeftstick");
    // This is a local player index counted from 0, unlike the controller numbers, so no 1 is
    // subtracted.
    const int player = n == 1 ? LuaToInt(L, 1) : 0;
    if (player != 0) return 0;   // only local player 0 has a controller
    const ControlRecord* record = OvInputManager::GetControlRecord(0);
    // Without a record the script gets no values at all, rather than two zeros.
    if (record == nullptr) return 0;
    LuaPushFloat(L, record->axes[0]);
    LuaPushFloat(L, record->axes[1]);
    return 2;
}

int ScriptGetAutoNetIsDedicated(lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
}

int ScriptGetAutoNetGameName(lua_State* L) {
    lua_pushstring(L, GetAutoNetGameName());
    return 1;
}

int ScriptGetAutoGetPlayerCount(lua_State* L) {
    lua_pushnumber(L, GetAutoNetPlayerCount());
    return 1;
}

int ScriptGetAutoNetScript(lua_State* L) {
    lua_pushstring(L, GetAutoNetScript());
    return 1;
}

int ScriptSetupAutoNetIsLan(lua_State* L) {
    lua_pushboolean(L, GetAutoNetIsLan() ? 1 : 0);
    return 1;
}

int ScriptSetupAutoNetMissions(lua_State*) {
    SetupAutoNetMissions();
    return 0;
}

int ScriptLaunchDemo(lua_State* L) {
    const int n = lua_gettop(L);
    if (n > 1 || (n == 1 && lua_type(L, 1) != LUA_TSTRING)) return RefuseScriptArguments("ScriptCB_LaunchDemo");
    // Outside the shell state the call is dropped before any session setting is touched.
    if (!IsShellStateCurrent()) return 0;
    const char* mission = n == 1 ? lua_tostring(L, 1) : "zol1a";
    SetLocalPlayerCount(1);
    SetMissionName(mission);
    SetDemoMode(true);
    GameCamera::SetAttractMode(true);
    GuiManager::Instance().SetScreen("", true);
    // The state change comes last, after the player count, mission name, demo mode and attract
    // camera have been set for the mission.
    GameState::SetState(GameState::kMissionId);
    return 0;
}

int ScriptSetQuitPlayer(lua_State* L) {
    s_quitPlayer = LuaToInt(L, 1);
    return 0;
}

int ScriptGetQuitPlayer(lua_State* L) {
    lua_pushnumber(L, s_quitPlayer);
    return 1;
}

int ScriptShouldShowLegal(lua_State* L) {
    lua_pushboolean(L, TakeLegalScreenTurn() ? 1 : 0);
    return 1;
}

int ScriptShouldCheckPatch(lua_State* L) {
    lua_pushboolean(L, s_checkPatch ? 1 : 0);
    return 1;
}

int ScriptDoneCheckPatch(lua_State*) {
    s_checkPatch = false;
    return 0;
}

int ScriptSetDCMap(lua_State* L) {
    // Anything but a string selects with hash 0; numbers are not converted to text here.
    SelectAddOnByMap(lua_type(L, 1) == LUA_TSTRING ? HashName(lua_tostring(L, 1)) : 0u);
    return 0;
}

// Shared by the table rows whose answer is fixed, so a change here affects each of them.
int ScriptAnswerFalse(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

int ScriptPauseDemoTimer(lua_State*) {
    GameState::SkipDemoTimer();
    return 0;
}

int ScriptUpdateScreen(lua_State*) {
    RunShellScreenUpdate();
    return 0;
}

// Keeps several script names callable without effect; removing it would leave its rows without a
// function.
int ScriptNoEffect(lua_State*) { return 0; }
