// Ambient life in one view on the headless null device: 15 flying birds, 20
// swimming fish, 100 falling leaves and 8 leaf patches of one 120-card class,
// stepped and drawn (each bird and fish building its mesh, each leaf its
// quad, the class its card mesh far to near, every patch submitting it),
// against submitting the same primitives prebuilt (the same vertex and index
// counts and draw calls). Prints the ratio (aim: at most 3.0) from Google
// Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/effects/BirdParticleManager.h"
#include "Source/effects/CreatureMesh.h"
#include "Source/effects/FishParticleManager.h"
#include "Source/effects/FishParticles.h"
#include "Source/effects/LeafParticleManager.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/LeafPatch.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/effects/LeafPatchRenderable.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/NameHash.h"

namespace {

// An even number, which the offset of 3.5 in Scene centres on x 0. Change both together.
constexpr int kPatches = 8;

// Makes a primitive whose vertices are all zero: the baseline needs the right counts and format,
// not a shape. Returns null if creation fails. If only the lock fails, the primitive is still
// returned, with its vertices unwritten.
pcRedPrimitive* Prebuilt(D3DPRIMITIVETYPE type, uint32_t layout, uint32_t stride, uint32_t count) {
    pcRedPrimitive* p = pcRedPrimitive::Create(type, layout, stride, count, 0, false);
    if (p != nullptr)
        if (void* v = p->LockVertices()) {
            std::fill(static_cast<uint8_t*>(v), static_cast<uint8_t*>(v) + size_t(count) * stride, uint8_t(0));
            p->UnlockVertices();
        }
    return p;
}

// Everything both benchmarks draw: the camera, the creatures, the leaf patches and the prebuilt
// primitives. The managers behind it are global, so there is meant to be one Scene, reached
// through GetScene.
struct Scene {
    RedCamera camera;
    LeafPatchClass root{HashName("leafpatch")};
    LeafPatchClass* crown = nullptr;
    std::vector<LeafPatch*> patches;
    // The bird, fish and leaf primitives are made for the baseline alone. The cards are not a copy
    // but the leaf patch class's own mesh.
    pcRedPrimitive* bird = nullptr;
    pcRedPrimitive* fish = nullptr;
    pcRedPrimitive* leaf = nullptr;
    pcRedPrimitive* cards = nullptr;
    Matrix4 world = Matrix4::Identity();

    Scene() {
        // The effects start first, then the camera is made current, then the particle managers are
        // created. The slots, types and render data used further down depend on these steps.
        StartBenchEffects();
        SetCurrentViewIndex(0);
        CreateCameraManager(1);
        camera.SetProjection(1.0f, 500.0f, 1.5707964f, 0.75f);
        camera.SetMatrix(Matrix4::Identity());
        SetCurrentCamera(&camera);
        CreateLeafParticles();
        CreateBirdParticles();
        CreateFishParticles();
        // One type of each is enough, as index 0 is the only one asked for, here and in the
        // baseline.
        SetNumBirdTypes(1);
        SetBirdType(0, 1.0f, HashName("tst_bird"));
        SetNumFishTypes(1);
        SetFishType(0, 0.6f, HashName("tst_fish"));
        SetupEffectRenderData();
        // The spread comes from the command line so that nothing is constant.
        const float spread = 1.0f + static_cast<float>(std::rand() % 2);
        // Takes every slot of the new manager, so each TakeSlot call must find one free. With a
        // spread of 1 the 15 birds stand from x -7 to 7.
        for (int i = 0; i < BirdParticleManager::kSlots; ++i)
            BirdParticleManager::Get()->TakeSlot()->InitFlyBy(Vector3(float(i) * spread - 7.0f, 12.0f, -40.0f),
                                                              Vector3(5, 0, 0), *GetBirdType(0));
        for (int i = 0; i < FishParticleManager::kSlots; ++i)
            FishParticleManager::Get()->TakeSlot()->Init(Vector3(float(i) * spread - 10.0f, -1.0f, -30.0f),
                                                         *GetFishType(0), FishParticle::Swim);
        // The properties are set on the derived class before any patch is created from it and
        // before its mesh is first rendered.
        crown = static_cast<LeafPatchClass*>(root.CreateDerivedClass(HashName("bench_crown")));
        crown->SetProperty(LeafPatchClass::kPropCardCount, "120");
        crown->SetProperty(LeafPatchClass::kPropRadius, "3");
        crown->SetProperty(LeafPatchClass::kPropHeight, "3");
        for (int i = 0; i < kPatches; ++i) {
            EntityDesc desc;
            // With a spread of 1 the patches stand 8 apart from x -28 to 28, and with 2 from -56
            // to 56.
            desc.placement.Row(3) = Vector3((float(i) - 3.5f) * 8.0f * spread, 2.0f, -50.0f);
            patches.push_back(static_cast<LeafPatch*>(crown->CreateObject(desc)));
        }
        // Shader support decides between the packed vertices of 16 bytes and the float ones of 24.
        // Layout and stride must be chosen together, as the stride also sizes the fill in
        // Prebuilt.
        const bool packed = GetShaderSupport() != 0;
        const uint32_t layout = packed ? kCreaturePackedFormat : kCreatureFloatFormat, stride = packed ? 16u : 24u;
        // Birds are a triangle list, while fish and leaves are strips. A leaf's four vertices make
        // two triangles.
        bird = Prebuilt(D3DPT_TRIANGLELIST, layout, stride, kBirdMeshVertices);
        fish = Prebuilt(D3DPT_TRIANGLESTRIP, layout, stride, kFishMeshVertices);
        leaf = Prebuilt(D3DPT_TRIANGLESTRIP, layout, stride, 4);
        // The class is rendered once before its primitive is fetched, so that there is a card mesh
        // to take.
        crown->renderable->Render(0);
        cards = crown->renderable->GetPrimitive(true);
        // Scene keeps its own reference, so the mesh stays alive for the baseline whatever the
        // class does with its own.
        if (cards != nullptr) cards->AddRef();
    }
    void Respawn() {
        // Leaves that ended are started again, so that every round has its 100.
        for (int i = 0; i < LeafParticleManager::kSlots; ++i) {
            // A slot is started again if its leaf has ended or has sunk below -5, which is 11
            // under the starting height of 6. The slot number picks the place in a grid of 10 by
            // 10: leaf 37 starts at x 2, z -23.
            FallingLeafParticle& l = LeafParticleManager::Get()->Slot(i);
            if (!l.IsActive() || l.GetMatrix().Row(3).y < -5.0f)
                LeafParticleManager::Get()->SpawnAt(&l, Vector3(float(i % 10) - 5.0f, 6.0f, -20.0f - float(i / 10)),
                                                    nullptr, FallingLeafParticle::kRandomFall);
        }
    }
};

// Built on the first call and then shared. Being a local static, it is made after main has seeded
// the random numbers, which its constructor reads. A Scene at namespace scope would be built
// before the seed was set.
Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void BM_AmbientLife(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        // Respawning is inside the timed loop, so the cost of restarting leaves counts towards the
        // result.
        s.Respawn();
        // Everything is stepped by one frame of a 30th of a second before the scene begins, so the
        // drawing below shows the new state.
        BirdParticleManager::Get()->Run(1.0f / 30.0f);
        FishParticleManager::Get()->Run(1.0f / 30.0f);
        LeafParticleManager::Get()->Run(1.0f / 30.0f);
        s.crown->Run(1.0f / 30.0f);
        BeginScene();
        for (int i = 0; i < BirdParticleManager::kSlots; ++i) BirdParticleManager::Get()->Slot(i).Render(0, 1, 0);
        for (int i = 0; i < FishParticleManager::kSlots; ++i) FishParticleManager::Get()->Slot(i).Render(0, 1, 0);
        for (int i = 0; i < LeafParticleManager::kSlots; ++i) LeafParticleManager::Get()->Slot(i).Render(0, 1, 0);
        // The class writes its card mesh before the patches submit it. In the other order they
        // would draw the cards of the round before.
        s.crown->renderable->Render(0);
        for (LeafPatch* p : s.patches) p->RenderSorted(0);
        // The queued draws are carried out before the scene ends. The baseline flushes too, so the
        // ratio compares whole frames and not just queueing.
        FlushDrawQueues();
        EndScene();
        benchmark::DoNotOptimize(s.crown->renderable->GetWrittenCards());
    }
}
BENCHMARK(BM_AmbientLife)->Unit(benchmark::kMicrosecond);

