// The general script functions of pause and quit, campaign progress, the scene, script drawing and transitions.
#include <lua5.1/lua.hpp>

#include <cctype>
#include <cmath>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/LevelLoad.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/ProcessServices.h"
#include "Source/core/Shell.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/DrawAllBeamBetween.h"
#include "Source/shell/DrawAllParticleAt.h"
#include "Source/shell/GeneralFunctions.h"
#include "Source/shell/PauseMenu.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/NameHash.h"
#include "platform/win32/Win32.h"

namespace {

// Bounds the slot numbers that ProgressIndex accepts, and with them the indices used on a
// profile's progress array.
constexpr int kProgressSlots = 16;
constexpr int kPlayerListButton = 17;

// "ScriptCB_CheckPlayerListDone": 1 once the button was seen released in the first half second.
int s_playerListWait = 0;

// A progress slot: 1 to 16; any other number is slot 1.
int ProgressIndex(lua_State* L, int n) {
    // LuaToInt runs only when Lua can read the argument as a number. Scripts count slots from 1
    // and the array from 0, so 16 gives index 15, while 0, 17 or a missing argument gives index 0.
    const int slot = lua_isnumber(L, n) ? LuaToInt(L, n) : 1;
    return slot >= 1 && slot <= kProgressSlots ? slot - 1 : 0;
}

// The decimal value of a text's leading digits (0 when there are none), at most 1000.
int LeadingNumber(const char* text) {
    int n = 0;
    // A null text or one without a leading digit leaves 0, and "12abc" gives 12. The size test
    // ends the loop long before n could overflow, however many digits follow.
    for (const char* p = text; p != nullptr && std::isdigit(static_cast<unsigned char>(*p)) && n <= 1000; ++p)
        n = n * 10 + (*p - '0');
    return n;
}

// a << 24 | r << 16 | g << 8 | b, each value truncated to its low byte.
uint32_t ColourArg(lua_State* L, int r) {
    // Red, green, blue and alpha are read from arguments r to r + 3, but alpha lands in the top
    // byte: 255, 128, 0, 64 gives 0x40FF8000. The mask wraps instead of clamping, so 256 becomes 0
    // and -1 becomes 255.
    const auto byte = [L](int n) { return static_cast<uint32_t>(LuaToInt(L, n)) & 0xFFu; };
    return byte(r + 3) << 24 | byte(r) << 16 | byte(r + 1) << 8 | byte(r + 2);
}

bool PlayerListButtonHeld() {
    const ControlRecord* record = OvInputManager::GetControlRecord(PauseMenu::GetPausingJoystick());
    // A pausing controller without a record counts as not holding the button.
    return record != nullptr && record->TestBit(kPlayerListButton);
}

}  // namespace

// An unlisted hash gives kind 2, and so does the 0 that ScriptBeginScreenTransition passes for a
// keyword that is not a string.
int TransitionKindOf(uint32_t keywordHash) {
    switch (keywordHash) {
        case 0x6BFBD198u: return 1;
        case 0x02BA7498u: return 3;
        case 0xEC70B044u: return 4;
        case 0x027FDD70u: return 5;
        case 0xF497CC4Cu: return 6;
        case 0xCA020C79u: return 7;
        default: return 2;
    }
}

int ScriptRestartMission(lua_State*) {
    // The pause flags are cleared in the shell too; only the request for the mission state depends
    // on being outside it.
    for (int view = 0; view < PauseMenu::kViews; ++view) PauseMenu::SetPlayerPaused(view, false);
    if (!IsInShell()) RequestMissionState();
    return 0;
}

int ScriptQuitToShell(lua_State*) {
    if (!IsInShell()) RequestQuitToShell();
    return 0;
}

int ScriptMinimizeWindow(lua_State*) {
    if (g_hWnd != nullptr) ShowWindow(g_hWnd, SW_MINIMIZE);
    return 0;
}

int ScriptPausingIsPrimary(lua_State* L) {
    lua_pushboolean(L, PauseMenu::GetPausingJoystick() == OvInputManager::GetPrimaryController() ? 1 : 0);
    return 1;
}

int ScriptSkipToPlayerList(lua_State* L) {
    lua_pushboolean(L, PauseMenu::GetSkipToPlayerList() ? 1 : 0);
    return 1;
}

int ScriptResetSkipToPlayerList(lua_State*) {
    PauseMenu::ResetSkipToPlayerList();
    return 0;
}

int ScriptCheckPlayerListDone(lua_State* L) {
    const bool held = PlayerListButtonHeld();
    bool done = false;
    // A button seen up during the first half second sets the wait flag, and from then on a full
    // press and release is needed. Opened at 10.0 and seen up at 10.2, the check stays false until
    // a press at 12.0 clears the flag, then turns true at the release. A button held through the
    // whole half second leaves the flag at 0, so its first release is enough.
    if (GetMissionTime() < PauseMenu::GetOpenedAt() + 0.5f) {
        if (!held) s_playerListWait = 1;
    } else if (s_playerListWait == 1) {
        if (held) s_playerListWait = 0;
    } else {
        done = !held;
    }
    lua_pushboolean(L, done ? 1 : 0);
    return 1;
}

int ScriptGetMissionTime(lua_State* L) {
    LuaPushFloat(L, IsShellStateCurrent() ? GetShellTimeSinceEntry() : GetMissionTime());
    return 1;
}

int ScriptIsGameOver(lua_State* L) {
    lua_pushboolean(L, !IsShellStateCurrent() && IsMissionOver() ? 1 : 0);
    return 1;
}

int ScriptGetSPProgress(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    lua_pushnumber(L, p != nullptr ? p->progress[ProgressIndex(L, 1)] : 0);
    return 1;
}

