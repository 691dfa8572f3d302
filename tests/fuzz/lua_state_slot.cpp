// Fuzz target: arbitrary bytes as stored script state. The bytes are unpacked
// as one packed value and, as a slot's deflated content (at most 512 bytes),
// loaded as the values a save holds; the stack must come back balanced, and
// every value unpacked must pack again within the work area or be refused.
#include <lua5.1/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Source/shell/LuaStateSlot.h"

namespace {

lua_State* State() {
    static lua_State* L = [] {
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
        return s;
    }();
    return L;
}

void RepackTop(lua_State* L, int count) {
    static std::vector<uint8_t> out(kPackedLuaValuesBytes);
    for (int i = -count; i < 0; ++i) {
        const int n = PackLuaValue(L, out.data(), static_cast<int>(out.size()), i);
        if (n > static_cast<int>(out.size())) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lua_State* L = State();
    const int top = lua_gettop(L);
    const int n = UnpackLuaValue(L, data, static_cast<int>(size < 65536 ? size : 65536));
    if (n > static_cast<int>(size)) std::abort();
    if (lua_gettop(L) != top + (n >= 0 ? 1 : 0)) std::abort();
    if (n >= 0) RepackTop(L, 1);
    lua_settop(L, top);

    uint8_t buffer[512] = {};
    std::memcpy(buffer, data, size < sizeof buffer ? size : sizeof buffer);
    const LuaStateSlot slot{buffer, 512, 512};
    const int values = LoadLuaValues(L, slot);
    if (values < 0 || lua_gettop(L) != top + values) std::abort();
    RepackTop(L, values);
    lua_settop(L, top);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
