// A native function called from Lua (one number in, one out, through the
// float helpers) against a plain Lua function doing the same, in one state on
// the pool allocator. Prints the time ratio native / Lua.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchmarkTimes.h"

#include "base/MemHeap.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"

namespace {

constexpr int kCalls = 200000;

int NativeHalf(lua_State* L) {
    LuaPushFloat(L, LuaToFloat(L, 1) * 0.5f);
    return 1;
}

lua_State* State() {
    static lua_State* L = [] {
        SetupLevelHeaps(false);
        OpenLuaState();
        RegisterLuaFunction("NativeHalf", &NativeHalf, 0);
        lua_State* s = GetLuaState();
        luaL_dostring(s, "function LuaHalf(x) return x * 0.5 end "
                         "function RunNative(n) local s = 0 for i = 1, n do s = s + NativeHalf(i) end return s end "
                         "function RunLua(n) local s = 0 for i = 1, n do s = s + LuaHalf(i) end return s end");
        return s;
    }();
    return L;
}

// One run of the named Lua loop of kCalls calls; its result.
double Run(const char* runner) {
    lua_State* L = State();
    lua_getglobal(L, runner);
    lua_pushnumber(L, kCalls);
    lua_pcall(L, 1, 1, 0);
    const double result = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return result;
}

void BM_NativeCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Run("RunNative"));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_NativeCall)->Unit(benchmark::kMillisecond);

void BM_LuaCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Run("RunLua"));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LuaCall)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::printf("native call %.1f ns, Lua call %.1f ns\n", times.Of("BM_NativeCall") * 1e6 / kCalls,
                times.Of("BM_LuaCall") * 1e6 / kCalls);
    times.PrintRatio("ratio native/Lua", "BM_NativeCall", "BM_LuaCall");
    return 0;
}
