/*
 * Reads script arguments from the Lua stack into engine values and pushes results back. Readers
 * report unsuitable input through null or false instead of raising a Lua error, so callers must
 * test the result. Timers, regions and effects are resolved through callbacks that their owners
 * install with SetScriptThingLookup, while entities and classes are looked up directly. The file
 * also paces full garbage collections with a call counter and a record of Lua's block count.
 */
#include "Source/script/ScriptArgs.h"

#include <lua5.1/lua.hpp>

#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"
#include "Source/objects/Entity.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/LiveEntityTable.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"

// LuaArgMatrix recognizes a matrix by its block size alone, so a change of this size changes what
// scripts may pass.
static_assert(sizeof(Matrix4) == 64, "script matrices are 64 bytes");

namespace {

// Both callbacks stay null until installed, and a null one makes its kind of argument resolve to
// null.
struct ThingLookup {
    ScriptNameLookup byName = nullptr;
    ScriptLiveTest isLive = nullptr;
};

// Indexed by the value of ScriptThingKind; a new kind needs a larger array here and a wider bound
// in SetScriptThingLookup.
ThingLookup s_lookups[3];
uint32_t s_collectCounter = 0;
// Starts at the highest value so that the first comparison does not mistake a fresh runtime for an
// unchanged one.
uint64_t s_blocksAtCollection = ~uint64_t{0};

void* ArgThing(lua_State* L, int n, ScriptThingKind kind, bool byName) {
    const ThingLookup& lookup = s_lookups[static_cast<int>(kind)];
    if (lua_type(L, n) == LUA_TLIGHTUSERDATA) {
        void* p = lua_touserdata(L, n);
        // The pointer is returned only if the live test accepts it; with no test installed, light
        // userdata is refused.
        return p != nullptr && lookup.isLive != nullptr && lookup.isLive(p) ? p : nullptr;
    }
    if (byName && lua_type(L, n) == LUA_TSTRING && lookup.byName != nullptr)
        return lookup.byName(HashName(lua_tostring(L, n)));
    return nullptr;
}

void Collect(lua_State* L, void*) { lua_gc(L, LUA_GCCOLLECT, 0); }

// A number (or numeric string) in 0..count-1 after truncation toward zero.
bool ArgIndex(lua_State* L, int n, int count, int* index) {
    if (lua_isnumber(L, n) == 0) return false;
    const float value = LuaToFloat(L, n);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // With count 8, -0.5 gives 0 and 7.9 gives 7, while -1 and 8 are refused.
    if (!(value > -1.0f && value < static_cast<float>(count))) return false;
    *index = LuaFloatToInt(value);
    return true;
}

}  // namespace

int LuaArgCount(lua_State* L) { return lua_gettop(L); }

bool IsLuaArgNumber(lua_State* L, int n) { return lua_isnumber(L, n) != 0; }

bool IsLuaArgString(lua_State* L, int n) { return lua_isstring(L, n) != 0; }

// Anything but a table has length 0, so a loop from 1 to the length simply does not run.
int LuaTableLength(lua_State* L, int n) {
    return lua_istable(L, n) ? static_cast<int>(lua_objlen(L, n)) : 0;
}

// Exactly one value is pushed in either case, so the caller can always pop one. The read is raw
// and runs no metamethods.
void LuaPushTableItem(lua_State* L, int n, int i) {
    if (lua_istable(L, n))
        lua_rawgeti(L, n, i);
    else
        lua_pushnil(L);
}

void LuaCollectGarbage(bool force) {
    if (!force) {
        const uint32_t count = s_collectCounter++;
        // Unforced calls get past this on the 1st, 65th, 129th and so on. Forced calls do not
        // advance the counter.
        if (count % 64 != 0) return;
        // Nothing allocated since the last collection here: no new garbage
        // but what dropped references left, which waits for the next one.
        if (GetLuaBlocksMade() == s_blocksAtCollection) return;
    }
    LuaRunUnpanicked(&Collect, nullptr);
    // Read after the collection, so blocks made while it ran do not count as new ones next time.
    s_blocksAtCollection = GetLuaBlocksMade();
}

// Lua's own truth rule: only nil, false and a missing argument are false, so the number 0 is true
// here, unlike in LuaArgNumberFlag.
bool LuaArgBool(lua_State* L, int n) { return lua_toboolean(L, n) != 0; }

bool LuaArgNumberFlag(lua_State* L, int n) { return LuaToFloat(L, n) != 0.0f; }

