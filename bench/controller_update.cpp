// UpdateControllers with one player controller and 64 or 600 AI controllers
// (stand-in AI thinks: the registry's own work of queueing, budgets and
// updates) plus the player's auto-aim search among 300 objects, as a fraction
// of a 1/30 s simulation tick; and the search alone. The gather hands the
// search a fixed set of 300 objects and no line is blocked, so the figure is
// the search's own scoring and tests, without the collision grid.
#include <benchmark/benchmark.h>

#include "BenchmarkTimes.h"
#include "Source/ai/UnitController.h"
#include "Source/control/AutoAim.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/control/PlayerController.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponKindClasses.h"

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
    // One weapon, on channel 0: one search per update.
    int32_t GetWeaponIndex(int32_t channel) const override { return channel == 0 ? 0 : -1; }
    Weapon* GetWeapon(int32_t index) override { return index == 0 ? weapon : nullptr; }
    GameObject* entity = nullptr;
    Weapon* weapon = nullptr;

private:
    Matrix4 matrix_ = Matrix4::Identity();
};

constexpr int kTargets = 300;
std::vector<std::unique_ptr<GameObject>> s_targets;

int GatherTargets(const Vector3&, GameObject** out, float, int capacity, const GameObject*, uint32_t) {
    int n = 0;
    for (auto& t : s_targets)
        if (n < capacity) out[n++] = t.get();
    return n;
}
bool NeverBlocked(const Vector3&, const Vector3&, GameObject* const*, int, uint32_t) { return false; }

// 300 enemies spread over the half space ahead, a few inside the cone.
void MakeTargets() {
    if (!s_targets.empty()) return;
    uint32_t seed = 12345;
    for (int i = 0; i < kTargets; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed >> 16 & 0xFF) - 128.0f;
        seed = seed * 1664525u + 1013904223u;
        const float z = static_cast<float>(seed >> 16 & 0xFF) * 0.4f;
        auto t = std::make_unique<GameObject>(HashName("EntitySoldier"));
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(x * 0.2f, 0, z);
        t->SetMatrix(m);
        t->SetTeam(2);
        t->SetDisguiseTeam(2);
        s_targets.push_back(std::move(t));
    }
}

struct Scene {
    explicit Scene(int ai) : soldier(HashName("EntitySoldier")), rifle(HashName("bench_rifle")) {
        ControllerRegistry::Create();
        MakeTargets();
        AutoAim::SetQueries(&GatherTargets, &NeverBlocked);
        rifle.aimRange = 100.0f;
        rifle.aimCone = 0.1f;
        rifle.lockRange = 50.0f;
        weapon.SetClass(&rifle);
        soldier.SetTeam(1);
        soldier.SetDisguiseTeam(1);
        player = std::make_unique<BenchControllable>(0);
        player->entity = &soldier;
        player->weapon = &weapon;
        player->SetAim(Vector3(0, 0, 0), Vector3(0, 0, 1));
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
        AutoAim::SetQueries(nullptr, nullptr);
    }
    GameObject soldier;
    WeaponCannonClass rifle;
    Weapon weapon;
    std::unique_ptr<BenchControllable> player;
    std::vector<std::unique_ptr<BenchControllable>> bots;
};

void BM_UpdateControllers(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    // Read through a volatile: the optimiser cannot see the step (a DoNotOptimize
    // on the float itself was seen to clobber it in the sanitized build).
    volatile float step = 1.0f / 30.0f;
    const float dt = step;
    // A figure counts only with the search taking part: the player's update must find a target.
    UpdateControllers(dt);
    if (scene.player->GetAutoAimTarget(0) == nullptr) state.SkipWithError("the player's update found no target");
    for (auto _ : state) {
        UpdateControllers(dt);
        float forward = scene.player->GetForwardAxis();
        GameObject* target = scene.player->GetAutoAimTarget(0);
        benchmark::DoNotOptimize(forward);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateControllers)->Arg(64)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_AutoAimSearch(benchmark::State& state) {
    Scene scene(0);
    volatile bool fireSource = false;
    const bool fire = fireSource;
    AutoAim::Run(scene.player.get(), 0, fire, true);
    if (scene.player->GetAutoAimTarget(0) == nullptr) state.SkipWithError("the search found no target");
    for (auto _ : state) {
        scene.weapon.SetLockedTarget(nullptr, -1);
        AutoAim::Run(scene.player.get(), 0, fire, true);
        GameObject* target = scene.player->GetAutoAimTarget(0);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AutoAimSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    s_targets.clear();
    const double tick = 1e6 / 30.0;   // microseconds
    const double t64 = times.Of("BM_UpdateControllers/64"), t600 = times.Of("BM_UpdateControllers/600");
    const double search = times.Of("BM_AutoAimSearch");
    std::printf("UpdateControllers with a 300-object auto-aim search: 64 AI %.2f us = %.4f%% of a tick, "
                "600 AI %.2f us = %.4f%% of a tick, 600/64 %.2f; the search alone %.2f us = %.4f%% of a tick\n",
                t64, 100.0 * t64 / tick, t600, 100.0 * t600 / tick, t64 > 0 ? t600 / t64 : 0.0, search,
                100.0 * search / tick);
    benchmark::Shutdown();
    return 0;
}
