// Mission-script functions of the cameras, the map and the screen: camera
// shots and the chase camera's placement before play, the overhead map
// camera, map markers, and object positions in the world and on screen.
//
//   AddCameraShot(1, 0, 0, 0, 10, 2, -5)               -- w, x, y, z, then the position
//   MapAddEntityMarker("cp1", "hud_target_icon", 3.0, 1, "red", true, false, true)
//   local x, y, z = GetWorldPosition("tst1_crate")      -- no result for an unknown name
#pragma once

struct lua_State;

int ScriptAddCameraShot(lua_State* L);
int ScriptSetCameraRotation(lua_State* L);
int ScriptSetCameraPosition(lua_State* L);
int ScriptMoveCameraToEntity(lua_State* L);
int ScriptGetMapCameraPosition(lua_State* L);
int ScriptSetMapCameraPosition(lua_State* L);
int ScriptSetMapCameraOffset(lua_State* L);
int ScriptSetMapCameraPitch(lua_State* L);
int ScriptSetMapCameraZoom(lua_State* L);
int ScriptGetMapCameraZoom(lua_State* L);
int ScriptSnapMapCamera(lua_State* L);
int ScriptSetMapNorthAngle(lua_State* L);
int ScriptDisableSmallMapMiniMap(lua_State* L);
int ScriptShowAllUnitsOnMinimap(lua_State* L);
int ScriptMapHideCommandPosts(lua_State* L);
int ScriptMapAddRegionMarker(lua_State* L);
int ScriptMapRemoveRegionMarker(lua_State* L);
int ScriptMapAddEntityMarker(lua_State* L);
int ScriptMapRemoveEntityMarker(lua_State* L);
int ScriptMapAddClassMarker(lua_State* L);
int ScriptMapRemoveClassMarker(lua_State* L);
int ScriptGetWorldPosition(lua_State* L);
int ScriptGetScreenPosition(lua_State* L);
int ScriptPrint3D(lua_State* L);
