// Numbers at the boundary between the program and its scripts.
//
//   float x = LuaToFloat(L, 1);             // argument 1 as a 32-bit float (0 when not a number)
//   float y = LuaCheckFloat(L, 2);          // the same, raising the argument error when missing
//   int n = LuaToInt(L, 3);                 // the float, truncated toward zero
//   LuaPushFloat(L, x * 2.0f);              // every number handed to a script
//
// Scripts see single-precision numbers: every value read from or pushed to
// the Lua stack by a native function goes through these helpers, so a
// script that passes 0.1 gets back 0.100000001490116 in either direction.
#pragma once

#include <lua5.1/lua.hpp>

#include <cmath>
#include <cstdint>

inline float LuaRoundToFloat(lua_Number value) { return static_cast<float>(value); }

inline float LuaToFloat(lua_State* L, int index) { return LuaRoundToFloat(lua_tonumber(L, index)); }

inline float LuaCheckFloat(lua_State* L, int index) { return LuaRoundToFloat(luaL_checknumber(L, index)); }

inline float LuaOptFloat(lua_State* L, int index, float fallback) {
    return LuaRoundToFloat(luaL_optnumber(L, index, fallback));
}

// Truncation toward zero of the float; values outside the int range (and
// NaN) give 0 so that a script cannot provoke an undefined conversion.
inline int LuaFloatToInt(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<int>(value);
}

inline int LuaToInt(lua_State* L, int index) { return LuaFloatToInt(LuaToFloat(L, index)); }

inline int LuaCheckInt(lua_State* L, int index) { return LuaFloatToInt(LuaCheckFloat(L, index)); }

inline void LuaPushFloat(lua_State* L, float value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }

inline void LuaPushInt(lua_State* L, int value) { LuaPushFloat(L, static_cast<float>(value)); }
