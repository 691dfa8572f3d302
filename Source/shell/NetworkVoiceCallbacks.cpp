// The shell network callbacks of the voice options: the headset on and off,
// local echo, the send and receive presets, single send and receive
// permissions towards a lobby row's player and each player's voice status,
// over the local voice talker and the voice routing table.
#include <lua5.1/lua.hpp>

#include "Source/core/MissionListServices.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/net/VoiceTalker.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/ShellServices.h"
#include "sound/Engine.h"

namespace {

// Connects Lua voice options to one local voice talker and a routing table that holds permissions
// between pairs of player slots. Enabling binds the talker to a slot and disabling gives it slot
// 255; presets are stored on the talker and then applied, while the permission setters write a
// single entry for the talker's slot and another player's. The status getters weigh both
// directions of that table against the talker's own state and answer with a small number. Lua
// arguments are first turned into slots, and a slot of -1 means there is none.
constexpr int kNoSlot = 255;
constexpr int kNoOutputDevice = 4;
// Remembers the last echo setting carried out while a talker existed, so that enabling the headset
// again can restore it.
bool s_localEcho = false;

int PushNumber(lua_State* L, int value) {
    LuaPushFloat(L, static_cast<float>(value));
    return 1;
}

int PausingController() {
    const int joystick = GetPauseMenuPausingJoystick();
    return joystick >= 0 ? joystick : 0;
}

int ControllerArgument(lua_State* L, int n) {
    // A missing argument or a numeric string is not LUA_TNUMBER, so both fall back to the pausing
    // controller.
    return lua_type(L, n) == LUA_TNUMBER ? LuaToInt(L, n) : PausingController();
}

// The player slot a controller speaks for: the controller itself in the shell, else the local
// player of the pausing viewport.
int VoicePlayerSlot(int controller) {
    if (IsShellStateCurrent()) return controller;
    return GetLocalPlayerSlot(GetPauseMenuPausingViewport() == 1 ? 1 : 0);
}

// Folds two cases into null, no talker at all and a talker on slot 255, so callers need one test.
VoiceTalker* BoundTalker() {
    VoiceTalker* talker = GetLocalVoiceTalker();
    return talker != nullptr && talker->GetPlayerSlot() != kNoSlot ? talker : nullptr;
}

bool IsRoutingSlot(int slot) {
    const VoiceRouting* r = GetVoiceRoutingTable();
    // The lower bound turns away the -1 that RowSlot gives for a row below 1.
    return r != nullptr && slot >= 0 && slot < r->GetSlotCount();
}

// The player slot of lobby row `row` (from 1), -1 when there is none.
int RowSlot(int row) { return row >= 1 ? GetLobbyPlayerSlot(row - 1) : -1; }

// Echo means a slot may send to and receive from itself. Outside a session the talker borrows slot
// 0 for this, so binding must come before the slot is read. On the way out the permissions are
// cleared first and the slot released last, because after the release the slot to clear would be
// lost. In a session the talker keeps the slot it has.
void SetVoiceLocalEcho(bool on) {
    VoiceTalker* talker = GetLocalVoiceTalker();
    if (talker == nullptr) return;
    const bool session = IsNetworkGame();
    const bool headset = IsVoiceInputPresent(talker->GetInputDevice());
    if (!session && on && headset) talker->SetPlayerSlot(0);
    const int slot = talker->GetPlayerSlot();
    if (IsRoutingSlot(slot)) {
        GetVoiceRoutingTable()->SetSendAllowed(slot, slot, on);
        GetVoiceRoutingTable()->SetReceiveAllowed(slot, slot, on);
    }
    if (!session && !on && headset) talker->SetPlayerSlot(kNoSlot);
    s_localEcho = on;
}

// One permission between the talker's slot and a lobby row's player; rows without a routing slot
// reach no setter.
void SetPermission(lua_State* L, bool send) {
    VoiceTalker* talker = BoundTalker();
    if (talker == nullptr || lua_type(L, 1) != LUA_TNUMBER) return;
    const int own = talker->GetPlayerSlot();
    const int other = RowSlot(LuaToInt(L, 1));
    if (!IsRoutingSlot(own) || !IsRoutingSlot(other)) return;
    // Lua truth applies: the number 0 allows, while nil, false or a missing second argument
    // forbids.
    const bool allow = lua_toboolean(L, 2) != 0;
    if (send)
        GetVoiceRoutingTable()->SetSendAllowed(own, other, allow);
    else
        GetVoiceRoutingTable()->SetReceiveAllowed(own, other, allow);
}

// A number names a lobby row from 1; without one the pausing controller's number is used as the
// slot. Row 0 gives -1, which the callers' IsRoutingSlot check rejects.
int StatusTarget(lua_State* L) { return lua_gettop(L) >= 1 && lua_type(L, 1) == LUA_TNUMBER ? RowSlot(LuaToInt(L, 1)) : PausingController(); }

// Expects both slots and the table to have been checked by the caller. For another player, 0 means
// sending is not enabled there, 4 or 5 that the talker's voice is allowed through at both ends (5
// while t talks). Otherwise 3 means the talker still accepts t, 2 that only t still allows sending
// to the talker, and 1 neither.
int SendStatus(int t, int m, const VoiceTalker* talker) {
    const VoiceRouting* r = GetVoiceRoutingTable();
    if (t == m) return !r->IsSendingEnabled(m) ? 0 : IsVoiceTalkerSending(talker) ? 5 : 4;
    if (!r->IsSendingEnabled(t)) return 0;
    if (r->IsSendAllowed(m, t) && r->IsReceiveAllowed(t, m)) return r->IsTalking(t) ? 5 : 4;
    if (r->IsReceiveAllowed(m, t)) return 3;
    return r->IsSendAllowed(t, m) ? 2 : 1;
}

// Has the same preconditions as SendStatus but tests IsReceivingEnabled first. Code 6 marks a
// player who can receive without sending enabled, so it is decided before the talking test picks 5
// or 4.
int ReceiveStatus(int t, int m, const VoiceTalker* talker) {
    const VoiceRouting* r = GetVoiceRoutingTable();
    if (t == m) {
        if (r->IsSendingEnabled(m)) return IsVoiceTalkerReceiving(talker) ? 5 : 4;
        return r->IsReceivingEnabled(m) ? 6 : 0;
    }
    if (!r->IsReceivingEnabled(t)) return 0;
    if (r->CanBeHeardBy(m, t)) return !r->IsSendingEnabled(t) ? 6 : r->IsTalking(m) ? 5 : 4;
    if (r->IsSendAllowed(m, t)) return 3;
    return r->IsReceiveAllowed(t, m) ? 2 : 1;
}

}  // namespace

