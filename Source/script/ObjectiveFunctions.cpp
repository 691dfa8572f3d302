/*
 * Lua-callable functions that read their arguments from the stack, turn texts into name hashes and
 * timers or objects into pointers, and hand them to the HUD, network, flag, space assault and
 * mission clock code. The small helpers at the top do the shared argument work, so a key, team
 * mask or timer is read the same way wherever they are used. No state is kept here; it lives in
 * the systems called. The returned integer tells Lua how many pushed values are results.
 */
#include "Source/script/ObjectiveFunctions.h"

#include <lua5.1/lua.hpp>

#include <cmath>

#include "Source/core/ProfileServices.h"
#include "Source/hud/EndDisplay.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSettings.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/objects/Timer.h"
#include "Source/posts/FlagItem.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "base/Localize.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kTwoFlagKeyword = 0x9DB77DA7u;

// luaL_checkstring raises a Lua error for a missing or non-string argument and does not return
// then, so callers read their key before they change anything. A number passes, as its text.
uint32_t KeyArg(lua_State* L, int n) { return HashName(luaL_checkstring(L, n)); }

// The mask of the optional team argument n; all teams when it is absent.
uint32_t TeamMaskArg(lua_State* L, int n) {
    uint32_t mask = kAllTeamsMask;
    // The mask is reset when the argument is present but is no number, so such a value addresses
    // all teams just like an absent one.
    if (!lua_isnoneornil(L, n) && !LuaArgTeamMask(L, n, &mask)) mask = kAllTeamsMask;
    return mask;
}

// LuaArgTimer gives an untyped pointer; the cast holds as long as the lookup registered for timers
// deals in Timer addresses.
Timer* TimerArg(lua_State* L, int n) { return static_cast<Timer*>(LuaArgTimer(L, n)); }

// A timer's number (value or rate), nil for no timer.
int PushTimerNumber(lua_State* L, float (Timer::*get)() const) {
    if (Timer* t = TimerArg(L, 1))
        LuaPushFloat(L, (t->*get)());
    else
        lua_pushnil(L);
    return 1;
}

// Shared by the defeat (-1), mission (0) and victory (1) clocks. An omitted team becomes 0.
int SetClock(lua_State* L, int32_t kind) {
    Timer* t = TimerArg(L, 1);
    const int team = lua_isnoneornil(L, 2) ? 0 : LuaCheckInt(L, 2);
    // Two null cases are kept apart: an explicit nil or missing timer is passed on as null, while
    // a stale or unknown timer leaves the clock as it is.
    if (t != nullptr || lua_isnoneornil(L, 1)) SetMissionClock(t, kind, team);
    return 0;
}

// A finite float of a checked argument; false (the call does nothing) for NaN or infinity.
bool CheckedFinite(lua_State* L, int n, float* out) {
    *out = LuaCheckFloat(L, n);
    return std::isfinite(*out);
}

}  // namespace

int ScriptAddMissionObjective(lua_State* L) {
    const int team = LuaCheckInt(L, 1);
    const uint32_t text = KeyArg(L, 2);
    // The popup key is optional, and 0 stands for none. lua_isstring also accepts numbers, which
    // are hashed as their text.
    const uint32_t popup = lua_isstring(L, 3) ? HashName(lua_tostring(L, 3)) : 0;
    AddObjectiveToDisplays(text, popup, team);
    return 0;
}

int ScriptActivateObjective(lua_State* L) {
    SetObjectiveStateOnDisplays(KeyArg(L, 1), 2);
    return 0;
}

int ScriptCompleteObjective(lua_State* L) {
    SetObjectiveStateOnDisplays(KeyArg(L, 1), 3);
    return 0;
}

int ScriptAddMissionHint(lua_State* L) {
    AddMissionHint(KeyArg(L, 1));
    return 0;
}

int ScriptShowObjectiveTextPopup(lua_State* L) {
    // The key is read before the profile option is looked at, so a bad argument raises its error
    // whether or not details are on.
    const uint32_t key = KeyArg(L, 1);
    if (IsProfileObjectiveDetailsOn()) ShowTextPopup(key, 2);
    return 0;
}

int ScriptShowSelectionTextPopup(lua_State* L) {
    ShowTextPopup(KeyArg(L, 1), 3);
    return 0;
}

int ScriptShowMessageText(lua_State* L) {
    const uint32_t key = KeyArg(L, 1);
    const uint32_t mask = TeamMaskArg(L, 2);
    bool showHere = true;
    // In a network game the host sends the event and shows the text itself only if it has local
    // players. A client sends nothing and just shows it. Outside a network game the text is shown
    // directly.
    if (IsNetworkGame()) {
        const bool client = IsMultiplayerClient();
        if (!client) SendShowMessageEvent(key, mask);
        showHere = client || GetLocalPlayerCount() > 0;
    }
    if (showHere) ShowMessageTextToTeams(key, mask, nullptr);
    return 0;
}

int ScriptBroadcastVoiceOver(lua_State* L) {
    const uint32_t key = KeyArg(L, 1);
    SendVoiceOverEvent(key, TeamMaskArg(L, 2));
    return 0;
}

int ScriptSetFlagGameplayType(lua_State* L) {
    const uint32_t h = KeyArg(L, 1);
    // The keyword is compared by hash, and a text that matches none of the three selects type 0.
    FlagItem::SetGameType(h == HashName("1flag") ? 2 : h == HashName("campaign") ? 1 : h == kTwoFlagKeyword ? 3 : 0);
    return 0;
}

