// The in-game display threads of one view with nothing to show (the chat
// line laid out and closed; the status, reticule, scope and hero message
// displays without a character): one frame of each against one empty Thread
// step each, both through the Thread's virtual Run (ratio, aim: at most 2).
// The tool-tip displays are stepped by the frame, not as threads.
#include <benchmark/benchmark.h>

#include "BenchmarkTimes.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/ChatMessageDisplay.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/ReticuleDisplay.h"
#include "Source/hud/ScopeDisplay.h"
#include "Source/hud/StatusDisplay.h"
#include "base/Thread.h"

namespace {

// Its step is a real call, as a display's is: neither inlined nor devirtualized away.
class EmptyThread : public Thread {
public:
    [[gnu::noinline]] bool Run(float dt) override {
        benchmark::DoNotOptimize(dt);
        return true;
    }
};

constexpr int kThreads = 5;

struct Scene {
    Thread* displays[kThreads] = {};
    EmptyThread empty[kThreads];
    Thread* plain[kThreads] = {&empty[0], &empty[1], &empty[2], &empty[3], &empty[4]};

    Scene() {
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
        CreateChatMessageDisplay();
        ChatMessageDisplay::Init();
        CreateStatusDisplay();
        StatusDisplayThread::Get()->LoadResources();
        StatusDisplayThread::Get()->InitView(0);
        CreateReticuleDisplay();
        ReticuleDisplayThread::Get()->InitView(0);
        CreateScopeDisplay();
        ScopeDisplayThread::Get()->InitView(0);
        HeroMessageDisplay::Init();
        HeroMessageDisplay::InitView(0);
        displays[0] = ChatMessageDisplay::GetInstance();
        displays[1] = StatusDisplayThread::Get();
        displays[2] = ReticuleDisplayThread::Get();
        displays[3] = ScopeDisplayThread::Get();
        displays[4] = HeroMessageDisplay::Get();
    }
    ~Scene() {
        HeroMessageDisplay::Shutdown();
        DestroyScopeDisplay();
        DestroyReticuleDisplay();
        DestroyStatusDisplay();
        DestroyChatMessageDisplay();
        HUD::Manager::Teardown();
        DestroyCameraManager();
    }
};

Scene* s_scene = nullptr;

void StepAll(benchmark::State& state, Thread* const* threads) {
    float dt = 0.016f;
    benchmark::DoNotOptimize(dt);
    for (auto _ : state) {
        bool alive = true;
        for (int i = 0; i < kThreads; ++i) alive = threads[i]->Run(dt) && alive;
        benchmark::DoNotOptimize(alive);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kThreads);
}

void BM_DisplayThreads(benchmark::State& state) { StepAll(state, s_scene->displays); }
BENCHMARK(BM_DisplayThreads);

void BM_EmptyThreads(benchmark::State& state) { StepAll(state, s_scene->plain); }
BENCHMARK(BM_EmptyThreads);

}  // namespace

int main(int argc, char** argv) {
    Scene scene;
    s_scene = &scene;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("display threads' frame / empty thread steps (aim: at most 2)", "BM_DisplayThreads",
                     "BM_EmptyThreads");
    s_scene = nullptr;
    return 0;
}