int ScriptVoiceEnable(lua_State* L) {
    if (Snd::GetOutputType() == kNoOutputDevice) return 0;
    const bool on = lua_toboolean(L, 1) != 0;
    const int controller = ControllerArgument(L, 2);
    const int slot = VoicePlayerSlot(controller);
    VoiceTalker* talker = GetLocalVoiceTalker();
    if (slot < 0 || talker == nullptr) return 0;
    if (on)
        SetLocalVoicePlayer(slot);
    else
        talker->SetPlayerSlot(kNoSlot);
    if (PlayerProfile* profile = GetProfile(controller)) {
        // The slot is read back after binding, so the profile records 1 only when the talker
        // really ended up on the requested slot.
        profile->voiceChat = on && talker->GetPlayerSlot() == slot ? 1 : 0;
        profile->UpdateChecksum();
    }
    // Self permissions belong to a slot, so a remembered echo has to be set again for the slot
    // just bound.
    if (on && s_localEcho) SetVoiceLocalEcho(true);
    return 0;
}

int ScriptGetVoiceEnable(lua_State* L) {
    const int slot = VoicePlayerSlot(ControllerArgument(L, 1));
    // The slot only has to exist; the answer is whether the talker is bound to one at all.
    lua_pushboolean(L, slot >= 0 && BoundTalker() != nullptr ? 1 : 0);
    return 1;
}

