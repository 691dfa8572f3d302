/*
 * Wraps Lua stack calls on the shared state, which every helper looks up and tests again on each
 * call.
 */
#include "Source/script/LuaStackHelpers.h"

#include <lua5.1/lua.hpp>

#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"

void PopLuaValues(int32_t n) {
    lua_State* L = GetLuaState();
    if (L == nullptr || n <= 0) return;
    const int top = lua_gettop(L);
    // Keeps all but the top n: five values and n = 2 give lua_settop(-3), leaving three.
    lua_settop(L, n >= top ? 0 : -(n + 1));
}

void LuaPushInt(int32_t value) {
    lua_State* L = GetLuaState();
    if (L == nullptr) return;
    LuaPushInt(L, value);
}

bool IsLuaArgBool(int index) {
    lua_State* L = GetLuaState();
    return L != nullptr && lua_toboolean(L, index) != 0;
}

float GetLuaArgFloat(int index) {
    lua_State* L = GetLuaState();
    if (L == nullptr) return 0.0f;
    return LuaCheckFloat(L, index);
}
