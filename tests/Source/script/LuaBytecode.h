// Bytecode of this Lua library for a source text (through lua_dump), for
// tests and fuzz seeds that must see binary chunks refused. "" when the
// source does not compile.
#pragma once

#include <lua5.1/lua.hpp>

#include <string>

inline std::string LuaBytecode(const char* source) {
    std::string code;
    lua_State* L = luaL_newstate();
    if (luaL_loadstring(L, source) == 0)
        lua_dump(
            L,
            [](lua_State*, const void* p, size_t n, void* ud) {
                static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
                return 0;
            },
            &code);
    lua_close(L);
    return code;
}
