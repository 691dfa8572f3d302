// One frame of the GUI manager (input translated, the frame's "Update" event
// queued and delivered) over a screen whose Lua "Update" is empty, against a
// lua_pcall of that function alone. Prints the time ratio manager / call.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchmarkTimes.h"

#include "Source/script/LuaRuntime.h"
#include "Source/shell/GuiManager.h"
#include "support/ShellScripting.h"

namespace {

// Both benchmarks pass this same step, so the manager and the bare call hand the Lua function an
// equal dt.
constexpr float kDt = 1.0f / 60.0f;

// The static's initialiser runs once, on the first call, so both benchmarks share one Lua state
// and one pushed screen whichever of them runs first.
lua_State* State() {
    static lua_State* L = [] {
        OpenShellScripting();
        RunLevelScript("bench_screens", "bench_screen = {}\n"
                                        "ScriptCB_AddIFScreen('bench_screen')\n"
                                        "ScriptCB_AddIFText('bench_screen.label')\n"
                                        "ScriptCB_EndIFObj('label')\n"
                                        "ScriptCB_EndIFScreen('bench_screen')\n"
                                        "function bench_screen:Update(dt) end\n");
        GuiManager& gui = GuiManager::Instance();
        gui.PushScreen("bench_screen", -1);
        // The bound is inclusive, so kResetInputCountdown + 1 frames run here and the start-up
        // countdown is not part of the timed frames.
        for (int i = 0; i <= GuiManager::kResetInputCountdown; ++i) gui.Update(kDt);
        return GetLuaState();
    }();
    return L;
}

void BM_GuiManagerUpdate(benchmark::State& state) {
    lua_State* L = State();
    GuiManager& gui = GuiManager::Instance();
    for (auto _ : state) {
        gui.Update(kDt);
        benchmark::DoNotOptimize(gui.GetQueuedEventCount());
    }
    if (lua_gettop(L) != 0) state.SkipWithError("the manager left values on the Lua stack");
}
BENCHMARK(BM_GuiManagerUpdate);

void BM_LuaUpdateCall(benchmark::State& state) {
    lua_State* L = State();
    lua_getglobal(L, "bench_screen");
    // The absolute index stays valid while the function and its arguments are pushed above the
    // table. A successful lua_pcall pops all three and leaves no result, so each iteration starts
    // with the table alone on the stack.
    const int table = lua_gettop(L);
    for (auto _ : state) {
        lua_getfield(L, table, "Update");
        lua_pushvalue(L, table);
        lua_pushnumber(L, kDt);
        benchmark::DoNotOptimize(lua_pcall(L, 2, 0, 0));
    }
    // BM_GuiManagerUpdate treats a non-empty stack as an error, so the table must not stay behind
    // on the shared state.
    lua_settop(L, 0);
}
BENCHMARK(BM_LuaUpdateCall);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("ratio GUI update/Lua call", "BM_GuiManagerUpdate", "BM_LuaUpdateCall");
    return 0;
}
