// The video-option callbacks of the PC options screen: the profile's video
// record and resolution, the adapter's display and multisampling modes (their
// list boxes filled from the modes the video-mode cache accepts), the
// renderer's presets, brightness and contrast reaching the colour control.
//
//   ScriptCB_SetPCBrightnessContrast(0.6, 0.4)       -- brightness, contrast: applied at once
//   local preset, lighting, ... = ScriptCB_GetAutodetectPCVideoOptions()   -- 21 values
//   local selected = ScriptCB_FillResolutionTable(0, 0)   -- ifs_opt_pcvideo_reslistbox_contents
//
// Levels and switches travel 1-based (a switch reads 1 off, 2 on, and any value
// but 1 sets it). Every setter stores only what differs, then renews the
// profile's checksum. Main thread only.
#pragma once

struct lua_State;

int ScriptSetPCBrightnessContrast(lua_State* L);
int ScriptGetAutodetectPCVideoOptions(lua_State* L);
int ScriptGetPCVideoOptions(lua_State* L);
int ScriptGetCustomVideoOptions(lua_State* L);
int ScriptSetPCVideoOptions(lua_State* L);
int ScriptResetPCVideoOptionsToDefault(lua_State* L);
int ScriptIsPCVideoFixedFunction(lua_State* L);
int ScriptFillResolutionTable(lua_State* L);
int ScriptFillMultisampleTable(lua_State* L);
int ScriptSetResolution(lua_State* L);
int ScriptGetIdealResolution(lua_State* L);
int ScriptGetCustomResolution(lua_State* L);
int ScriptIsVideoModeSupported(lua_State* L);
int ScriptIsMultisamplingModeForcedFromDriver(lua_State* L);
int ScriptIsMultisamplingModeSupported(lua_State* L);
int ScriptGetMaxScreenSizeForMultisamplingMode(lua_State* L);
int ScriptGetMaxMultisamplingModeForScreenSize(lua_State* L);
int ScriptGetNumMultisamplingQualityModes(lua_State* L);
int ScriptGetMultisamplingModeDescription(lua_State* L);
