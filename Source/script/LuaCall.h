// Calling Lua functions from the program.
//
//   if (BeginLuaCall("ifs_saveop_LoadProfileDone")) {   // pushes the function
//       lua_pushboolean(GetLuaState(), 1);             // arguments
//       EndLuaCall();                                  // protected call, results dropped
//   }
//   CallLuaFunctionNumber("SetLevel", 3.0f);           // the same in one step
//   CallLuaMethod("ifs_pausemenu", "Update");          // ifs_pausemenu.Update(ifs_pausemenu)
//
// A Begin call must be followed by its EndLuaCall before the next Begin (one
// call base). The convenience forms yield true when the function existed and
// was called, whatever the outcome of the call.
#pragma once

#include <cstdint>

struct lua_State;

bool BeginLuaCall(const char* name);
bool BeginLuaCallByRef(int reference);
bool BeginLuaMethodCall(const char* table, const char* method);
bool BeginLuaSelfCall(const char* table, const char* method);
// Status of the protected call (0 = success); the error message is dropped.
int EndLuaCall();

bool CallLuaFunction(const char* name);
bool CallLuaFunctionBool(const char* name, bool flag);
bool CallLuaFunctionNumber(const char* name, float x);
bool CallLuaLoadSaveSetTitle(const char16_t* text);
bool CallLuaMethod(const char* table, const char* method);
bool CallLuaMethodNumber(const char* table, const char* method, float x);
bool CallLuaMethodWideString(const char* table, const char* method, const char16_t* text);

// A 16-bit text as a Lua string of its code units, low byte first, with the
// two zero bytes of the terminator (length 2 * characters + 2).
void PushLuaWideString(lua_State* L, const char16_t* text);
// Reads such a string back into `out` (capacity in characters, terminator
// included; always terminated). An odd trailing byte is ignored. Yields the
// number of characters read; 0 (empty text) when the value is not a string.
int ReadLuaWideString(lua_State* L, int index, char16_t* out, int capacity);