bool LuaArgTeam(lua_State* L, int n, int* team) { return ArgIndex(L, n, kScriptTeamCount, team); }

bool LuaArgTeamMask(lua_State* L, int n, uint32_t* mask) {
    if (!IsLuaArgNumber(L, n)) return false;
    // Masking to five bits keeps the shift defined for any integer: team 3 gives 8, and 33 wraps
    // to bit 1. The mask is left alone when the argument is no number.
    const int t = LuaToInt(L, n);
    *mask = 1u << (static_cast<uint32_t>(t) & 31u);
    return true;
}

bool LuaArgCharacter(lua_State* L, int n, int characterCount, int* index) {
    return ArgIndex(L, n, characterCount, index);
}

Entity* LuaArgObject(lua_State* L, int n, uint32_t typeId) {
    Entity* object = nullptr;
    if (lua_type(L, n) == LUA_TLIGHTUSERDATA)
        object = FindLiveEntity(lua_touserdata(L, n));
    else if (lua_type(L, n) == LUA_TSTRING)
        object = FindObjectById(HashName(lua_tostring(L, n)));
    // An address and a name both pass the same kind test, so a live object of another kind is null
    // to the caller.
    return object != nullptr && object->IsKindOf(typeId) ? object : nullptr;
}

EntityClass* LuaArgClass(lua_State* L, int n) {
    EntityClass* found = nullptr;
    if (lua_type(L, n) == LUA_TLIGHTUSERDATA) {
        const void* p = lua_touserdata(L, n);
        // Compared with the listed classes only; the pointer itself is never read.
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
            EntityClass* c = static_cast<EntityClass*>(it.Get());
            if (static_cast<const void*>(c) == p) {
                found = c;
                break;
            }
        }
    } else if (lua_type(L, n) == LUA_TSTRING) {
        found = FindEntityClass(HashName(lua_tostring(L, n)));
    }
    return found != nullptr && found->IsKindOf(EntityClass::kTypeId) ? found : nullptr;
}

void SetScriptThingLookup(ScriptThingKind kind, ScriptNameLookup byName, ScriptLiveTest isLive) {
    const int i = static_cast<int>(kind);
    // An out-of-range kind is ignored; otherwise both callbacks are replaced together.
    if (i < 0 || i >= 3) return;
    s_lookups[i] = {byName, isLive};
}

void* LuaArgTimer(lua_State* L, int n) { return ArgThing(L, n, ScriptThingKind::Timer, true); }

void* LuaArgRegion(lua_State* L, int n) { return ArgThing(L, n, ScriptThingKind::Region, true); }

// Effects are accepted as light userdata only; a name gives null.
void* LuaArgEffect(lua_State* L, int n) { return ArgThing(L, n, ScriptThingKind::Effect, false); }

bool LuaArgMatrix(lua_State* L, int n, Matrix4* out) {
    // The type test admits full userdata only, and no metatable is consulted. The matrix is copied
    // out, so the result does not depend on how long Lua keeps the block.
    if (lua_type(L, n) != LUA_TUSERDATA || lua_objlen(L, n) != sizeof(Matrix4)) return false;
    std::memcpy(out, lua_touserdata(L, n), sizeof(Matrix4));
    return true;
}

void LuaPushMatrix(lua_State* L, const Matrix4& matrix) {
    std::memcpy(lua_newuserdata(L, sizeof(Matrix4)), &matrix, sizeof(Matrix4));
}

// Only logs; the caller decides how to go on.
void LuaArgRejected(const char* function, int n, const char* why) {
    SK_LOG(LOG_VERBOSE, "%s: argument %d ignored (%s)", function, n, why);
}

bool LuaArgFiniteFloat(lua_State* L, int n, const char* function, float* value) {
    if (!IsLuaArgNumber(L, n)) {
        LuaArgRejected(function, n, "not a number");
        return false;
    }
    // The value goes through a local first, so the caller's variable keeps its default when the
    // argument is refused.
    const float v = LuaToFloat(L, n);
    if (!std::isfinite(v)) {
        LuaArgRejected(function, n, "not finite");
        return false;
    }
    *value = v;
    return true;
}

// A null pointer becomes nil because a light userdata is true in a Lua condition even when its
// address is null.
void LuaPushPointerOrNil(lua_State* L, const void* pointer) {
    if (pointer != nullptr)
        lua_pushlightuserdata(L, const_cast<void*>(pointer));
    else
        lua_pushnil(L);
}