int ScriptSetVoiceLocalEchoEnable(lua_State* L) {
    if (lua_type(L, 1) == LUA_TNUMBER) SetVoiceLocalEcho(LuaToFloat(L, 1) > 0.0f);
    return 0;
}

int ScriptSetVoiceSendPreset(lua_State* L) {
    VoiceTalker* talker = GetLocalVoiceTalker();
    if (talker == nullptr || lua_type(L, 1) != LUA_TNUMBER) return 0;
    talker->SetSendPreset(LuaToInt(L, 1));
    // The preset must be stored first, since only the talker is handed over here.
    ApplyVoicePresets(talker);
    return 0;
}

int ScriptGetVoiceSendPreset(lua_State* L) {
    const VoiceTalker* talker = GetLocalVoiceTalker();
    return PushNumber(L, talker != nullptr ? talker->GetSendPreset() : 5);
}

int ScriptSetVoiceReceivePreset(lua_State* L) {
    VoiceTalker* talker = GetLocalVoiceTalker();
    if (talker == nullptr || lua_type(L, 1) != LUA_TNUMBER) return 0;
    talker->SetReceivePreset(LuaToInt(L, 1));
    ApplyVoicePresets(talker);
    return 0;
}

int ScriptGetVoiceReceivePreset(lua_State* L) {
    const VoiceTalker* talker = GetLocalVoiceTalker();
    return PushNumber(L, talker != nullptr ? talker->GetReceivePreset() : 5);
}

int ScriptSetVoiceSendEnable(lua_State* L) {
    SetPermission(L, true);
    return 0;
}

int ScriptSetVoiceReceiveEnable(lua_State* L) {
    SetPermission(L, false);
    return 0;
}

int ScriptGetVoiceSendStatus(lua_State* L) {
    const VoiceTalker* talker = GetLocalVoiceTalker();
    if (talker == nullptr) return PushNumber(L, 0);
    const int m = talker->GetPlayerSlot();
    const int t = StatusTarget(L);
    // When a slot fails the check, 1 tells the script that the talker is unbound and 0 that some
    // other lookup failed.
    if (!IsRoutingSlot(m) || !IsRoutingSlot(t)) return PushNumber(L, m == kNoSlot ? 1 : 0);
    return PushNumber(L, SendStatus(t, m, talker));
}

int ScriptGetVoiceReceiveStatus(lua_State* L) {
    const VoiceTalker* talker = GetLocalVoiceTalker();
    if (talker == nullptr) return PushNumber(L, 0);
    const int m = talker->GetPlayerSlot();
    const int t = StatusTarget(L);
    if (!IsRoutingSlot(m) || !IsRoutingSlot(t)) return PushNumber(L, m == kNoSlot ? 1 : 0);
    return PushNumber(L, ReceiveStatus(t, m, talker));
}

int ScriptGetVoiceRenderConnected(lua_State* L) {
    const VoiceTalker* talker = BoundTalker();
    // Returning no value makes a script see nil for not connected, as a pushed 0 would count as
    // true in Lua.
    if (talker == nullptr || !GetVoiceRoutingTable()->IsReceivingEnabled(talker->GetPlayerSlot())) return 0;
    return PushNumber(L, 1);
}

int ScriptGetVoiceCaptureConnected(lua_State* L) {
    const VoiceTalker* talker = BoundTalker();
    if (talker == nullptr || !GetVoiceRoutingTable()->IsSendingEnabled(talker->GetPlayerSlot())) return 0;
    return PushNumber(L, 1);
}

int ScriptGetVoiceTVGain(lua_State* L) {
    const VoiceTalker* talker = BoundTalker();
    if (talker == nullptr || GetVoiceOutputDeviceCount() <= 1) return PushNumber(L, 0);
    // The cast drops the fraction, so a volume of 0.57 is reported as 5.
    return PushNumber(L, static_cast<int>(GetVoiceOutputVolume(talker->GetOutputDevice(), 1) * 10.0f));
}
