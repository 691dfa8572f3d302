// AI-flown flyers. Ratios from Google Benchmark's times: one frame of 32
// flyers in the air over flat ground, each piloted by a bot (seated as the
// game seats one, so its controller is a UnitFlyController) flying a patrol
// of four corners, against the same 32 flyers' downward rays of 1024 cast by
// CollisionRayCast alone. The aim (at most 5) times each flyer's Run and
// after-collision step; the pilots' AI steps run every frame before them,
// outside the time taken (manual time around the steps). A second line
// times the whole frame, AI steps too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchTerrain.h"
#include "BenchmarkTimes.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitFlyController.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/world/EntityTerrain.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace {

constexpr int kFlyers = 32;
constexpr int kGrid = 64;
constexpr float kCell = 2.0f;
constexpr float kDt = 1.0f / 30.0f;

// The patrol's corners, 50 up over the bench's ground.
const Vector3 kCorners[4] = {Vector3(-50, 50, -50), Vector3(50, 50, -50), Vector3(50, 50, 50), Vector3(-50, 50, 50)};
constexpr float kCornerReachSq = 30.0f * 30.0f;

struct Pilot {
    EntityFlyer* flyer;
    AIUnitControl* control;
    int corner;
};

struct Fixture {
    std::unique_ptr<EntityTerrain> terrain;
    std::unique_ptr<EntityFlyerClass> root, cls;
    std::unique_ptr<EntitySoldierClass> soldierRoot, trooper;
    std::vector<EntityFlyer*> flyers;
    std::vector<Pilot> pilots;
    bool ready = true;

    Fixture() {
        SetupLevelHeaps(false);
        ControllerRegistry::Create();
        CreateTeams();
        CreateCharacters(kFlyers);
        const std::vector<float> heights(static_cast<size_t>(kGrid) * kGrid, 0.0f);
        if (!LoadBenchTerrain(kGrid, kCell, heights)) std::printf("terrain not loaded\n");
        CreateCollisionManager(Vector3(-256, 0, -256), Vector3(256, 0, 256));
        terrain = std::make_unique<EntityTerrain>();
        root = std::make_unique<EntityFlyerClass>(HashName("flyer"));
        cls.reset(static_cast<EntityFlyerClass*>(root->CreateDerivedClass(HashName("bench_flyer"))));
        soldierRoot = std::make_unique<EntitySoldierClass>(HashName("soldier"));
        trooper.reset(static_cast<EntitySoldierClass*>(soldierRoot->CreateDerivedClass(HashName("bench_pilot"))));
        trooper->Finish();
        for (int i = 0; i < kFlyers; ++i) {
            EntityDesc d;
            d.placement.Row(3) = Vector3(6.0f * (i % 8) - 24.0f, 40.0f + 2.0f * (i / 8), 6.0f * (i / 8) - 12.0f);
            auto* f = static_cast<EntityFlyer*>(cls->CreateObject(d));
            if (f == nullptr) continue;
            f->StopThreads();   // the benchmark runs the steps itself
            f->Initialize();
            // A bot boards it: the flyer gives its seat a UnitFlyController.
            d.characterIndex = -1;
            auto* bot = static_cast<EntitySoldier*>(trooper->CreateObject(d));
            Character* c = Character::TakeFreeRecord();
            if (bot == nullptr || c == nullptr) continue;
            c->Setup(1, u"bench", -1);
            bot->SetTeam(1);
            bot->SetCharacter(c);
            c->SetUnit(bot);
            UnitController* unit = bot->BoardVehicle(f) ? UnitController::Cast(f->GetController()) : nullptr;
            if (unit == nullptr || !unit->IsKindOf(UnitFlyController::kTypeId)) continue;
            f->GetAIThread().Stop();
            f->InitAsFlying();
            const int corner = i % 4;
            unit->GetControl().SetSteeringTarget(kCorners[corner]);
            flyers.push_back(f);
            pilots.push_back({f, &unit->GetControl(), corner});
        }
        for (int i = 0; i < 30; ++i) Frame();
        ready = static_cast<int>(flyers.size()) == kFlyers;
        for (EntityFlyer* f : flyers) ready &= f->GetFlightState() == EntityFlyer::kFlightFlying;
        if (!ready) std::printf("not every flyer AI-flown in the air\n");
    }
    bool Frame() {
        const bool steered = Steer();
        const bool flown = Fly();
        return steered && flown;
    }
    // The patrol (on to the next corner once within reach of this one), then each pilot's AI step.
    bool Steer() {
        bool kept = true;
        for (Pilot& p : pilots) {
            const Vector3 to = kCorners[p.corner] - p.flyer->GetPosition();
            if (to.x * to.x + to.z * to.z < kCornerReachSq) {
                p.corner = (p.corner + 1) % 4;
                p.control->SetSteeringTarget(kCorners[p.corner]);
            }
        }
        for (EntityFlyer* f : flyers) kept &= f->GetAIThread().Run(kDt);
        return kept;
    }
    // Each flyer's Run, then its after-collision step.
    bool Fly() {
        bool kept = true;
        for (EntityFlyer* f : flyers) kept &= f->Run(kDt);
        for (EntityFlyer* f : flyers) kept &= f->GetPostCollision().Run(kDt);
        return kept;
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

// Run and after-collision steps of AI-flown flyers: every frame's AI steps run first, outside the time taken.
void BM_FlyerFrame(benchmark::State& state) {
    Fixture& f = The();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.Steer());
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(f.Fly());
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_FlyerFrame)->UseManualTime();

// The whole frame: AI steps, Run and after-collision steps.
void BM_FlyerFrameWithAI(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) benchmark::DoNotOptimize(f.Frame());
}
BENCHMARK(BM_FlyerFrameWithAI);

// The flyers' ground rays by hand: from each flyer straight down, 1024 long.
void BM_FlyerRays(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) {
        float sum = 0.0f;
        for (EntityFlyer* fl : f.flyers) {
            GameObject* self = fl;
            Vector3 n;
            sum += CollisionRayCast(fl->GetPosition(), Vector3(0, -1, 0), EntityFlyer::kRayLength, nullptr, &n, &self, 1,
                                    EntityFlyer::kGroundRayMask, false);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FlyerRays);

}  // namespace

int main(int argc, char** argv) {
    if (!The().ready) return 1;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("32 AI-flown flyers' Run and after-collision steps / 32 flyer rays (aim <= 5)", "BM_FlyerFrame",
                     "BM_FlyerRays");
    times.PrintRatio("32 flyers' whole frame with their AI steps / 32 flyer rays", "BM_FlyerFrameWithAI", "BM_FlyerRays");
    benchmark::Shutdown();
    return 0;
}