int ScriptSpaceAssaultEnable(lua_State* L) {
    SpaceAssault::Get().Enable(LuaArgBool(L, 1));
    return 0;
}

int ScriptSpaceAssaultAddCriticalSystem(lua_State* L) {
    Entity* e = LuaArgObject(L, 1, GameObject::kTypeId);
    const int points = LuaCheckInt(L, 2);
    float x = 0.0f, y = 0.0f;
    // The single & is deliberate: with && a non-finite x would skip reading argument 4, and y
    // would go unchecked.
    const bool finite = CheckedFinite(L, 3, &x) & CheckedFinite(L, 4, &y);
    // Shown unless the script says otherwise: an absent or nil fifth argument counts as true.
    const bool shown = lua_isnoneornil(L, 5) || LuaArgBool(L, 5);
    if (e == nullptr || !finite) return 0;
    // The cast keeps the low 16 bits of the points, so 65537 arrives as 1.
    SpaceAssault::Get().AddCriticalSystem(e->AsGameObject(), static_cast<uint16_t>(points), x, y, shown);
    return 0;
}

int ScriptSpaceAssaultLinkCriticalSystems(lua_State* L) {
    const int n = LuaTableLength(L, 1);
    // The length test guards the fixed array below; a longer table is refused whole, not cut off.
    if (!lua_istable(L, 1) || n > SpaceAssault::kMaxSystems) return 0;
    GameObject* chain[SpaceAssault::kMaxSystems] = {};
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        LuaPushTableItem(L, 1, i);
        // The item's absolute stack index is needed because the argument readers take a position.
        // It is popped before the break test, so the stack is level on both ways out of the loop.
        const int slot = lua_gettop(L);
        // Names only: a light userdata or number in the table ends the chain too. For {"a", "b",
        // 5, "c"} with a and b known, two systems are linked and "c" is never looked at.
        Entity* e = lua_type(L, slot) == LUA_TSTRING ? LuaArgObject(L, slot, GameObject::kTypeId) : nullptr;
        lua_pop(L, 1);
        if (e == nullptr) break;   // no registered system: the chain ends here
        chain[count++] = e->AsGameObject();
    }
    SpaceAssault::Get().LinkCriticalSystems(chain, count);
    return 0;
}

int ScriptSpaceAssaultSetupTeamNumbers(lua_State* L) {
    const int first = LuaCheckInt(L, 1), second = LuaCheckInt(L, 2);
    SpaceAssault::Get().SetupTeamNumbers(first, second);
    return 0;
}

int ScriptSpaceAssaultSetupBitmaps(lua_State* L) {
    uint32_t hashes[SpaceAssault::kBitmaps] = {};
    // A skipped bitmap keeps hash 0 and its place: ("a", nil, "b") fills entries 0 and 2. Numbers
    // are not taken as names here.
    for (int i = 0; i < SpaceAssault::kBitmaps; ++i)
        if (lua_type(L, i + 1) == LUA_TSTRING) hashes[i] = HashName(lua_tostring(L, i + 1));
    SpaceAssault::Get().SetupBitmaps(hashes);
    return 0;
}

int ScriptSpaceAssaultGetScoreLimit(lua_State* L) {
    LuaPushInt(L, GetNetSettings().assaultScoreLimit);
    return 1;
}

int ScriptFindTimer(lua_State* L) {
    LuaPushPointerOrNil(L, TimerArg(L, 1));
    return 1;
}

int ScriptStopTimer(lua_State* L) {
    if (Timer* t = TimerArg(L, 1)) t->Stop();
    return 0;
}

int ScriptSetTimerRate(lua_State* L) {
    Timer* t = TimerArg(L, 1);
    float rate = 0.0f;
    // Both conditions must hold: a rate of NaN or infinity never reaches the timer.
    if (CheckedFinite(L, 2, &rate) && t != nullptr) t->SetRate(rate);
    return 0;
}

// The getter goes in as a member pointer, so value and rate share one lookup and one nil rule.
int ScriptGetTimerValue(lua_State* L) { return PushTimerNumber(L, &Timer::GetValue); }

int ScriptGetTimerRate(lua_State* L) { return PushTimerNumber(L, &Timer::GetRate); }

int ScriptGetTimerName(lua_State* L) {
    if (Timer* t = TimerArg(L, 1))
        lua_pushstring(L, t->GetName());
    else
        lua_pushnil(L);
    return 1;
}

int ScriptShowTimer(lua_State* L) {
    // In a network game a machine without local players leaves its HUD timer untouched.
    if (IsNetworkGame() && GetLocalPlayerCount() < 1) return 0;
    SetHudTimer(lua_isnoneornil(L, 1) ? nullptr : TimerArg(L, 1));
    return 0;
}

int ScriptSetDefeatTimer(lua_State* L) { return SetClock(L, -1); }

int ScriptSetMissionTimer(lua_State* L) { return SetClock(L, 0); }

int ScriptSetVictoryTimer(lua_State* L) { return SetClock(L, 1); }

int ScriptSetMissionEndMovie(lua_State* L) {
    luaL_checkstring(L, 1);   // the movie set: required, unused
    const char* movie = luaL_checkstring(L, 2);
    const int language = GetLanguage();
    // Languages 3 and 4 have their own movie file; every other number falls back to ingame.mvs.
    const char* file = language == 3 ? "ingamefr.mvs" : language == 4 ? "ingamegr.mvs" : "ingame.mvs";
    // Without an end display the call has no effect, though both arguments have been checked by
    // then.
    if (EndDisplay* display = GetEndDisplay()) display->SetMissionEndMovie(file, movie);
    return 0;
}
