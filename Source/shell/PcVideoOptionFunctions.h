// The video-option callbacks of the PC options screen that reach the colour
// control: the brightness and contrast sliders, and the autodetected video
// options (the detected hardware profile's recommendation).
//
//   ScriptCB_SetPCBrightnessContrast(0.6, 0.4)       -- brightness, contrast: applied at once
//   local preset, lighting, ... = ScriptCB_GetAutodetectPCVideoOptions()   -- 21 values
//
// Levels and switches travel 1-based (a switch reads 1 off, 2 on). Main thread only.
#pragma once

struct lua_State;

int ScriptSetPCBrightnessContrast(lua_State* L);
int ScriptGetAutodetectPCVideoOptions(lua_State* L);
