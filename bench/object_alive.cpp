// "IsObjectAlive" called from Lua on a light userdata, with 10,000 live
// objects against 100 (the checked lookup of the address must not grow with
// the number of objects), and against an unchecked native that returns its
// argument (the price of the check). Prints both ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"

#include "base/MemHeap.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptRegistration.h"

namespace {

// Loop iterations made inside Lua per protected call, so the cost of entering the runner from C++
// is spread over 100,000 native calls.
constexpr int kCalls = 100000;

// Copies argument 1 to the top of the stack and returns it as the single result. A light userdata
// is true in Lua, so RunUnchecked takes the counting branch on every pass.
int Unchecked(lua_State* L) {
    lua_pushvalue(L, 1);
    return 1;
}

// Members are destroyed in reverse order, so the objects go before the class that created them.
struct World {
    std::unique_ptr<GameObjectClass> cls;
    std::vector<std::unique_ptr<Entity>> objects;
    lua_State* L = nullptr;
};

World& Get() {
    static World w = [] {
        World world;
        SetupLevelHeaps(false);
        OpenLuaState();
        RegisterMissionScriptApi();
        RegisterLuaFunction("Unchecked", &Unchecked, 0);
        world.cls = std::make_unique<GameObjectClass>(HashName("bench_alive_class"));
        world.L = GetLuaState();
        // Both runners have the same loop and counter, so their times differ only by the native
        // they call.
        luaL_dostring(world.L, "function RunAlive(o, n) local k = 0 for i = 1, n do if IsObjectAlive(o) then k = k + 1 end end return k end "
                               "function RunUnchecked(o, n) local k = 0 for i = 1, n do if Unchecked(o) then k = k + 1 end end return k end");
        return world;
    }();
    return w;
}

// Makes the world hold `count` objects; the middle one's address.
Entity* Populate(int count) {
    World& w = Get();
    // Destroys the previous run's objects first, so exactly `count` remain and pointers from
    // earlier calls become invalid.
    w.objects.clear();
    EntityDesc desc;
    for (int i = 0; i < count; ++i) w.objects.emplace_back(w.cls->CreateObject(desc));
    // The world keeps ownership. A count of 100 picks index 50; the count must be at least 1.
    return w.objects[count / 2].get();
}

double Loop(const char* runner, Entity* object) {
    lua_State* L = Get().L;
    lua_getglobal(L, runner);
    lua_pushlightuserdata(L, object);
    lua_pushnumber(L, kCalls);
    // Consumes the function and both arguments and leaves one value, either the count or an error
    // message, so the single pop below restores the stack.
    lua_pcall(L, 2, 1, 0);
    const double k = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return k;
}

void BM_IsObjectAlive(benchmark::State& state) {
    Entity* o = Populate(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Loop("RunAlive", o));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_IsObjectAlive)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UncheckedNative(benchmark::State& state) {
    Entity* o = Populate(100);
    for (auto _ : state) benchmark::DoNotOptimize(Loop("RunUnchecked", o));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_UncheckedNative)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("IsObjectAlive 10000 objects / 100 objects (aim at most 1.2)", "BM_IsObjectAlive/10000",
                     "BM_IsObjectAlive/100");
    times.PrintRatio("IsObjectAlive / unchecked native (aim at most 2)", "BM_IsObjectAlive/100", "BM_UncheckedNative");
    // Destroys the objects while main still runs instead of leaving them to static destruction.
    Get().objects.clear();
    return 0;
}
