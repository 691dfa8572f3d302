// Lens flares and light beams: one view's visibility pass and draw of 64
// visible flares (four batches of 16: the culling, the alpha clears and
// occluders, the copies into the occlusion blocks, the 16 reductions and the
// glow strip of each batch) and 32 beams seen from the side (each a cone strip
// of 22 vertices and 38 indices, with its source flare set), against
// submitting the same primitives prebuilt (the same vertex counts, copies,
// target binds and draw calls), on the headless null device. Prints the ratio
// (aim: at most 2.0) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/FlareStrip.h"
#include "Source/effects/LensFlare.h"
#include "Source/effects/LensFlareEffect.h"
#include "Source/effects/LightBeam.h"
#include "Source/effects/LightBeamEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/NameHash.h"

namespace {

constexpr int kFlares = 64;
constexpr int kBeams = 32;

// Makes a primitive without indices whose vertices are all zero. Its triangles have no area, so it
// stands for the cost of submitting that many vertices, not for a picture. Returns null when
// creation fails; the caller keeps the pointer.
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
    std::vector<LightBeam*> beams;
    pcRedPrimitive* cone = nullptr;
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
        // The effects have to be running before the cone is filled below, because its indices are
        // read straight from LightBeamEffect::Get().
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
            // Squared ranges cycle through 0, 2000 and 4000. With the widest spread of 3 a corner
            // flare is 10.5 off the axis both ways, so its squared distance is 1600 + 110.25 +
            // 110.25 = 1820.5, still below the smaller nonzero range. Moving the wall further away
            // could change that.
            f->SetRangeSquared(float(i % 3) * 2000.0f);
            f->Activate();
            flares.push_back(f);
        }
        // Two rows of beams 30 m ahead, across the view.
        for (int i = 0; i < kBeams; ++i) {
            auto* b = new LightBeam;
            // With a spread of 2 the origins run from x = -16 to 14 in rows at y = -4 and 4; with
            // 3, from -24 to 21 at y = -6 and 6. Beams are 4 long, more than either column step,
            // so neighbours in a row overlap.
            b->SetOrigin(Vector3((float(i % 16) - 8.0f) * spread, (float(i / 16) - 0.5f) * 4.0f * spread, -30.0f));
            b->SetDirection(Vector3(1, 0, 0));
            b->SetLength(4.0f);
            b->SetSourceRadius(0.5f);
            b->SetEndRadius(2.0f);
            beams.push_back(b);
        }
        cone = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, LightBeamEffect::kFloatFormat, 16, 22, 38, false);
        if (cone != nullptr) {
            if (uint16_t* i = cone->LockIndices()) {
                std::copy(LightBeamEffect::Get()->GetMesh().coneIndices,
                          LightBeamEffect::Get()->GetMesh().coneIndices + 38, i);
                cone->UnlockIndices();
            }
            if (void* v = cone->LockVertices()) {
                std::fill(static_cast<uint8_t*>(v), static_cast<uint8_t*>(v) + 22 * 16, uint8_t{0});
                cone->UnlockVertices();
            }
        }
        // The flare layout is decided at run time, and the stride must follow it, or the buffers
        // made below would not fit their vertex format.
        const uint32_t layout = FlareVertexLayout(), stride = layout == kFlarePackedLayout ? 16u : 24u;
        // 16 * 6 = 96 vertices: one quad of two triangles for each of the 16 flares in a batch.
        // The occluders are sized the same way, while the glows are a strip with kGlowVertices for
        // each flare.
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

// The scene's end and the frame's discard of the per-frame buffers, as a frame of the game ends.
void EndOfFrame() {
    // Both benchmarks end their rounds through here, so this cost falls on both sides of the
    // ratio.
    EndScene();
    MarkDynamicVertexBuffersForDiscard();
    MarkDynamicIndexBuffersForDiscard();
}

Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void BM_LensFlares(benchmark::State& state) {
    // The first call builds the scene, which starts the effects, so it comes before the two Get()
    // calls and outside the timed loop. Later calls return the same scene.
    GetScene();
    LensFlareEffect* manager = LensFlareEffect::Get();
    LightBeamEffect* beams = LightBeamEffect::Get();
    for (auto _ : state) {
        BeginScene();
        manager->Render(0);
        for (LightBeam* b : GetScene().beams) DrawLightBeam(beams, b, 0);
        EndOfFrame();
        benchmark::DoNotOptimize(manager->GetBatchCount());
    }
}
BENCHMARK(BM_LensFlares)->Unit(benchmark::kMicrosecond);

