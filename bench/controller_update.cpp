// UpdateControllers with one player controller and 64 or 600 AI controllers
// (stand-in AI thinks: the registry's own work of queueing, budgets and
// updates), as a fraction of a 1/30 s simulation tick. The AI's planning and
// the player's auto-aim search are not built, so they are not in the figure.
#include <benchmark/benchmark.h>

#include "BenchmarkTimes.h"
#include "Source/ai/UnitController.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/control/PlayerController.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class BenchControllable : public Controllable {
public:
    explicit BenchControllable(int32_t player) : Controllable(nullptr, player) {}
    const Matrix4& GetMatrix() const override { return matrix_; }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return entity; }
    const GameObject* GetEntity() const override { return entity; }
    GameObject* entity = nullptr;

private:
    Matrix4 matrix_ = Matrix4::Identity();
};

struct Scene {
    explicit Scene(int ai) : soldier(HashName("EntitySoldier")) {
        ControllerRegistry::Create();
        player = std::make_unique<BenchControllable>(0);
        player->entity = &soldier;
        player->SetController(new PlayerController(player.get()), false);
        for (int i = 0; i < ai; ++i) {
            bots.push_back(std::make_unique<BenchControllable>(-1));
            bots.back()->SetController(new UnitController(bots.back().get()), true);
        }
        GetPlayerInput(0)->axes[1] = 1.0f;
    }
    ~Scene() {
        player->ClearController();
        for (auto& b : bots) b->ClearController();
        ControllerRegistry::Clear();
    }
    GameObject soldier;
    std::unique_ptr<BenchControllable> player;
    std::vector<std::unique_ptr<BenchControllable>> bots;
};

void BM_UpdateControllers(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    float dt = 1.0f / 30.0f;
    benchmark::DoNotOptimize(dt);
    for (auto _ : state) {
        UpdateControllers(dt);
        float forward = scene.player->GetForwardAxis();
        benchmark::DoNotOptimize(forward);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateControllers)->Arg(64)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double tick = 1e6 / 30.0;   // microseconds
    const double t64 = times.Of("BM_UpdateControllers/64"), t600 = times.Of("BM_UpdateControllers/600");
    std::printf("UpdateControllers: 64 AI %.2f us = %.4f%% of a tick, 600 AI %.2f us = %.4f%% of a tick, 600/64 %.2f\n",
                t64, 100.0 * t64 / tick, t600, 100.0 * t600 / tick, t64 > 0 ? t600 / t64 : 0.0);
    benchmark::Shutdown();
    return 0;
}
