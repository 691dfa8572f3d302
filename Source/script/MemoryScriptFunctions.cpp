#include "Source/script/MemoryScriptFunctions.h"

#include <lua5.1/lua.hpp>
#include <strings.h>

#include <cmath>
#include <initializer_list>

#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

// Pools whose capacity a table bounds: the timer table keeps one of its 64 entries empty.
struct PoolLimit {
    const char* name;
    uint32_t capacity;
};
constexpr PoolLimit kPoolLimits[] = {{"Timer", 63}};

// The Temp heap a script made (-1 none); forgotten when the level heaps are laid out anew.
int s_scriptTempHeap = -1;

void ForgetScriptTempHeap(const void*, const void*) { s_scriptTempHeap = -1; }

bool ScriptTempHeapExists() { return s_scriptTempHeap >= 0 && MemHeapGetTempHeap() == s_scriptTempHeap; }

constexpr const char* kWalkerPools[] = {"EntityWalker", "WalkerLegPair", "WalkerBlend", "WalkerBlendUnit",
                                        "EntityRollgard"};

// The largest capacity the pool may take: its table's, and never a first block beyond 2 GiB.
uint32_t CapacityLimit(const MemoryPool& pool) {
    for (const PoolLimit& l : kPoolLimits)
        if (strcasecmp(pool.GetName(), l.name) == 0) return l.capacity;
    const uint32_t size = pool.GetElementSize() > 0 ? pool.GetElementSize() : 1;
    return 0x7FFFFFFFu / size;
}

// Sets the capacity of the named pool, clamped to its limit; a reserved pool keeps its own.
void SetPoolCapacity(const char* function, const char* name, double capacity) {
    MemoryPool* pool = MemoryPool::Find(name);
    if (pool == nullptr) {
        SK_LOG(LOG_VERBOSE, "%s: no pool \"%s\"", function, name);
        return;
    }
    if (pool->HoldsMemory()) {
        SK_LOG(LOG_VERBOSE, "%s: pool \"%s\" is reserved; it keeps %u", function, name, pool->GetCapacity());
        return;
    }
    const uint32_t limit = CapacityLimit(*pool);
    pool->SetCapacity(capacity >= limit ? limit : static_cast<uint32_t>(capacity));
}

// Raises the named pool by `count` elements.
void GrowPool(const char* name, double count) {
    if (const MemoryPool* pool = MemoryPool::Find(name))
        SetPoolCapacity("AddWalkerType", name, static_cast<double>(pool->GetCapacity()) + count);
}

// A count argument: a finite number of at least 0; otherwise the debug line.
bool CountAt(lua_State* L, int n, const char* function, double* count) {
    float value = 0.0f;
    if (!LuaArgFiniteFloat(L, n, function, &value)) return false;
    if (value < 0.0f) {
        LuaArgRejected(function, n, "negative");
        return false;
    }
    *count = std::trunc(static_cast<double>(value));
    return true;
}

}  // namespace

int ScriptSetupTempHeap(lua_State* L) {
    const float value = LuaCheckFloat(L, 1);
    const int runtime = MemHeapFind("Runtime");
    if (ScriptTempHeapExists()) {
        SK_LOG(LOG_WARNING, "SetupTempHeap: the script's Temp heap exists; ClearTempHeap first");
        return 0;
    }
    if (!(value > 0.0f && value < 4294967296.0f) || runtime < 0) {
        SK_LOG(LOG_WARNING, "SetupTempHeap: %g bytes is no heap size", static_cast<double>(value));
        return 0;
    }
    const uint32_t size = static_cast<uint32_t>(value);
    // The block comes from the top of the Runtime heap, which keeps 1 MiB of room in the same free block.
    const uint64_t needed = static_cast<uint64_t>(size) + kTempHeapRuntimeReserve;
    void* probe = needed <= 0xFFFFFFFFu ? MemHeapTryAllocate(runtime, static_cast<size_t>(needed), true) : nullptr;
    if (probe == nullptr) {
        SK_LOG(LOG_WARNING, "SetupTempHeap: %u bytes and 1 MiB do not fit in the Runtime heap's largest free block",
               size);
        return 0;
    }
    MemHeapFree(runtime, probe);
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetScriptTempHeap);
    (void)s_hooked;
    // The load's own Temp heap gives way to the script's.
    const int temp = SetupTempHeap(size);
    if (temp < 0) {
        SK_LOG(LOG_WARNING, "SetupTempHeap: no Temp heap of %u bytes", size);
        return 0;
    }
    MemHeapSetTempHeap(temp);
    s_scriptTempHeap = temp;
    return 0;
}

int ScriptClearTempHeap(lua_State*) {
    if (!ScriptTempHeapExists()) return 0;
    ReleaseTempHeap();
    MemHeapSetTempHeap(-1);
    s_scriptTempHeap = -1;
    return 0;
}

int ScriptStealArtistHeap(lua_State* L) {
    const float value = LuaCheckFloat(L, 1);
    const int artist = MemHeapFind("Artist");
    if (artist < 0) return 0;
    if (!(value >= 0.0f) || value >= static_cast<float>(MemHeapSize(artist))) {
        SK_LOG(LOG_WARNING, "StealArtistHeap: %g bytes of the %u of the Artist heap: nothing moved",
               static_cast<double>(value), MemHeapSize(artist));
        return 0;
    }
    const int32_t bytes = static_cast<int32_t>(value);
    if (!MemHeapMoveBoundary(artist, -bytes))
        SK_LOG(LOG_WARNING, "StealArtistHeap: the top %d bytes of the Artist heap are in use: nothing moved", bytes);
    return 0;
}

int ScriptSetMemoryPoolSize(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    double capacity = 0.0;
    if (LuaArgCount(L) >= 3) {
        if (!CountAt(L, 3, "SetMemoryPoolSize", &capacity)) return 0;
    } else {
        if (!CountAt(L, 2, "SetMemoryPoolSize", &capacity)) return 0;
        if (strcasecmp(name, "EntityLight") == 0) capacity += 60.0;
    }
    SetPoolCapacity("SetMemoryPoolSize", name, capacity);
    if (strcasecmp(name, "Weapon") == 0) {
        const MemoryPool* weapon = MemoryPool::Find(name);
        const double weapons = weapon != nullptr ? weapon->GetCapacity() : 0.0;
        for (const char* other : {"AmmoCounter", "EnergyBar"})
            if (const MemoryPool* pool = MemoryPool::Find(other); pool != nullptr && pool->GetCapacity() < weapons)
                SetPoolCapacity("SetMemoryPoolSize", other, weapons);
    }
    return 0;
}

int ScriptClearWalkers(lua_State*) {
    for (const char* name : kWalkerPools) SetPoolCapacity("ClearWalkers", name, 0.0);
    return 0;
}

int ScriptAddWalkerType(lua_State* L) {
    const int32_t legPairs = LuaCheckInt(L, 1);
    double count = 0.0;
    if (!CountAt(L, 2, "AddWalkerType", &count)) return 0;
    if (legPairs < 1) {
        GrowPool("EntityRollgard", count);
        return 0;
    }
    const double legs = legPairs;
    GrowPool("EntityWalker", count);
    GrowPool("WalkerLegPair", legs * count);
    GrowPool("WalkerBlend", (legs + 1.0) * count);
    GrowPool("WalkerBlendUnit", 3.0 * (legs + 1.0) * count);
    return 0;
}
