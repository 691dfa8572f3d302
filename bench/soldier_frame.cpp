// Soldier frames: 256 player soldiers with random sticks and buttons over
// rolling hills. Times the soldiers' own updates alone and the whole frame
// (updates, the collision pass, the post-collision steps), and prints, from
// Google Benchmark's own times, the time per soldier of each and the whole
// frame against its 2 ms aim.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/ButtonState.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainFixture.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "base/ThreadScheduler.h"

namespace {

constexpr int kSoldiers = 256;
constexpr float kDt = 1.0f / 30.0f;
constexpr float kArea = 100.0f;   // soldiers stay within this distance of the centre

struct World {
    EntitySoldierClass root{HashName("soldier")};
    std::unique_ptr<EntitySoldierClass> trooper;
    std::unique_ptr<EntityTerrain> terrain;
    std::vector<KtlHandleRef<GameObject>> soldiers;
    RandomGenerator random{0x5eed};

    World() {
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        LoadTerrainFromHeights(128, 2.0f, [](float x, float z) { return 3.0f * std::sin(x * 0.08f) * std::cos(z * 0.06f); });
        terrain = std::make_unique<EntityTerrain>();
        trooper.reset(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("bench_trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "100000");
        trooper->JetFuelRecharge = 0.1f;
        trooper->Finish();
        soldiers.resize(kSoldiers);
        for (int i = 0; i < kSoldiers; ++i) Place(i);
    }
    // A soldier on the hills at a random place (a new one when the last is gone).
    void Place(int i) {
        const Vector3 p((random.NextFloat() - 0.5f) * 2.0f * kArea, 4.0f, (random.NextFloat() - 0.5f) * 2.0f * kArea);
        if (GameObject* o = soldiers[i].Get()) {
            auto* s = static_cast<EntitySoldier*>(o);
            s->SetPosition(p);
            s->SetVelocity(Vector3(0, 0, 0));
            return;
        }
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = p;
        desc.characterIndex = i % 64;
        soldiers[i].Set(static_cast<EntitySoldier*>(trooper->CreateObject(desc)));
    }
    // Random input for every soldier: sticks, turning and now and then a button.
    void Input() {
        for (int i = 0; i < kSoldiers; ++i) {
            auto* s = static_cast<EntitySoldier*>(soldiers[i].Get());
            if (s == nullptr) continue;
            s->SetMoveAxes(random.NextFloat() * 2.0f - 1.0f, random.NextFloat() * 1.4f - 0.4f);
            s->SetLookInput(random.NextFloat() - 0.5f, random.NextFloat() * 0.2f - 0.1f);
            uint32_t buttons = random.NextInt();
            for (int n : {Controllable::kInputJump, Controllable::kInputCrouch, Controllable::kInputSprint,
                          Controllable::kInputRoll, Controllable::kInputForward}) {
                UpdateButtonState(s->GetInputWord(n), kDt, (buttons & 15u) == 0);   // down a sixteenth of the time
                buttons >>= 4;
            }
        }
    }
    // Soldiers that walked away or ended come back on the hills.
    void Keep() {
        for (int i = 0; i < kSoldiers; ++i) {
            GameObject* o = soldiers[i].Get();
            const Vector3 p = o != nullptr ? o->GetMatrix().Row(3) : Vector3(0, 0, 0);
            if (o == nullptr || std::fabs(p.x) > kArea || std::fabs(p.z) > kArea || p.y < -10.0f) Place(i);
        }
    }
    int UpdateAll() {
        int alive = 0;
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get())) alive += s->Update(kDt) ? 1 : 0;
        return alive;
    }
    // The rest of the frame the updates leave: the collision pass and the post-collision steps.
    void SettleAll() {
        GetCollisionManager()->Run(kDt);
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get())) s->PostCollisionStep(kDt);
    }
    float Checksum() {
        float sum = 0.0f;
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (GameObject* o = ref.Get()) sum += o->GetMatrix().m[3][0] + o->GetMatrix().m[3][2];
        return sum;
    }
};

World& The() {
    static World w;
    return w;
}

// Untimed: soldiers that left come back, and every soldier gets new input.
void NextInput(benchmark::State& state, World& w) {
    state.PauseTiming();
    w.Keep();
    w.Input();
    state.ResumeTiming();
}

void BM_SoldierUpdates(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) {
        NextInput(state, w);
        benchmark::DoNotOptimize(w.UpdateAll());
        state.PauseTiming();
        w.SettleAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}
BENCHMARK(BM_SoldierUpdates);

void BM_SoldierFrames(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) {
        NextInput(state, w);
        RunThreadSchedules(false, false, kDt);   // updates at 0, the collision pass at -10, post-collision at -15
        benchmark::DoNotOptimize(w.Checksum());
    }
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}
BENCHMARK(BM_SoldierFrames);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double updates = times.Of("BM_SoldierUpdates"), frames = times.Of("BM_SoldierFrames");
    if (updates > 0.0 && frames > 0.0) {
        std::printf("256 soldiers: updates %.0f ns (%.2f us per soldier); whole frame %.0f ns (%.2f us per soldier); "
                    "whole frame / 2 ms aim = %.3f\n",
                    updates, updates / kSoldiers / 1000.0, frames, frames / kSoldiers / 1000.0, frames / 2.0e6);
    } else {
        std::printf("256 soldiers: not run\n");
    }
    benchmark::Shutdown();
    return 0;
}
