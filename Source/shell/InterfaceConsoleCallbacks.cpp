// The interface rows over the console ("debugmenu" group) and the texture table.
#include <lua5.1/lua.hpp>

#include <cstdio>

#include "Graphics/PC/RedTexture.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "base/ConsoleEntry.h"
#include "base/ConsoleGroup.h"
#include "base/NameHash.h"

namespace {

constexpr const char* kMenuGroup = "debugmenu";
// "debugmenu." and the command, at most 61 characters.
constexpr int kCommandLineChars = 61;

}  // namespace

// gConsoleCmdList = { { ShowStr = name }, ... } in the group's order; empty without the group.
int ScriptGetConsoleCmds(lua_State* L) {
    lua_newtable(L);
    if (ConsoleGroup* group = ConsoleFindGroups(kMenuGroup, false)) {
        int row = 0;
        for (KtlList<ConsoleEntry>::Iterator it(group->entries); it.Get() != nullptr; it.Next()) {
            lua_newtable(L);
            lua_pushstring(L, it.Get()->name);
            lua_setfield(L, -2, "ShowStr");
            lua_rawseti(L, -2, ++row);
        }
    }
    lua_setglobal(L, "gConsoleCmdList");
    LuaCollectGarbage(false);
    return 0;
}

int ScriptDoConsoleCmd(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING || IsInNetGame()) return 0;
    char line[kCommandLineChars + 1];
    std::snprintf(line, sizeof line, "%s.%s", kMenuGroup, lua_tostring(L, 1));
    ConsoleExecute(nullptr, line);
    return 0;
}

int ScriptRemoveTexture(lua_State* L) {
    DeleteTexture(HashName(luaL_checklstring(L, 1, nullptr)));
    return 0;
}
