// The mission scripts' region functions: "GetRegion", "ActivateRegion",
// "DeactivateRegion", "GetRegionName" and "IsCharacterInRegion" (RegionScripts.h).
#include <lua5.1/lua.hpp>

#include <cmath>
#include <cstdint>

#include "Source/script/LuaRuntime.h"
#include "Source/world/ActiveRegion.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RegionListQueries.h"
#include "Source/world/RegionScripts.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

namespace {

// A listed region given as a light user value, or the region a name text names; else null.
RedRegion* RegionArgument(lua_State* L, int index) {
    // The address is looked for among the listed regions before it is cast, so an outdated one
    // becomes null. Names must be real strings: lua_type reports a number as a number, and it
    // yields null.
    if (lua_type(L, index) == LUA_TLIGHTUSERDATA) {
        void* p = lua_touserdata(L, index);
        return IsListedRegion(p) ? static_cast<RedRegion*>(p) : nullptr;
    }
    if (lua_type(L, index) == LUA_TSTRING) return FindRegionById(HashName(lua_tostring(L, index)));
    return nullptr;
}

int ScriptGetRegion(lua_State* L) {
    if (RedRegion* r = RegionArgument(L, 1))
        lua_pushlightuserdata(L, r);
    else
        lua_pushnil(L);
    return 1;
}

int ScriptActivateRegion(lua_State* L) {
    // The argument may resolve to null, which is passed on as it is.
    ActiveRegions::Activate(RegionArgument(L, 1));
    return 0;
}

int ScriptDeactivateRegion(lua_State* L) {
    ActiveRegions::Deactivate(RegionArgument(L, 1));
    return 0;
}

int ScriptGetRegionName(lua_State* L) {
    const RedRegion* r = RegionArgument(L, 1);
    // A region carries only its id, so the text is fetched back from the string pool by that hash.
    // The result is nil both for no region and for an id without pooled text.
    const char* name = r != nullptr ? FindPooledName(r->GetId()) : nullptr;
    if (name != nullptr)
        lua_pushstring(L, name);
    else
        lua_pushnil(L);
    return 1;
}

int ScriptIsCharacterInRegion(lua_State* L) {
    const RedRegion* r = RegionArgument(L, 2);
    // Numeric strings count as numbers. Anything else becomes -1, which the range test below turns
    // into slot -1.
    const lua_Number n = lua_isnumber(L, 1) ? lua_tonumber(L, 1) : -1.0;
    // A slot that is not a whole number in 0 .. 599 is asked as -1 (never inside).
    const int32_t slot = std::isfinite(n) && n >= 0.0 && n < ActiveRegions::kCharacterSlots && n == std::floor(n)
                             ? static_cast<int32_t>(n)
                             : -1;
    // Scripts can tell two outcomes apart: nil when the query itself fails, false when it succeeds
    // and the character is outside.
    bool inside = false;
    if (!ActiveRegions::IsCharacterInside(r, slot, &inside))
        lua_pushnil(L);
    else
        lua_pushboolean(L, inside ? 1 : 0);
    return 1;
}

}  // namespace

// The functions above have internal linkage, so scripts reach them only through the names
// registered here; this has to run before a script calls one.
void RegisterRegionLuaFunctions() {
    RegisterLuaFunction("GetRegion", &ScriptGetRegion, 0);
    RegisterLuaFunction("ActivateRegion", &ScriptActivateRegion, 0);
    RegisterLuaFunction("DeactivateRegion", &ScriptDeactivateRegion, 0);
    RegisterLuaFunction("GetRegionName", &ScriptGetRegionName, 0);
    RegisterLuaFunction("IsCharacterInRegion", &ScriptIsCharacterInRegion, 0);
}
