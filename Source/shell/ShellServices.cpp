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

// The active target may have no name; turning null into "" lets callers compare the result without
// a null check.
const char* GetGuiActiveTargetName() {
    const char* name = GuiManager::Instance().GetActiveTargetName();
    return name != nullptr ? name : "";
}

const char* GetGuiPopupName() { return GuiManager::Instance().GetPopupName(); }

// A null name pushes nothing and the caller is not told.
void PushGuiScreen(const char* name, int controller) {
    if (name != nullptr) GuiManager::Instance().PushScreen(name, controller);
}

void PopGuiScreen() { GuiManager::Instance().PopScreen(nullptr); }

bool CallInterfaceFunction(const char* name) { return name != nullptr && CallLuaFunction(name); }

bool CallInterfaceFunctionNumber(const char* name, float value) {
    return name != nullptr && CallLuaFunctionNumber(name, value);
}

namespace {

// Pushes the global table of that name; false (nothing pushed) when it is no table.
bool PushGlobalTable(lua_State* L, const char* table) {
    // The raw lookup bypasses any metatable on the globals, so an undefined name simply yields nil
    // instead of running a script handler.
    lua_pushstring(L, table);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) == LUA_TTABLE) return true;
    lua_pop(L, 1);
    return false;
}

// The string on the top into `out` (cut to size - 1); false when it is no string.
bool CopyTopText(lua_State* L, char* out, int size) {
    // The exact type is tested because lua_tolstring would accept a number too and turn it into a
    // string on the stack; a number field therefore counts as no text.
    if (lua_type(L, -1) != LUA_TSTRING) return false;
    size_t n = 0;
    const char* text = lua_tolstring(L, -1, &n);
    // With size 8 and a text of 10 bytes, n becomes 7: bytes 0 to 6 are copied and the terminator
    // goes into out[7].
    if (n >= static_cast<size_t>(size)) n = static_cast<size_t>(size) - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
    return true;
}

}  // namespace

bool GetInterfaceTableText(const char* table, const char* field, char* out, int size) {
    lua_State* L = GetLuaState();
    if (L == nullptr || table == nullptr || field == nullptr || out == nullptr || size <= 0) return false;
    // Emptied before any lookup, so a failure from here on leaves the caller with "" and not with
    // old text.
    out[0] = 0;
    if (!PushGlobalTable(L, table)) return false;
    lua_pushstring(L, field);
    lua_rawget(L, -2);
    const bool found = CopyTopText(L, out, size);
    // Removes the field value and the table. The text had to be copied first, since Lua may free a
    // string once nothing refers to it.
    lua_pop(L, 2);
    return found;
}

bool GetInterfaceTableNumber(const char* table, const char* field, float* out) {
    lua_State* L = GetLuaState();
    if (L == nullptr || table == nullptr || field == nullptr || out == nullptr || !PushGlobalTable(L, table)) return false;
    lua_pushstring(L, field);
    lua_rawget(L, -2);
    const bool found = lua_type(L, -1) == LUA_TNUMBER;
    // Written only for a number, so a caller can preset a default and ignore the result.
    if (found) *out = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 2);
    return found;
}

int GetInterfaceListLength(const char* table) {
    lua_State* L = GetLuaState();
    if (L == nullptr || table == nullptr || !PushGlobalTable(L, table)) return 0;
    const int n = static_cast<int>(lua_objlen(L, -1));
    lua_pop(L, 1);
    return n;
}

bool GetInterfaceListRowText(const char* table, int row, const char* field, char* out, int size) {
    lua_State* L = GetLuaState();
    if (L == nullptr || table == nullptr || field == nullptr || out == nullptr || size <= 0) return false;
    out[0] = 0;
    if (!PushGlobalTable(L, table)) return false;
    // Rows count from 1; a row that does not exist pushes nil, which fails the table test below.
    lua_rawgeti(L, -1, row);
    bool found = false;
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushstring(L, field);
        lua_rawget(L, -2);
        found = CopyTopText(L, out, size);
        lua_pop(L, 1);
    }
    // Removes the row and the list. The field value was already popped inside the branch, so the
    // stack balances on both paths.
    lua_pop(L, 2);
    return found;
}
