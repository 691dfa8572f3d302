// What the lower subsystems ask of the interface shell (ShellServices.h): the
// GUI manager's screens, the interface scripts' functions and tables.
#include "Source/shell/ShellServices.h"

#include <lua5.1/lua.hpp>

#include <cstring>

#include "Source/script/LuaCall.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/GuiManager.h"

const char* GetGuiTopScreenName() { return GuiManager::Instance().GetTopScreenName(); }

bool IsGuiScreenInStack(const char* name) { return name != nullptr && GuiManager::Instance().IsScreenInStack(name); }

uint32_t GetGuiScreenChangeCount() { return GuiManager::GetScreenChangeCount(); }

const char* GetGuiActiveTargetName() {
    const char* name = GuiManager::Instance().GetActiveTargetName();
    return name != nullptr ? name : "";
}

void PushGuiScreen(const char* name, int controller) {
    if (name != nullptr) GuiManager::Instance().PushScreen(name, controller);
}

void PopGuiScreen() { GuiManager::Instance().PopScreen(nullptr); }

bool CallInterfaceFunction(const char* name) { return name != nullptr && CallLuaFunction(name); }

bool CallInterfaceFunctionNumber(const char* name, float value) {
    return name != nullptr && CallLuaFunctionNumber(name, value);
}

bool GetInterfaceTableText(const char* table, const char* field, char* out, int size) {
    lua_State* L = GetLuaState();
    if (L == nullptr || table == nullptr || field == nullptr || out == nullptr || size <= 0) return false;
    out[0] = 0;
    lua_pushstring(L, table);
    lua_rawget(L, LUA_GLOBALSINDEX);
    bool found = false;
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushstring(L, field);
        lua_rawget(L, -2);
        if (lua_type(L, -1) == LUA_TSTRING) {
            size_t n = 0;
            const char* text = lua_tolstring(L, -1, &n);
            if (n >= static_cast<size_t>(size)) n = static_cast<size_t>(size) - 1;
            std::memcpy(out, text, n);
            out[n] = 0;
            found = true;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}
