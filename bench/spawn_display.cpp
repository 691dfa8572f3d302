// One frame of the spawn display with its screen open and still (ten class
// slots hover-tested under the cursor, the unit line, the countdown), against
// one frame of the GUI manager over that screen. Prints the time ratio
// display / GUI update (aim: at most 1).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"

#include "Graphics/interface/RedInterface.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/objects/Character.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/shell/GuiManager.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "base/NameHash.h"
#include "support/ReadTextFile.h"
#include "support/ShellScripting.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

SpawnDisplay* Display() {
    // The lambda runs once, on the first call, and later calls return the same pointer. Both
    // benchmarks, and the repeated runs the library makes of them, therefore share one open
    // screen.
    static SpawnDisplay* display = [] {
        OpenShellScripting();
        RedInterface::Screen().SetScreenSize(800, 600);
        CreateTeams();
        // The root and the classes are static because the teams are given plain pointers to them.
        // The classes are declared second and so are destroyed before the root they derive from.
        static EntitySoldierClass root(HashName("bench_spawn_root"));
        static std::vector<std::unique_ptr<EntitySoldierClass>> classes;
        for (int i = 0; i < 10; ++i) {
            classes.push_back(std::make_unique<EntitySoldierClass>(&root, HashName(("bench_class_" + std::to_string(i)).c_str())));
            // Ten classes on team 1 make the ten slots that are hover-tested.
            Team::GetByIndex(1)->AddClass(classes.back().get(), 0, Team::kUnlimited);
        }
        Team::GetByIndex(2)->AddClass(classes[0].get(), 0, Team::kUnlimited);
        Team::GetByIndex(1)->SetReinforcementCount(100);
        CreateSpawnManager();
        SpawnManager::Get()->SetUnitCount(1, 1);
        LoadTeamSideNames();
        SpawnManager::Begin();
        FinishTeamSetup();
        // The screen's script runs before the display is created and prepared.
        RunLevelScript("game_interface", ReadTextFile(std::string(SK_SAMPLE_SCRIPTS) + "/game_interface.lua"));
        SetSpawnDisplayAutoMode(0);
        SetCanSwitchSides(false);
        CreateSpawnDisplay();
        PrepareSpawnDisplay();
        SpawnDisplay* d = SpawnDisplay::GetInstance();
        // Puts the cursor at a fixed point of the 800 by 600 screen, so the hover test meets the
        // same slots in every timed frame.
        if (InterfaceControlRecord* a = OvInputManager::GetControllerAnalog(0)) {
            a->cursorX = 120.0f;
            a->cursorY = 200.0f;
        }
        // Four untimed frames of display and GUI, in the order of a game frame, let the screen
        // finish opening before the timing starts.
        for (int i = 0; i < 4; ++i) {
            d->Run(kDt);
            GuiManager::Instance().Update(kDt);
        }
        return d;
    }();
    return display;
}

void BM_SpawnDisplayRun(benchmark::State& state) {
    SpawnDisplay* d = Display();
    // A hidden display would do less work and give a flattering time, so the benchmark reports an
    // error and leaves before the loop.
    if (d == nullptr || !d->IsShown()) {
        state.SkipWithError("the spawn screen did not open");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(d->Run(kDt));
        benchmark::DoNotOptimize(d->GetState());
    }
}
BENCHMARK(BM_SpawnDisplayRun);

void BM_GuiManagerUpdate(benchmark::State& state) {
    // Called for its setup alone, so the GUI has the same screen to update even when a filter
    // selects just this benchmark.
    Display();
    GuiManager& gui = GuiManager::Instance();
    for (auto _ : state) {
        gui.Update(kDt);
        benchmark::DoNotOptimize(gui.GetQueuedEventCount());
    }
}
BENCHMARK(BM_GuiManagerUpdate);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // The times were collected by the reporter during the run, so they can still be read after
    // Shutdown.
    times.PrintRatio("ratio spawn display run/GUI update", "BM_SpawnDisplayRun", "BM_GuiManagerUpdate");
    return 0;
}
