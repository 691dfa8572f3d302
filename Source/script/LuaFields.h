// Fields of the Lua table at the top of the stack, read and written raw
// (without metamethods). Each call leaves the stack as it found it; when the
// top value is not a table the getters give their empty value and the
// setters do nothing.
//
//   lua_getglobal(L, "ifs_opt_general");
//   int n; GetLuaFieldInt(L, "iVolume", &n);
//   SetLuaFieldBool(L, "bEnabled", true);
//   lua_pop(L, 1);
#pragma once

#include <cstdint>

struct lua_State;

// A number (or numeric string) truncated toward zero; 0 otherwise.
void GetLuaFieldInt(lua_State* L, const char* key, int* out);
// "iReticuleAlpha" as a float; 0 when not a number.
void GetLuaReticuleAlpha(lua_State* L, float* out);
// Lua truth of the field.
void GetLuaFieldBool(lua_State* L, const char* key, bool* out);
// Zero-fills the buffer, then copies a string or number field (cut to capacity-1).
void GetLuaFieldString(lua_State* L, const char* key, char* buffer, int capacity);

void SetLuaFieldFloat(lua_State* L, const char* key, float x);
void SetLuaFieldInt(lua_State* L, const char* key, int n);
void SetLuaFieldBool(lua_State* L, const char* key, bool flag);
void SetLuaFieldString(lua_State* L, const char* key, const char* text);
void SetLuaFieldWideString(lua_State* L, const char* key, const char16_t* text);
// table["Open"] = nil
void SetLuaFieldOpen(lua_State* L);
