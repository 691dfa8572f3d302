// Lens flares: one view's visibility pass and draw of 64 visible flares (four
// batches of 16: the culling, the alpha clears and occluders, the copies into
// the occlusion blocks, the 16 reductions and the glow strip of each batch)
// against submitting the same primitives prebuilt (the same vertex counts,
// copies, target binds and draw calls), on the headless null device. Prints
// the ratio (aim: at most 2.0) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/FlareStrip.h"
#include "Source/effects/LensFlare.h"
#include "Source/effects/LensFlareEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/NameHash.h"

namespace {

constexpr int kFlares = 64;

pcRedPrimitive* Prebuilt(D3DPRIMITIVETYPE type, uint32_t layout, uint32_t stride, uint32_t count) {
    pcRedPrimitive* p = pcRedPrimitive::Create(type, layout, stride, count, 0, false);
    if (p != nullptr) {
        if (void* v = p->LockVertices()) {
            std::vector<uint8_t> zero(size_t(count) * stride, 0);
            std::copy(zero.begin(), zero.end(), static_cast<uint8_t*>(v));
            p->UnlockVertices();
        }
    }
    return p;
}

struct Scene {
    RedCamera camera;
    std::vector<LensFlare*> flares;
    RedTexture* occlusion = nullptr;
    RedTexture* visibility = nullptr;
    pcRedPrimitive* clears = nullptr;
    pcRedPrimitive* occluders = nullptr;
    pcRedPrimitive* grid = nullptr;
    pcRedPrimitive* glows = nullptr;
    pcRedShader* clear = nullptr;
    pcRedShader* flare = nullptr;
    pcRedShader* reduce = nullptr;

    Scene() {
        StartBenchEffects();
        SetCurrentViewIndex(0);
        camera.SetProjection(1.0f, 500.0f, 1.5707964f, 0.75f);
        camera.SetMatrix(Matrix4::Identity());
        SetCurrentCamera(&camera);
        // An 8 x 8 wall of flares 40 m ahead; the spread comes from the command line so nothing is constant.
        const float spread = 2.0f + static_cast<float>(std::rand() % 2);
        for (int i = 0; i < kFlares; ++i) {
            auto* f = new LensFlare;
            f->SetPosition(Vector3((float(i % 8) - 3.5f) * spread, (float(i / 8) - 3.5f) * spread, -40.0f));
            f->SetRangeSquared(float(i % 3) * 2000.0f);
            f->Activate();
            flares.push_back(f);
        }
        const uint32_t layout = FlareVertexLayout(), stride = layout == kFlarePackedLayout ? 16u : 24u;
        clears = Prebuilt(D3DPT_TRIANGLELIST, kPixelQuadLayout, 24, 16 * 6);
        occluders = Prebuilt(D3DPT_TRIANGLELIST, layout, stride, 16 * 6);
        grid = MakeSampleGrid(false, 17.0f);
        glows = Prebuilt(D3DPT_TRIANGLESTRIP, layout, stride, 16 * LensFlareEffect::kGlowVertices);
        occlusion = MakeFlareTarget(LensFlareEffect::kOcclusionSide);
        visibility = MakeFlareTarget(LensFlareEffect::kVisibilitySide);
        clear = CreateScreenShader(HashName("clear"), kPixelQuadLayout, kClearAlphaOnly);
        flare = CreateScreenShader(HashName("flare"), layout, 0x130040);
        reduce = CreateScreenShader(HashName("sample"), 0x2, 0);
    }
};

Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void BM_LensFlares(benchmark::State& state) {
    GetScene();
    LensFlareEffect* manager = LensFlareEffect::Get();
    for (auto _ : state) {
        BeginScene();
        manager->Render(0);
        EndScene();
        benchmark::DoNotOptimize(manager->GetBatchCount());
    }
}
BENCHMARK(BM_LensFlares)->Unit(benchmark::kMicrosecond);

void BM_PrebuiltFlarePrimitives(benchmark::State& state) {
    Scene& s = GetScene();
    const RECT from{300, 200, 314, 214};
    for (auto _ : state) {
        BeginScene();
        for (int batch = 0; batch < kFlares / 16; ++batch) {
            SubmitPrimitive(s.clears, s.clear, GetIdentityMatrix(), 0u, kDrawAtOnceFlag, nullptr, 0, nullptr);
            SubmitPrimitive(s.occluders, s.flare, CopyMatrixToPool(s.camera.GetWorldMatrix()), 0xFF000000u,
                            kDrawAtOnceFlag, nullptr, 0, nullptr);
            IDirect3DSurface9* back = CurrentTargetSurface();
            DrawOnTarget(s.occlusion, nullptr, [] {});
            for (int k = 0; k < 16; ++k) {
                const RECT block{16 * (k % 4), 16 * (k / 4), 16 * (k % 4) + 16, 16 * (k / 4) + 16};
                CopySurfaceInto(back, from, s.occlusion, &block);
            }
            if (back != nullptr) back->Release();
            DrawOnTarget(s.visibility, nullptr, [&] {
                for (int k = 0; k < 16; ++k)
                    SubmitPrimitive(s.grid, s.reduce, CopyMatrixToPool(Matrix4::Identity()), 0xFFFFFFFFu,
                                    kDrawAtOnceFlag, nullptr, 0, nullptr);
            });
            SubmitPrimitive(s.glows, s.flare, CopyMatrixToPool(s.camera.GetWorldMatrix()), 0xFFFFFFFFu,
                            kDrawAtOnceFlag, nullptr, 0, nullptr);
        }
        EndScene();
        benchmark::DoNotOptimize(s.glows);
    }
}
BENCHMARK(BM_PrebuiltFlarePrimitives)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::srand(static_cast<unsigned>(argc));
    BenchmarkTimes times;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    if (LensFlareEffect::Get() != nullptr)
        std::printf("batches drawn: %d (4 a view)\n", LensFlareEffect::Get()->GetBatchCount());
    times.PrintRatio("64 lens flares' visibility pass and draw / the same primitives prebuilt (aim: at most 2.0)",
                     "BM_LensFlares", "BM_PrebuiltFlarePrimitives");
    return 0;
}
