// A native function called from Lua (one number in, one out, through the
// float helpers) against a plain Lua function doing the same, in one state on
// the pool allocator. Prints the time ratio native / Lua.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/MemHeap.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"

namespace {

constexpr int kCalls = 200000;
constexpr int kRounds = 15;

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

double Seconds(const char* runner) {
    lua_State* L = State();
    const auto start = std::chrono::steady_clock::now();
    lua_getglobal(L, runner);
    lua_pushnumber(L, kCalls);
    lua_pcall(L, 1, 1, 0);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_NativeCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Seconds("RunNative"));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_NativeCall)->Unit(benchmark::kMillisecond);

void BM_LuaCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Seconds("RunLua"));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LuaCall)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Best of interleaved rounds, so both sides see the same machine state.
    double native = 1e9, lua = 1e9;
    for (int i = 0; i < kRounds; ++i) {
        native = std::min(native, Seconds("RunNative"));
        lua = std::min(lua, Seconds("RunLua"));
    }
    std::printf("native call %.1f ns, Lua call %.1f ns, ratio native/Lua %.2f\n", native / kCalls * 1e9,
                lua / kCalls * 1e9, native / lua);
    benchmark::Shutdown();
    return 0;
}
