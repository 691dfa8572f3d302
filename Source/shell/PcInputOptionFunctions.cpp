/*
 * Answers script calls by reading or changing the current player profile, the mouse position and
 * the keyboard state. Each callback takes its arguments from the Lua stack and returns the number
 * of results it pushed. The profile setters check the profile and arguments first, return early
 * when the stored value already matches, and renew the checksum after a write. Sensitivities are
 * picked by the control mode that GuiControlMode finds, so one call can read a different slot
 * after another controller takes over the shell. The mouse mark is the only state kept here,
 * shared by its set, reset and check callbacks.
 */
#include "Source/shell/PcInputOptionFunctions.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics/PC/pcRedRenderer.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RawControllerInputs.h"
#include "Source/control/RedKeyboard.h"
#include "Source/core/PlayerProfile.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/GuiManager.h"

namespace {

// The default of -1, -1 differs from 0, 0, which MousePosition gives for a position that is not
// finite.
struct MouseMark {
    int x = -1, y = -1;
};
MouseMark s_mark;

// The checksum is renewed before Apply runs, so the profile is already consistent when its
// settings take effect.
void ChecksumAndApply(PlayerProfile* p) {
    p->UpdateChecksum();
    p->Apply();
}

// The control mode of the shell's controlling controller (0 without one), a profile slot index.
int GuiControlMode() {
    const int controller = GuiManager::Instance().GetControllingController(GuiManager::GetActiveGuiIndex());
    const RawControllerInputs* r = OvInputManager::GetControllerState(controller >= 0 ? controller : 0);
    const int mode = r != nullptr ? r->GetControlMode() : 0;
    // The result indexes the sensitivity arrays directly, so a mode outside their slots falls back
    // to 0.
    return mode >= 0 && mode < kProfileControllerSlots ? mode : 0;
}

// A number argument, false when it is none or not finite.
bool FiniteArg(lua_State* L, int n, float* out) {
    if (lua_type(L, n) != LUA_TNUMBER) return false;
    const float v = LuaToFloat(L, n);
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A byte setting from a finite number (held to 0..255).
bool ByteArg(lua_State* L, int n, uint8_t* out) {
    float v = 0.0f;
    // Reads into a local first, so the caller's byte stays untouched when the argument is refused.
    // For example, 300 is stored as 255 and -4 as 0.
    if (!FiniteArg(L, n, &v)) return false;
    *out = static_cast<uint8_t>(std::clamp(LuaFloatToInt(v), 0, 255));
    return true;
}

void MousePosition(int* x, int* y) {
    float fx = 0.0f, fy = 0.0f;
    GuiManager::Instance().GetMousePosition(&fx, &fy);
    *x = std::isfinite(fx) ? LuaFloatToInt(fx) : 0;
    *y = std::isfinite(fy) ? LuaFloatToInt(fy) : 0;
}

}  // namespace

int ScriptGetMouseSensitivity(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    // Pushes the value and then the range's two ends, 1 and 100; without a profile the value is 0.
    LuaPushFloat(L, p != nullptr ? p->mouseSensitivity[GuiControlMode()] : 0.0f);
    LuaPushInt(L, 1);
    LuaPushInt(L, 100);
    return 3;
}

int ScriptGetJoySensitivity(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    const int mode = GuiControlMode();
    int value = 0;
    // Argument 0 picks the first array and any other value the second, while
    // ScriptSetJoySensitivity accepts 0 and 1 only.
    if (p != nullptr) value = LuaToInt(L, 1) == 0 ? p->joystickSensitivity0[mode] : p->joystickSensitivity1[mode];
    LuaPushInt(L, value);
    LuaPushInt(L, 1);
    LuaPushInt(L, 10);
    return 3;
}

int ScriptGetDeadZone(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    LuaPushInt(L, p != nullptr ? p->deadZone : 5);
    LuaPushInt(L, 1);
    LuaPushInt(L, 10);
    return 3;
}

int ScriptSetMouseSensitivity(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    float v = 0.0f;
    if (p == nullptr || !FiniteArg(L, 1, &v)) return 0;
    // The reference keeps the comparison and the write on the same slot, with the control mode
    // looked up once.
    float& stored = p->mouseSensitivity[GuiControlMode()];
    if (stored == v) return 0;
    stored = v;
    ChecksumAndApply(p);
    return 0;
}

int ScriptSetJoySensitivity(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    uint8_t v = 0;
    float axis = 0.0f;
    if (p == nullptr || !ByteArg(L, 1, &v) || !FiniteArg(L, 2, &axis)) return 0;
    const int a = LuaFloatToInt(axis);
    // Any other axis is dropped before the array is chosen, so a wrong number cannot change the
    // second axis.
    if (a != 0 && a != 1) return 0;
    uint8_t& stored = (a == 0 ? p->joystickSensitivity0 : p->joystickSensitivity1)[GuiControlMode()];
    if (stored == v) return 0;
    stored = v;
    ChecksumAndApply(p);
    return 0;
}

int ScriptSetDeadZone(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    uint8_t v = 0;
    if (p == nullptr || !ByteArg(L, 1, &v) || p->deadZone == v) return 0;
    p->deadZone = v;
    ChecksumAndApply(p);
    return 0;
}

int ScriptIsJoystickEnabled(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    // Without a profile the joystick counts as enabled.
    lua_pushboolean(L, p == nullptr || p->joystickEnabled != 0);
    return 1;
}

int ScriptSetJoystickEnabled(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr) return 0;
    // A number or a string enables; a boolean by its truth; anything else disables.
    const int type = lua_type(L, 1);
    // The number 0 enables as well, since only its type is looked at; false, nil and a missing
    // argument disable.
    const bool on = type == LUA_TNUMBER || type == LUA_TSTRING || (type == LUA_TBOOLEAN && lua_toboolean(L, 1) != 0);
    const uint8_t v = on ? 1 : 0;
    if (p->joystickEnabled == v) return 0;
    p->joystickEnabled = v;
    ChecksumAndApply(p);
    return 0;
}

