/*
 * Reads and writes named fields of the table on top of the Lua stack. Getters clear their output
 * first, then fetch the field through PushField and pop it again; setters check for a table with
 * CanStore, push one converted value and let StoreField consume it. Either path ends at the stack
 * height it started from.
 */
#include "Source/script/LuaFields.h"

#include <lua5.1/lua.hpp>

#include <cstring>

#include "base/KtlString.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"

namespace {

// Pushes table[key] (raw); false with nothing pushed when the top is not a table.
bool PushField(lua_State* L, const char* key) {
    if (L == nullptr || key == nullptr || !lua_istable(L, -1)) return false;
    lua_pushstring(L, key);
    // The raw get replaces the key with the field's value, so after a true result the caller must
    // pop one slot.
    lua_rawget(L, -2);
    return true;
}

// Sets table[key] = the value on top (raw) and pops it.
void StoreField(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    // Moves the key beneath the value, the order lua_rawset expects; the table is then at -3.
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

bool CanStore(lua_State* L, const char* key) { return L != nullptr && key != nullptr && lua_istable(L, -1); }

}  // namespace

void GetLuaFieldInt(lua_State* L, const char* key, int* out) {
    *out = 0;
    if (!PushField(L, key)) return;
    // Numeric strings count too: "-2.9" gives -2. The value passes through a float, so 16777217
    // gives 16777216.
    if (lua_isnumber(L, -1)) *out = LuaToInt(L, -1);
    lua_pop(L, 1);
}

void GetLuaReticuleAlpha(lua_State* L, float* out) {
    *out = 0.0f;
    if (!PushField(L, "iReticuleAlpha")) return;
    if (lua_isnumber(L, -1)) *out = LuaToFloat(L, -1);
    lua_pop(L, 1);
}

// A missing field is nil and reads as false, whereas 0 and "" are true in Lua.
void GetLuaFieldBool(lua_State* L, const char* key, bool* out) {
    *out = false;
    if (!PushField(L, key)) return;
    *out = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
}

void GetLuaFieldString(lua_State* L, const char* key, char* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) return;
    std::memset(buffer, 0, static_cast<size_t>(capacity));
    if (!PushField(L, key)) return;
    // lua_tostring would turn a number field into a string in the table; read a copy.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        lua_pushvalue(L, -1);
        StringCopy(buffer, lua_tostring(L, -1), capacity);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void SetLuaFieldFloat(lua_State* L, const char* key, float x) {
    if (!CanStore(L, key)) return;
    LuaPushFloat(L, x);
    StoreField(L, key);
}

void SetLuaFieldInt(lua_State* L, const char* key, int n) {
    if (!CanStore(L, key)) return;
    LuaPushInt(L, n);
    StoreField(L, key);
}

void SetLuaFieldBool(lua_State* L, const char* key, bool flag) {
    if (!CanStore(L, key)) return;
    lua_pushboolean(L, flag ? 1 : 0);
    StoreField(L, key);
}

void SetLuaFieldString(lua_State* L, const char* key, const char* text) {
    if (!CanStore(L, key)) return;
    // Null is stored as an empty string, since a nil would remove the field.
    lua_pushstring(L, text != nullptr ? text : "");
    StoreField(L, key);
}

void SetLuaFieldWideString(lua_State* L, const char* key, const char16_t* text) {
    if (!CanStore(L, key)) return;
    PushLuaWideString(L, text);
    StoreField(L, key);
}

void SetLuaFieldOpen(lua_State* L) {
    if (!CanStore(L, "Open")) return;
    lua_pushnil(L);
    StoreField(L, "Open");
}
