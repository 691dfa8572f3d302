// Stack helpers on the game's Lua state (GetLuaState()).
//
//   LuaPushInt(3);                      // a number
//   if (IsLuaArgBool(2)) ...            // Lua truth: only nil and false are false
//   float x = GetLuaArgFloat(1);        // raises the argument error for a non-number
//   PopLuaValues(2);
//
// Each does nothing (or yields false / 0) while no Lua state is open.
// GetLuaArgFloat raises a Lua error: call it only from a native function.
#pragma once

#include <cstdint>

// Removes the top n values (n <= 0 and n beyond the stack's size are clamped).
void PopLuaValues(int32_t n);
void LuaPushInt(int32_t value);
bool IsLuaArgBool(int index);
float GetLuaArgFloat(int index);
