// Light selection: one view update and 2,000 SelectLightsForObject calls
// (objects spread over the view) with 100 active omni lights and 2 ambient
// regions, against 2,000 bare SubmitPrimitive calls (drawn at once through a
// callback that draws nothing) on the recording device. Prints the ratio
// (aim: at most 1.5: a selection walks the candidates among 100 lights and
// blends two ambient regions) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedShaderClass.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/RedShadowRegionFactory.h"
#include "base/NameHash.h"
#include "support/RecordingRenderDevice.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kOmniLights = 100;

// Counts callback runs, giving the bare submissions a visible result.
uint32_t s_drawn = 0;

// The least a shader needs for a submission: one technique row, which Choose picks by returning 0
// for both paths. kTypeName must match the name passed to CreateShaderInstance, and Register has
// to run before that call.
class BenchShader : public pcRedShaderClass<BenchShader> {
public:
    static constexpr const char* kTypeName = "BenchLightSubmit";
    static constexpr const char* kDescriptorName = nullptr;
    static constexpr int32_t kFlags = 0;
    static constexpr ShaderTechniqueRow kRows[1] = {{1, {0x42}}};
    static uint32_t Choose(pcRedShader*, DrawRecord*) { return 0; }
    static void FillTables(ShaderPathTables& t) { t.chooseTechnique[0] = t.chooseTechnique[1] = Choose; }
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }
};

struct Scene {
    RedCamera camera;
    std::vector<RedOmniLight*> lights;
    std::vector<Vector4> spheres;
    pcRedShader* shader = nullptr;
    pcRedPrimitive* primitive = nullptr;
    Matrix4 world = Matrix4::Identity();

    Scene() {
        InstallLowerLayerHooks();
        BenchShader::Register();
        OpenRecordingRenderDevice(RecordingProfile::Shader11(96));
        // Reads the current settings, changes one field and writes them all back, so the other
        // settings keep their values. This is done before the lights start up.
        VideoSettings v = GetVideoSettings();
        v.lightingLevel = 2;
        SetVideoSettings(v);
        LightsStartup();
        // A fixed seed gives the same lights and objects on each run of a build, so runs can be
        // compared.
        std::mt19937 random(38);
        std::uniform_real_distribution<float> x(-150.0f, 150.0f), z(-300.0f, -5.0f), range(4.0f, 20.0f);
        for (int i = 0; i < kOmniLights; ++i) {
            auto* light = new RedOmniLight(Vector3(x(random), 2.0f, z(random)), range(random), Vector4(1, 0.8f, 0.6f, 1));
            light->Activate();
            lights.push_back(light);
        }
        const char* regions[2] = {"shadow directional=0.3 colortop=40,40,60", "shadow 0xEC06BB02=0.5"};
        for (int i = 0; i < 2; ++i) {
            RegionRecord record;
            // The centres lie at x = -40 and x = 40, both at z = -100. With a radius of 40 each,
            // the two spheres just touch at x = 0.
            record.matrix.Row(3) = Vector3(i == 0 ? -40.0f : 40.0f, 0, -100.0f);
            record.radius = 40.0f;
            record.typeHash = HashName("sphere");
            // The factory found is used at once, so one for each region name must be registered by
            // this point.
            FindRegionFactory(regions[i])->CreateRegion(record, regions[i]);
        }
        // Draws from the same generator after the lights, so changing kOmniLights also moves the
        // objects. The last component, 1.5, is the radius.
        for (int i = 0; i < kObjects; ++i) spheres.emplace_back(x(random), 1.0f, z(random), 1.5f);
        camera.SetMatrix(Matrix4::Identity());   // looking along -z over the lights
        SetCurrentCamera(&camera);
        shader = CreateShaderInstance("BenchLightSubmit", 0x222);
        // Its 24 vertices and 36 indices are never filled in, as the callback set below reads none
        // of them. The layout matches the shader's, 0x222.
        primitive = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, 0x222, 32, 24, 36, false);
        SetDrawPassCallback([](DrawRecord*, uint32_t, uint32_t) { ++s_drawn; });
    }
    ~Scene() {
        // The camera is a member and is about to go, so it is withdrawn first. Lights are deleted
        // while the light system is still up, and the primitive and shader are released before the
        // device closes.
        SetCurrentCamera(nullptr);
        for (RedOmniLight* light : lights) delete light;
        LightsShutdown();
        primitive->Release();
        shader->Release();
        CloseRenderDevice();
    }
};

Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void BM_SelectLights(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        // One update serves all 2,000 selections of a round and must come before them, as they
        // choose among the lights of this view. Its cost is spread over the objects in the item
        // rate.
        UpdateLightsForView(&s.camera, 0);
        for (const Vector4& sphere : s.spheres)
            benchmark::DoNotOptimize(SelectLightsForObject(sphere, 4, false, false, false));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjects);
}
BENCHMARK(BM_SelectLights)->Unit(benchmark::kMicrosecond);

void BM_SubmitBare(benchmark::State& state) {
    Scene& s = GetScene();
    // The scene's begin and end are timed too, once for 2,000 submissions. The matrix passed by
    // address is a member of the scene, so it stays in place throughout.
    for (auto _ : state) {
        BeginScene();
        for (int i = 0; i < kObjects; ++i)
            SubmitPrimitive(s.primitive, s.shader, &s.world, 0, kDrawNow | kDrawKeepMatrix, nullptr, 0, nullptr);
        EndScene();
        benchmark::DoNotOptimize(s_drawn);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjects);
}
BENCHMARK(BM_SubmitBare)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // This untimed pass builds the scene before the benchmarks start and gathers the counts
    // printed at the end, which show whether the selection had real work to do.
    Scene& s = GetScene();
    UpdateLightsForView(&s.camera, 0);
    int omni = 0, lit = 0;
    for (const Vector4& sphere : s.spheres) {
        const LightSet* set = SelectLightsForObject(sphere, 4, false, false, false);
        // Adds up choices, not distinct lights: a light chosen for three objects counts three
        // times. The set is read before the next selection, so nothing here relies on it lasting
        // longer.
        omni += set->omniCount;
        lit += set->omniCount > 0 ? 1 : 0;
    }
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::printf("objects lit by an omni light: %d of %d (%d omni lights chosen)\n", lit, kObjects, omni);
    // Both rounds handle kObjects objects, so the ratio of whole rounds is also the ratio per
    // object.
    times.PrintRatio("view update and 2,000 light selections / 2,000 bare submissions (aim: at most 1.5)",
                     "BM_SelectLights", "BM_SubmitBare");
    return 0;
}