// Replays the other benchmark's submissions with nothing left to compute. A round makes 4 * (1 + 1
// + 16 + 1) = 76 flare submissions, 64 surface copies and 32 beam submissions. If the batch size
// or the passes of the effect change, this loop must change with them, or the ratio no longer
// compares like with like.
void BM_PrebuiltFlarePrimitives(benchmark::State& state) {
    Scene& s = GetScene();
    // One fixed 14 by 14 source serves all the copies; which pixels it covers does not matter
    // here.
    const RECT from{300, 200, 314, 214};
    for (auto _ : state) {
        BeginScene();
        for (int batch = 0; batch < kFlares / 16; ++batch) {
            SubmitPrimitive(s.clears, s.clear, GetIdentityMatrix(), 0u, kDrawAtOnceFlag, nullptr, 0, nullptr);
            SubmitPrimitive(s.occluders, s.flare, CopyMatrixToPool(s.camera.GetWorldMatrix()), 0xFF000000u,
                            kDrawAtOnceFlag, nullptr, 0, nullptr);
            // Fetched before the target changes, because the 16 copies below read from this
            // surface. The reference is held until they are done and then released.
            IDirect3DSurface9* back = CurrentTargetSurface();
            // The empty callback pays for the change of target without drawing anything.
            DrawOnTarget(s.occlusion, nullptr, [] {});
            for (int k = 0; k < 16; ++k) {
                // Blocks fill a 4 by 4 grid row by row: k = 5 gives column 1, row 1, the rectangle
                // from (16, 16) to (32, 32).
                const RECT block{16 * (k % 4), 16 * (k / 4), 16 * (k % 4) + 16, 16 * (k / 4) + 16};
                CopySurfaceInto(back, from, s.occlusion, &block);
            }
            if (back != nullptr) back->Release();
            // All 16 reductions share one change of target, so they belong inside a single
            // callback.
            DrawOnTarget(s.visibility, nullptr, [&] {
                for (int k = 0; k < 16; ++k)
                    SubmitPrimitive(s.grid, s.reduce, CopyMatrixToPool(Matrix4::Identity()), 0xFFFFFFFFu,
                                    kDrawAtOnceFlag, nullptr, 0, nullptr);
            });
            SubmitPrimitive(s.glows, s.flare, CopyMatrixToPool(s.camera.GetWorldMatrix()), 0xFFFFFFFFu,
                            kDrawAtOnceFlag, nullptr, 0, nullptr);
        }
        // Unlike the flare draws, these do not ask to be drawn at once. The matrix is passed by
        // address from the beam itself, which lives as long as the scene.
        for (LightBeam* b : s.beams)
            SubmitPrimitive(s.cone, LightBeamEffect::Get()->GetShader(), &b->GetWorldMatrix(), 0xFFFFFFFFu, 0, nullptr,
                            0, nullptr);
        EndOfFrame();
        benchmark::DoNotOptimize(s.glows);
    }
}
BENCHMARK(BM_PrebuiltFlarePrimitives)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must run before the scene is built, since its constructor calls rand() for the spread. The
    // seed is taken before Initialize removes its own flags from argc, so those flags count
    // towards it too.
    std::srand(static_cast<unsigned>(argc));
    BenchmarkTimes times;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    if (LensFlareEffect::Get() != nullptr)
        std::printf("batches drawn: %d (4 a view)\n", LensFlareEffect::Get()->GetBatchCount());
    if (LightBeamEffect::Get() != nullptr) std::printf("beam strips drawn: %d\n", LightBeamEffect::Get()->GetDrawCount());
    // The two names must stay equal to the function names given to BENCHMARK, under which the
    // times are reported.
    times.PrintRatio("64 lens flares' visibility pass and draw and 32 beams / the same primitives prebuilt (aim: at most 2.0)",
                     "BM_LensFlares", "BM_PrebuiltFlarePrimitives");
    return 0;
}
