// AI soldiers far from the camera: a frame of 256 AI soldiers standing 60 m
// behind the camera (they skip every other frame, their weapons and aimers
// too) against the same 256 within 45 m of it (never skipped). Prints, from
// Google Benchmark's own times, the far frame over the near one against its
// aim of at most 0.6.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/CameraManager.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainFixture.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace {

constexpr int kSoldiers = 256;
constexpr float kDt = 1.0f / 30.0f;
constexpr float kPi = 3.14159265f;

struct World {
    EntitySoldierClass root{HashName("soldier")};
    std::unique_ptr<EntitySoldierClass> trooper;
    std::unique_ptr<EntityTerrain> terrain;
    std::vector<KtlHandleRef<GameObject>> soldiers;

    World() {
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        LoadTerrainFromHeights(128, 2.0f, [](float, float) { return 0.0f; });
        terrain = std::make_unique<EntityTerrain>();
        trooper.reset(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("bench_trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "100000");
        trooper->Finish();
        // One camera at the origin looking along -z.
        CameraManager* cameras = CreateCameraManager(1);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(0.0f, 1.5f, 0.0f);
        ViewCamera* camera = cameras->GetViewCamera(0);
        camera->matrix = m;
        camera->renderCamera.SetProjection(0.5f, 500.0f, 1.2f, 0.75f);
        camera->renderCamera.SetMatrix(m);
        soldiers.resize(kSoldiers);
        for (int i = 0; i < kSoldiers; ++i) {
            EntityDesc desc;
            desc.placement = Matrix4::Identity();
            desc.characterIndex = -1;   // AI soldiers: a unit controller and its AI thread
            soldiers[i].Set(static_cast<EntitySoldier*>(trooper->CreateObject(desc)));
        }
    }
    // Every soldier standing still on a half ring behind the camera (it looks along -z), `radius` away.
    void PlaceAt(float radius) {
        for (int i = 0; i < kSoldiers; ++i) {
            auto* s = static_cast<EntitySoldier*>(soldiers[i].Get());
            if (s == nullptr) continue;
            const float a = kPi * (static_cast<float>(i) + 0.5f) / kSoldiers;
            s->SetPosition(Vector3(radius * std::cos(a), 0.0f, radius * std::sin(a)));
            s->SetVelocity(Vector3(0, 0, 0));
        }
        for (int i = 0; i < 4; ++i) RunThreadSchedules(false, false, kDt);   // settled before timing
    }
    float Checksum() {
        float sum = 0.0f;
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get())) sum += s->GetMatrix().m[3][1] + s->GetStateTime();
        return sum;
    }
    int Skipping() {
        int n = 0;
        for (KtlHandleRef<GameObject>& ref : soldiers)
            if (auto* s = static_cast<EntitySoldier*>(ref.Get())) n += s->IsSkipFrame() ? 1 : 0;
        return n;
    }
};

World& The() {
    static World w;
    return w;
}

void Frames(benchmark::State& state, float radius) {
    World& w = The();
    w.PlaceAt(radius);
    int skipped = 0;
    for (auto _ : state) {
        RunThreadSchedules(false, false, kDt);   // AI threads, soldier updates, collision, post-collision
        benchmark::DoNotOptimize(w.Checksum());
        skipped += w.Skipping();
    }
    state.counters["skipped_share"] = state.iterations() > 0 ? skipped / (double)(state.iterations() * kSoldiers) : 0.0;
}

void BM_FarAISoldierFrames(benchmark::State& state) { Frames(state, 60.0f); }
BENCHMARK(BM_FarAISoldierFrames);

void BM_NearAISoldierFrames(benchmark::State& state) { Frames(state, 30.0f); }
BENCHMARK(BM_NearAISoldierFrames);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double far = times.Of("BM_FarAISoldierFrames"), near = times.Of("BM_NearAISoldierFrames");
    if (far > 0.0 && near > 0.0) {
        std::printf("256 AI soldiers: 60 m behind the camera %.0f ns, within 45 m %.0f ns; far / near = %.3f "
                    "(aim at most 0.6)\n",
                    far, near, far / near);
    } else {
        std::printf("256 AI soldiers: not run\n");
    }
    benchmark::Shutdown();
    return 0;
}
