// The input-option callbacks of the PC options screen: mouse and joystick
// sensitivity and dead zone of the current profile (per control mode of the
// shell's controlling controller), the joystick switch, the join address, the
// mouse mark, the keyboard's shift and control flags and the cursor.
//
//   ScriptCB_SetMouseSensitivity(40)                 -- stored when it differs; applied
//   ScriptCB_SetMouseMark() ... if ScriptCB_CheckMouseMark() then ... end
//
// Main thread only.
#pragma once

struct lua_State;

int ScriptGetMouseSensitivity(lua_State* L);
int ScriptGetJoySensitivity(lua_State* L);
int ScriptGetDeadZone(lua_State* L);
int ScriptSetMouseSensitivity(lua_State* L);
int ScriptSetJoySensitivity(lua_State* L);
int ScriptSetDeadZone(lua_State* L);
int ScriptIsJoystickEnabled(lua_State* L);
int ScriptSetJoystickEnabled(lua_State* L);
int ScriptSetReticuleTransparency(lua_State* L);
int ScriptGetReticuleTransparency(lua_State* L);
int ScriptGetProfileJoinIP(lua_State* L);
int ScriptSetProfileJoinIP(lua_State* L);
int ScriptSetMouseMark(lua_State* L);
int ScriptResetMouseMark(lua_State* L);
int ScriptCheckMouseMark(lua_State* L);
int ScriptGetKeyboardPCFlags(lua_State* L);
int ScriptEnableCursor(lua_State* L);
