// Dust and grass frames on the null device. Dust: 2,000 live particles of one
// class and one volume: the class step, the far-to-near order of the depth
// heap, the quads written and the volume drawn, against the same step and
// draw ordered by one std::sort of the same (key, index) pairs. Prints heap /
// sort (aim <= 1.5). Grass: a class of 16,384 blades sorted, written and one
// patch drawn, as a fraction of a 30 Hz frame (aim < 0.1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/DustEffect.h"
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/DustEffectRenderData.h"
#include "Source/effects/GrassPatch.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/effects/GrassPatchRenderable.h"
#include "Source/objects/EntityDesc.h"
#include "base/NameHash.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;

// One world shared by the three benchmarks and built once. SetCurrentCamera is given the address
// of a member, so the World has to stay where it is for as long as scenes are drawn; the static in
// The() sees to that.
struct World {
    World() {
        StartBenchEffects();
        // Axes unturned and the position in the last row: the camera stands at (0, 2, 30).
        camera.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 30, 1));
        camera.SetProjection(1.0f, 500.0f, 1.2f, 0.75f);
        SetCurrentCamera(&camera);
        dust = static_cast<DustEffectClass*>(dustRoot.CreateDerivedClass(HashName("bench_dust")));
        dust->SetProperty(DustEffectClass::kPropCount, "2000");
        dust->SetProperty(DustEffectClass::kPropLifetimeMin, "20");   // live: few respawns in a run
        // At 1/30 s a step, 20 to 40 s is 600 to 1,200 steps of life.
        dust->SetProperty(DustEffectClass::kPropLifetimeMax, "40");
        dust->SetProperty(DustEffectClass::kPropHeightScale, "1");
        dust->SetProperty(DustEffectClass::kPropVelocityMin, "-0.5 -0.1 -0.5");   // a volume within its far distance
        dust->SetProperty(DustEffectClass::kPropVelocityMax, "0.5 0.1 0.5");
        EntityDesc desc;
        volume = static_cast<DustEffect*>(dust->CreateObject(desc));
        grass = static_cast<GrassPatchClass*>(grassRoot.CreateDerivedClass(HashName("bench_grass")));
        grass->SetProperty(GrassPatchClass::kPropCount, "16384");
        grass->SetProperty(GrassPatchClass::kPropRectangle, "60 60");
        patch = static_cast<GrassPatch*>(grass->CreateObject(desc));
        // Sized once here so that the sorting frame allocates nothing for its lists.
        // BM_DustSortFrame indexes both by particle, so they must be at least as long as the
        // class's count.
        pairs.resize(2000);
        order.resize(2000);
    }
    RedCamera camera;
    DustEffectClass dustRoot{HashName("dusteffect")};
    GrassPatchClass grassRoot{HashName("grasspatch")};
    DustEffectClass* dust = nullptr;
    DustEffect* volume = nullptr;
    GrassPatchClass* grass = nullptr;
    GrassPatch* patch = nullptr;
    std::vector<std::pair<float, uint32_t>> pairs;
    std::vector<uint32_t> order;
};

World& The() {
    static World w;
    return w;
}

void BM_DustHeapFrame(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) {
        BeginScene();
        w.dust->Run(kStep);
        // The class's quads are written once, before the volume that draws them. BM_DustSortFrame
        // replaces just this call and keeps the rest of the frame the same, so the ratio compares
        // the ordering.
        w.dust->GetRenderData()->Render(0);
        w.volume->Render(0, 1.0f, 0);
        benchmark::DoNotOptimize(w.dust->GetRenderData()->GetPrimitive());
        FlushDrawQueues();
        EndScene();
    }
    // A wrong count would make the ratio describe another load, so the run is marked as failed
    // instead of being reported.
    if (w.dust->GetParticleCount() != 2000) state.SkipWithError("the class has no 2,000 particles");
}
BENCHMARK(BM_DustHeapFrame)->Unit(benchmark::kMicrosecond);

void BM_DustSortFrame(benchmark::State& state) {
    World& w = The();
    const int n = w.dust->GetParticleCount();
    for (auto _ : state) {
        BeginScene();
        w.dust->Run(kStep);
        // The camera's third axis, (0, 0, 1) here, points away from the view. The key is the
        // negated distance along it: a particle at z = -20 gets 20, one at z = 10 gets -10, and
        // the larger key is the farther one. The camera's own position is left out because it
        // would shift every key equally and not change the order.
        const Vector3 back = w.camera.GetWorldMatrix().Row(2);
        const DustParticle* p = w.dust->GetParticles();
        for (int i = 0; i < n; ++i) w.pairs[i] = {-Dot(back, p[i].position), static_cast<uint32_t>(i)};
        // Largest key first, so far to near. Particles with equal keys may come out either way
        // round, as std::sort is not stable.
        std::sort(w.pairs.begin(), w.pairs.begin() + n, [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < n; ++i) w.order[i] = w.pairs[i].second;
        // Takes the particle indices in drawing order: order[0] is the farthest.
        w.dust->GetRenderData()->WriteGeometry(w.order.data(), n);
        w.volume->Render(0, 1.0f, 0);
        benchmark::DoNotOptimize(w.dust->GetRenderData()->GetPrimitive());
        FlushDrawQueues();
        EndScene();
    }
}
BENCHMARK(BM_DustSortFrame)->Unit(benchmark::kMicrosecond);

void BM_GrassFrame(benchmark::State& state) {
    World& w = The();
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (auto _ : state) {
        BeginScene();
        w.grass->Run(kStep);
        w.grass->GetRenderable()->Render(0);
        RenderGrassPatch(w.grass, 100.0f, w.patch->GetWorld(), white, 0);
        benchmark::DoNotOptimize(w.grass->GetRenderable()->GetFarToNear());
        FlushDrawQueues();
        EndScene();
    }
    // The printed line names 16,384 blades, so any other count fails the run.
    if (w.grass->GetBladeCount() != 16384) state.SkipWithError("the class has no 16,384 blades");
}
BENCHMARK(BM_GrassFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Builds the world before the library starts, so none of its setup falls inside a benchmark.
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("dust frame, depth heap / one std::sort of the same pairs (aim <= 1.5)", "BM_DustHeapFrame",
                     "BM_DustSortFrame");
    const double grass = times.Of("BM_GrassFrame");
    // 1e6 / 30 is a 30 Hz frame in microseconds, about 33,333, so the time must be in the unit
    // BM_GrassFrame is registered with. A frame of 2,000 microseconds prints 0.0600. Changing that
    // unit means changing this divisor.
    if (grass > 0.0) std::printf("grass frame of 16,384 blades / 1/30 s (aim < 0.1): %.4f\n", grass / (1e6 / 30.0));
    return 0;
}