// The same frame without stepping or mesh building: one submission for each of 15 birds, 20 fish,
// 100 leaves and 8 patches, 143 in all. If a slot count or the patch count changes, both
// benchmarks follow, since they loop over the same constants and list.
void BM_PrebuiltAmbientPrimitives(benchmark::State& state) {
    Scene& s = GetScene();
    const CreatureType& bird = *GetBirdType(0);
    const CreatureType& fish = *GetFishType(0);
    pcRedShader* leafShader = LeafParticleManager::Get()->Slot(0).GetShader();
    for (auto _ : state) {
        BeginScene();
        for (int i = 0; i < BirdParticleManager::kSlots; ++i)
            SubmitPrimitive(s.bird, bird.shader, &s.world, 0xFFFFFFFFu, kDrawKeepMatrix | kDrawUnlit, nullptr, 0,
                            nullptr);
        for (int i = 0; i < FishParticleManager::kSlots; ++i)
            SubmitPrimitive(s.fish, fish.shader, &s.world, 0xFFFFFFFFu, kDrawKeepMatrix | kDrawUnlit, nullptr, 0,
                            nullptr);
        // Leaves are submitted with a different flag from the birds and fish, so the three loops
        // cannot be merged into one.
        for (int i = 0; i < LeafParticleManager::kSlots; ++i)
            SubmitPrimitive(s.leaf, leafShader, &s.world, 0xFFFFFFFFu, kDrawAtOnceFlag, nullptr, 0, nullptr);
        // The patches use their own matrices, while everything above shares the identity. The
        // bird's shader serves for the cards as well.
        for (LeafPatch* p : s.patches)
            SubmitPrimitive(s.cards, bird.shader, &p->GetMatrix(), 0xFFFFFFFFu, 0, nullptr, 0, nullptr);
        FlushDrawQueues();
        EndScene();
        benchmark::DoNotOptimize(s.cards);
    }
}
BENCHMARK(BM_PrebuiltAmbientPrimitives)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Seeded before Initialize, which takes its own flags out of argc, so the seed follows the
    // full command line. It must also come before the first benchmark runs, because that builds
    // the scene and picks a spread of 1 or 2.
    std::srand(static_cast<unsigned>(argc));
    BenchmarkTimes times;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // The first name is divided by the second, so 2.0 would mean that stepping and building double
    // the cost of submitting alone. Both names must match the registered functions.
    times.PrintRatio("15 birds, 20 fish, 100 leaves and 8 leaf patches stepped and drawn / the same primitives prebuilt "
                     "(aim: at most 3.0)",
                     "BM_AmbientLife", "BM_PrebuiltAmbientPrimitives");
    return 0;
}
