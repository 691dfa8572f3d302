/*
 * Small native functions that check their Lua arguments, hand the work to the runtime or a lookup,
 * and return the number of results they pushed.
 */
#include "Source/script/ScriptNatives.h"

#include <lua5.1/lua.hpp>

#include "base/NameHash.h"
#include "Source/objects/EntityClass.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptArgs.h"

int ScriptDoFile(lua_State* L) {
    if (LuaArgCount(L) != 1 || !IsLuaArgString(L, 1)) return 0;
    DoLuaFile(lua_tostring(L, 1));
    return 0;
}

int ScriptGetPlatform(lua_State* L) {
    lua_pushstring(L, "PC");
    return 1;
}

int ScriptIsPal(lua_State* L) {
    lua_pushnumber(L, 0);
    return 1;
}

int ScriptSetPs2ModelMemory(lua_State*) { return 0; }

int ScriptFindEntityClass(lua_State* L) {
    if (LuaArgCount(L) < 1) return 0;
    EntityClass* found = IsLuaArgString(L, 1) ? FindEntityClass(HashName(lua_tostring(L, 1))) : nullptr;
    // A miss pushes a null light userdata, which Lua treats as true, unlike the nil that the
    // object lookups below give.
    lua_pushlightuserdata(L, found);
    return 1;
}

int ScriptGetObjectPtr(lua_State* L) {
    LuaPushPointerOrNil(L, LuaArgObject(L, 1, HashName("GameObject")));
    return 1;
}

int ScriptGetEntityPtr(lua_State* L) {
    LuaPushPointerOrNil(L, LuaArgObject(L, 1, HashName("EntityEx")));
    return 1;
}