int ScriptSetSPProgress(lua_State* L) {
    const int slot = ProgressIndex(L, 1);
    int value = LuaToInt(L, 2);
    // Clamping comes before the comparison and the cast, because progress is stored in a byte: 300
    // becomes 255, where a bare cast would give 44.
    value = value < 0 ? 0 : value > 255 ? 255 : value;
    PlayerProfile* profiles[2] = {GetCurrentProfile(), GetProfile(1)};
    for (PlayerProfile* p : profiles) {
        // Progress can rise but not fall. If both pointers name the same profile, the second pass
        // finds the value already stored and skips it. The checksum must follow the write, since
        // it covers the changed profile.
        if (p == nullptr || p->progress[slot] >= value) continue;
        p->progress[slot] = static_cast<uint8_t>(value);
        p->UpdateChecksum();
    }
    return 0;
}

int ScriptUnlockableState(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    const char* text = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    // Scripts number unlockables from 1 in the leading digits of the text, so "12" asks for index
    // 11. Without a profile or a text the answer is false.
    lua_pushboolean(L, p != nullptr && text != nullptr && p->IsUnlocked(LeadingNumber(text) - 1) ? 1 : 0);
    return 1;
}

int ScriptUnlockUnlockable(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr || !lua_isstring(L, 1)) return 0;
    p->Unlock(LeadingNumber(lua_tostring(L, 1)) - 1);
    return 0;
}

int ScriptGetLastBattleVictory(lua_State* L) {
    lua_pushnumber(L, GetLastBattleVictory());
    return 1;
}

int ScriptSetLastBattleVictoryValid(lua_State* L) {
    // A false, nil or missing argument stores -1 as the result; a true one leaves the stored value
    // as it is.
    if (lua_toboolean(L, 1) == 0) SetLastBattleVictory(-1);
    return 0;
}

int ScriptPostLoadHack(lua_State*) {
    BuildSoldierAnimatorPools();
    DrawAllParticleAt* sprites = DrawAllParticleAt::Get();
    // Both script draw lists are emptied before they are activated, so entries queued earlier do
    // not carry over.
    sprites->Clear();
    sprites->Activate(0);
    DrawAllBeamBetween* beams = DrawAllBeamBetween::Get();
    beams->Clear();
    beams->Activate(0xFFFFFFFFu);
    return 0;
}

int ScriptDrawBeamBetween(lua_State* L) {
    Matrix4 from, to;
    // Arguments 5 to 8 are the colour, hence the minimum of eight; 9 and 10 are optional and fall
    // back to 0 and 1. The check runs before IsLive, so a malformed call is reported even when
    // there is no list to draw into.
    if (lua_gettop(L) < 8 || !LuaArgMatrix(L, 1, &from) || !LuaArgMatrix(L, 2, &to) || !IsLuaArgString(L, 3))
        return RefuseScriptArguments("DrawBeamBetween");
    if (!DrawAllBeamBetween::IsLive()) return 0;
    ScriptBeam beam;
    // Row 3 of each matrix supplies an end point; the other rows play no part in the beam.
    beam.from = from.Row(3);
    beam.to = to.Row(3);
    beam.texture = HashName(lua_tostring(L, 3));
    beam.width = LuaToFloat(L, 4);
    beam.colour = ColourArg(L, 5);
    beam.extraA = lua_isnumber(L, 9) ? LuaToFloat(L, 9) : 0.0f;
    beam.extraB = lua_isnumber(L, 10) ? LuaToFloat(L, 10) : 1.0f;
    DrawAllBeamBetween::Get()->Queue(beam);
    return 0;
}

int ScriptDrawParticleAt(lua_State* L) {
    Matrix4 at;
    // Seven arguments are required because the colour fills 4 to 7; argument 8 is optional and
    // defaults to 0.
    if (lua_gettop(L) < 7 || !LuaArgMatrix(L, 1, &at) || !IsLuaArgString(L, 2))
        return RefuseScriptArguments("DrawParticleAt");
    if (!DrawAllParticleAt::IsLive()) return 0;
    ScriptSprite sprite;
    sprite.position = at.Row(3);
    sprite.texture = HashName(lua_tostring(L, 2));
    sprite.size = LuaToFloat(L, 3);
    sprite.colour = ColourArg(L, 4);
    sprite.extra = lua_isnumber(L, 8) ? LuaToFloat(L, 8) : 0.0f;
    DrawAllParticleAt::Get()->Queue(sprite);
    return 0;
}

int ScriptEnableScene(lua_State* L) {
    const bool on = lua_toboolean(L, 1) != 0;
    if (CameraManager* cameras = GetCameraManager()) {
        // The view count is brought up to date with the local players before the views are
        // switched, whether on or off.
        cameras->SetViewCount(GetLocalPlayerCount());
        cameras->SetViewsEnabled(on);
    }
    if (on) {
        UpdateTerrainDetail();
        FlushDrawQueues();
    } else {
        ResetTerrain();
    }
    return 0;
}

int ScriptDisableFlyerShadows(lua_State*) {
    SetFlyerShadowsEnabled(false);
    return 0;
}

int ScriptBeginScreenTransition(lua_State* L) {
    if (lua_gettop(L) != 6) return RefuseScriptArguments("BeginScreenTransition");
    const auto kind = [L](int n) { return TransitionKindOf(lua_isstring(L, n) ? HashName(lua_tostring(L, n)) : 0u); };
    // The script's order differs from Begin's: arguments 2 and 3 go first, then the integer from
    // argument 1, then argument 4 and the two kinds.
    ScreenTransition::Begin(LuaToFloat(L, 2), LuaToFloat(L, 3), LuaToInt(L, 1), LuaToFloat(L, 4), kind(5), kind(6), nullptr,
                           nullptr);
    return 0;
}