int ScriptSetReticuleTransparency(lua_State* L) {
    // Only checks the argument: luaL_checknumber raises a Lua error when it is not convertible to
    // a number. Nothing is stored, and the getter below gives a constant 1.
    luaL_checknumber(L, 1);
    return 0;
}

int ScriptGetReticuleTransparency(lua_State* L) {
    LuaPushFloat(L, 1.0f);
    return 1;
}

int ScriptGetProfileJoinIP(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr) {
        lua_pushstring(L, "");
        return 1;
    }
    // The length is bounded by the field, so an address that fills it without a terminator is not
    // read past its end.
    lua_pushlstring(L, p->joinAddress, strnlen(p->joinAddress, sizeof(p->joinAddress)));
    return 1;
}

int ScriptSetProfileJoinIP(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr || lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return 0;
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    // Clearing the whole field first removes the tail of a longer earlier address. The copy stops
    // one byte short, so the last byte stays zero as terminator.
    std::memset(p->joinAddress, 0, sizeof(p->joinAddress));
    std::memcpy(p->joinAddress, text, std::min(length, sizeof(p->joinAddress) - 1));
    // Only the checksum is renewed; unlike the sensitivity setters, this one does not call Apply.
    p->UpdateChecksum();
    return 0;
}

int ScriptSetMouseMark(lua_State*) {
    MousePosition(&s_mark.x, &s_mark.y);
    return 0;
}

int ScriptResetMouseMark(lua_State*) {
    s_mark = MouseMark{};
    return 0;
}

int ScriptCheckMouseMark(lua_State* L) {
    int x = 0, y = 0;
    MousePosition(&x, &y);
    // Compares whole numbers, so the mouse counts as moved once either converted coordinate
    // differs.
    lua_pushboolean(L, x != s_mark.x || y != s_mark.y);
    return 1;
}

int ScriptGetKeyboardPCFlags(lua_State* L) {
    const RawControllerInputs* r = OvInputManager::GetControllerState(0);
    const RedKeyboard* k = r != nullptr ? r->Keyboard() : nullptr;
    // Either key of a pair is enough. Without controller 0's state or its keyboard both results
    // are false.
    lua_pushboolean(L, k != nullptr && (k->IsKeyDown(0x2A) || k->IsKeyDown(0x36)));
    lua_pushboolean(L, k != nullptr && (k->IsKeyDown(0x1D) || k->IsKeyDown(0x9D)));
    return 2;
}

int ScriptEnableCursor(lua_State* L) {
    // A call without arguments shows the cursor, but an explicit nil hides it.
    SetInterfaceCursorVisible(lua_gettop(L) == 0 || lua_toboolean(L, 1) != 0);
    return 0;
}
