#include "Source/script/LuaCall.h"

#include <lua5.1/lua.hpp>

#include <cstdio>

#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"

namespace {

constexpr int kCallNameCapacity = 128;
// What the pending call calls, for its failure warning: "ScriptPostLoad",
// "t.m", "t:m"; empty for a call by reference (named from the function).
char s_callName[kCallNameCapacity] = {};

struct BeginContext {
    const char* table;
    const char* name;
    int reference;
    bool self;
    bool found;
};

// Leaves the function (and, for a self call, the table) on the stack when found.
void PushCallee(lua_State* L, void* context) {
    auto* c = static_cast<BeginContext*>(context);
    const int top = lua_gettop(L);
    if (c->table == nullptr) {
        if (c->name != nullptr)
            lua_getglobal(L, c->name);
        else
            lua_rawgeti(L, LUA_REGISTRYINDEX, c->reference);
        c->found = lua_isfunction(L, -1);
    } else {
        lua_getglobal(L, c->table);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, c->name);
            c->found = lua_isfunction(L, -1);
            if (c->found) {
                lua_remove(L, -2);
                if (c->self) lua_getglobal(L, c->table);
            }
        }
    }
    if (!c->found) lua_settop(L, top);
}

// Appends `text` to out[at..], cut to the capacity; yields the new length.
size_t AppendName(char* out, size_t at, const char* text) {
    while (*text != 0 && at + 1 < kCallNameCapacity) out[at++] = *text++;
    out[at] = 0;
    return at;
}

bool Begin(BeginContext context) {
    lua_State* L = GetLuaState();
    if (L == nullptr) return false;
    const int base = lua_gettop(L) + 1;
    if (!LuaRunUnpanicked(&PushCallee, &context) || !context.found) return false;
    GetLuaRuntime().callBase = base;
    size_t at = 0;
    if (context.table != nullptr) {
        at = AppendName(s_callName, at, context.table);
        at = AppendName(s_callName, at, context.self ? ":" : ".");
    }
    AppendName(s_callName, at, context.name != nullptr ? context.name : "");
    return true;
}

// The failed callee (the copy of the function kept at `function`) as the warning names it.
void NameCallee(lua_State* L, int function, const char* name, char* out, size_t size) {
    if (name[0] != 0) {
        std::snprintf(out, size, "%s", name);
        return;
    }
    lua_Debug ar{};
    lua_pushvalue(L, function);
    if (lua_getinfo(L, ">S", &ar) != 0 && ar.what != nullptr && ar.what[0] != 'C')
        std::snprintf(out, size, "a handler defined at %s:%d", ar.short_src, ar.linedefined);
    else
        std::snprintf(out, size, "a handler");
}

}  // namespace

bool BeginLuaCall(const char* name) { return name != nullptr && Begin({nullptr, name, 0, false, false}); }

// A raw read of the registry raises no error: no protection is needed.
bool BeginLuaCallByRef(int reference) {
    lua_State* L = GetLuaState();
    if (L == nullptr) return false;
    const int base = lua_gettop(L) + 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, base - 1);
        return false;
    }
    GetLuaRuntime().callBase = base;
    s_callName[0] = 0;
    return true;
}

bool BeginLuaMethodCall(const char* table, const char* method) {
    return table != nullptr && method != nullptr && Begin({table, method, 0, false, false});
}

bool BeginLuaSelfCall(const char* table, const char* method) {
    return table != nullptr && method != nullptr && Begin({table, method, 0, true, false});
}

int EndLuaCall() {
    lua_State* L = GetLuaState();
    LuaRuntime& runtime = GetLuaRuntime();
    const int base = runtime.callBase;
    runtime.callBase = 0;
    if (L == nullptr || base <= 0 || base > lua_gettop(L)) return LUA_ERRRUN;
    // The name and a copy of the function are kept for a failure's warning (a
    // callback the call makes may begin calls of its own); the name is looked
    // up only when the call fails.
    char name[kCallNameCapacity];
    AppendName(name, 0, s_callName);
    if (lua_checkstack(L, 2) == 0) {
        lua_settop(L, base - 1);
        return LUA_ERRMEM;
    }
    lua_pushvalue(L, base);
    lua_insert(L, base);
    const int status = lua_pcall(L, lua_gettop(L) - base - 1, 0, 0);
    if (status != 0) {
        char callee[kCallNameCapacity + 64];
        NameCallee(L, base, name, callee, sizeof callee);
        char where[sizeof callee + 32];
        std::snprintf(where, sizeof where, "script call of %s failed", callee);
        LogLuaError(L, where);
    }
    lua_settop(L, base - 1);
    return status;
}

bool CallLuaFunction(const char* name) {
    if (!BeginLuaCall(name)) return false;
    EndLuaCall();
    return true;
}

// The game-state code calls "ScriptPreInit", "ScriptInit" and "ScriptPostLoad" through it.
bool CallLuaGlobal(const char* name) { return CallLuaFunction(name); }

bool CallLuaFunctionBool(const char* name, bool flag) {
    if (!BeginLuaCall(name)) return false;
    lua_pushboolean(GetLuaState(), flag ? 1 : 0);
    EndLuaCall();
    return true;
}

bool CallLuaFunctionNumber(const char* name, float x) {
    if (!BeginLuaCall(name)) return false;
    LuaPushFloat(GetLuaState(), x);
    EndLuaCall();
    return true;
}

bool CallLuaLoadSaveSetTitle(const char16_t* text) {
    if (!BeginLuaCall("gPopup_Loadsave2_fnSetTitleStr")) return false;
    PushLuaWideString(GetLuaState(), text);
    EndLuaCall();
    return true;
}

bool CallLuaMethod(const char* table, const char* method) {
    if (!BeginLuaSelfCall(table, method)) return false;
    EndLuaCall();
    return true;
}

bool CallLuaMethodNumber(const char* table, const char* method, float x) {
    if (!BeginLuaSelfCall(table, method)) return false;
    LuaPushFloat(GetLuaState(), x);
    EndLuaCall();
    return true;
}

bool CallLuaMethodWideString(const char* table, const char* method, const char16_t* text) {
    if (!BeginLuaSelfCall(table, method)) return false;
    PushLuaWideString(GetLuaState(), text);
    EndLuaCall();
    return true;
}

void PushLuaWideString(lua_State* L, const char16_t* text) {
    if (text == nullptr) text = u"";
    size_t length = 0;
    while (text[length] != 0) ++length;
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (size_t i = 0; i <= length; ++i) {
        luaL_addchar(&buffer, static_cast<char>(text[i] & 0xFF));
        luaL_addchar(&buffer, static_cast<char>(text[i] >> 8));
    }
    luaL_pushresult(&buffer);
}

int ReadLuaWideString(lua_State* L, int index, char16_t* out, int capacity) {
    if (out == nullptr || capacity <= 0) return 0;
    out[0] = 0;
    if (lua_type(L, index) != LUA_TSTRING) return 0;
    size_t bytes = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(lua_tolstring(L, index, &bytes));
    int n = 0;
    for (size_t i = 0; i + 1 < bytes && n < capacity - 1; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) break;
        out[n++] = c;
    }
    out[n] = 0;
    return n;
}
