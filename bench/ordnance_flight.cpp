// Ordnance in flight. One ratio from Google Benchmark's times: a frame of
// 120 bullets in flight (each bullet's Run and its CollideStep, as the
// ordnance threads and the collision manager's ordnance pass make them)
// against 120 CollisionRayCast calls of the same lengths and classes among
// the same objects (aim at most 1.5).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr int kBullets = 120;
constexpr int kObjects = 40;
constexpr float kDt = 1.0f / 30.0f;
// Frames before the bullets are made again at their start (they would leave the world).
constexpr int kFramesPerFlight = 200;

class BenchObject : public GameObject {
public:
    BenchObject(GameObjectClass* cls, const Vector3& at) : GameObject(cls, EntityDesc(), 0, nullptr) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        SetMatrix(m);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

struct Fixture {
    GameObjectClass objectRoot{HashName("bench_object")};
    OrdnanceBulletClass bullet{HashName("bench_bullet")};
    std::vector<std::unique_ptr<BenchObject>> objects;
    std::vector<Ordnance*> shots;
    std::vector<Vector3> starts, directions;
    int frames = 0;

    Fixture() {
        SetupLevelHeaps(false);
        CreateCollisionManager(Vector3(-4096, -64, -4096), Vector3(4096, 64, 4096));
        bullet.lifetime = 60.0f;
        // Units beside the lanes of flight: the rays test them without hitting them.
        for (int i = 0; i < kObjects; ++i) {
            objects.push_back(std::make_unique<BenchObject>(&objectRoot, Vector3(2.0f * i - 40.0f, 3.0f, 20.0f)));
            objects.back()->RegisterAsUnit();
        }
        for (int i = 0; i < kBullets; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kBullets;
            starts.emplace_back(std::cos(a), 0.5f, std::sin(a));
            directions.emplace_back(std::cos(a), 0.0f, std::sin(a));
        }
        Launch();
    }
    void Launch() {
        DeleteAllOrdnance();
        shots.clear();
        for (int i = 0; i < kBullets; ++i) {
            OrdnanceDesc d;
            d.position = starts[i];
            d.direction = directions[i];
            shots.push_back(bullet.CreateOrdnance(d));
        }
        for (Ordnance* o : shots) o->Run(kDt);   // the launch ray (once per flight)
        frames = 0;
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

void BM_BulletFrame(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) {
        if (++f.frames == kFramesPerFlight) {
            state.PauseTiming();
            f.Launch();
            state.ResumeTiming();
        }
        bool kept = true;
        for (Ordnance* o : f.shots) {
            kept &= o->Run(kDt);
            kept &= o->CollideStep();
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_BulletFrame);

// The same frame's collision rays by hand: one per bullet, its step's length, the moving classes.
void BM_RayFrame(benchmark::State& state) {
    Fixture& f = The();
    const float length = 150.0f * kDt;
    int frame = 0;
    for (auto _ : state) {
        frame = frame + 1 == kFramesPerFlight ? 1 : frame + 1;
        float sum = 0.0f;
        for (int i = 0; i < kBullets; ++i) {
            CollisionObject* hit = nullptr;
            Vector3 n;
            const Vector3 from = f.starts[i] + f.directions[i] * (length * static_cast<float>(frame));
            sum += CollisionRayCast(from, f.directions[i], length, &hit, &n, nullptr, 0, Ordnance::kMovingMask, false);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RayFrame);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("120 bullets' frame / 120 rays (aim <= 1.5)", "BM_BulletFrame", "BM_RayFrame");
    benchmark::Shutdown();
    DeleteAllOrdnance();
    return 0;
}
