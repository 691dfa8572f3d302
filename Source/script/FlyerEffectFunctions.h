// Mission-script functions of flyers and flyer paths, level animations and
// effect instances.
//
//   EntityFlyerTakeOff("dropship1")                     -- any other kind of object does nothing
//   PlayAnimationFromTo("door_open", 0, 2.5)
//   local fx = CreateEffect("tst_smoke")                -- nil when no such effect class
//   AttachEffectToObject(fx, "bunker1", "hp_smoke")
//   RemoveEffect(fx)                                    -- fx does nothing from now on
#pragma once

struct lua_State;

int ScriptEntityFlyerTakeOff(lua_State* L);
int ScriptEntityFlyerLand(lua_State* L);
int ScriptEntityFlyerInitAsFlying(lua_State* L);
int ScriptEntityFlyerInitAsLanded(lua_State* L);
int ScriptEnableFlyerPath(lua_State* L);
int ScriptPlayAnimation(lua_State* L);
int ScriptPauseAnimation(lua_State* L);
int ScriptRewindAnimation(lua_State* L);
int ScriptPlayAnimationFromTo(lua_State* L);
int ScriptSetAnimationStartPoint(lua_State* L);
int ScriptCreateEffect(lua_State* L);
int ScriptRemoveEffect(lua_State* L);
int ScriptAttachEffectToObject(lua_State* L);
int ScriptAttachEffectToMatrix(lua_State* L);
int ScriptGetEffectMatrix(lua_State* L);
int ScriptSetEffectMatrix(lua_State* L);
int ScriptIsEffectActive(lua_State* L);
int ScriptSetEffectActive(lua_State* L);
