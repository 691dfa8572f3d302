// Processor-built stencil shadow volumes on the recording device (no call
// log): a 500-face closed mesh (a sphere of 25 slices and 11 stacks) read
// from a "shdw" chunk, redrawn with the light still against the same draw's
// buffer copies (positions, cap indices, side vertices) and its three
// SubmitPrimitive calls alone (aim: at most 1.5), and the draw's light update
// for a 1-degree turn (the side strip rebuilt, nothing submitted) against
// copying the side vertices (aim: at most 4). Prints the ratios from Google
// Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedStencilShadow.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/ShadowData.h"
#include "Graphics/PC/ShadowVolume.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/ModelChunkWriter.h"
#include "base/NameHash.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "support/RecordingRenderDevice.h"

namespace {

using MW = ModelChunkWriter;

constexpr int kSlices = 25, kStacks = 11;   // 2 x 25 x 10 = 500 faces
volatile float g_turnDegrees = 1.0f;       // the optimiser cannot see the turn

// A sphere of unit radius: poles and rings, triangles between them.
MW::ShadowMesh Sphere() {
    MW::ShadowMesh m;
    const float pi = 3.14159265f;
    m.positions.insert(m.positions.end(), {0, 1, 0});
    for (int s = 1; s < kStacks; ++s)
        for (int k = 0; k < kSlices; ++k) {
            const float a = pi * static_cast<float>(s) / kStacks, b = 2 * pi * static_cast<float>(k) / kSlices;
            m.positions.insert(m.positions.end(), {std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)});
        }
    m.positions.insert(m.positions.end(), {0, -1, 0});
    const uint32_t bottom = 1 + (kStacks - 1) * kSlices;
    auto ring = [](int s, int k) { return static_cast<uint32_t>(1 + (s - 1) * kSlices + (k % kSlices)); };
    for (int k = 0; k < kSlices; ++k) {
        m.triangles.insert(m.triangles.end(), {0, ring(1, k + 1), ring(1, k)});
        m.triangles.insert(m.triangles.end(), {bottom, ring(kStacks - 1, k), ring(kStacks - 1, k + 1)});
        for (int s = 1; s + 1 < kStacks; ++s)
            m.triangles.insert(m.triangles.end(), {ring(s, k), ring(s, k + 1), ring(s + 1, k + 1), ring(s, k),
                                                   ring(s + 1, k + 1), ring(s + 1, k)});
    }
    return m;
}

struct Scene {
    RedModel* model = nullptr;
    ShadowVolume* volume = nullptr;
    pcRedShader* shader = nullptr;   // any drawing class stands in for the stencil one
    Matrix4 world = Matrix4::Identity();
    std::vector<Vector3> sides;

    Scene() {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        MW::Model m;
        m.name = "bench_sphere";
        const float box[6] = {-1, -1, -1, 1, 1, 1};
        std::memcpy(m.vertexBox, box, sizeof box);
        std::memcpy(m.boundsBox, box, sizeof box);
        MW::ShadowPart part;
        std::string error;
        if (!MW::BuildShadow(Sphere(), part, error)) return;
        m.shadows.push_back(part);
        ChunkWriter w;
        MW::WriteModel(w, m);
        const std::vector<uint8_t> bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        FileChunk chunk;
        if (chunk.Open(stream, "bench.lvl")) model = LoadModel(chunk);
        const StencilShadowPart* p =
            model != nullptr && model->GetStencilShadow() != nullptr ? model->GetStencilShadow()->Parts().FirstObject() : nullptr;
        volume = p != nullptr ? p->volume : nullptr;
        shader = CreateShaderInstance(HashName("Normal"), 2, nullptr, 0, 1, nullptr, nullptr, 32.0f);
        world.m[3][2] = -20.0f;
        Light(0.0f);
        BeginScene();
        if (volume != nullptr) volume->Draw(shader, world, nullptr, 0, 4);   // the first build
        ResetDrawQueues();
        if (volume != nullptr) sides.assign(volume->SideVertices().begin(), volume->SideVertices().end());
    }
    ~Scene() {
        ReleaseShaderInstance(shader);
        ClearModelTable();
        CloseRenderDevice();
    }
    // The shadow light turned by `degrees`: its near and far offsets.
    struct Offsets {
        Vector3 shadow, far;
    };
    static Offsets LightAt(float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        const Vector3 d = Normalized(Vector3(std::sin(r), -1.0f, 0.3f));
        return {d * 0.1f, d * 500.1f};
    }
    static void Light(float degrees) {
        const Offsets o = LightAt(degrees);
        ShadowVolume::SetLightOffsets(o.shadow, o.far);
    }
};

Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void BM_VolumeLightStill(benchmark::State& state) {
    Scene& s = GetScene();
    Scene::Light(0.0f);
    for (auto _ : state) {
        BeginScene();
        s.volume->Draw(s.shader, s.world, nullptr, 0, 4);
        benchmark::DoNotOptimize(CountDrawRecords());
        ResetDrawQueues();
    }
}
BENCHMARK(BM_VolumeLightStill)->Unit(benchmark::kMicrosecond);

// The still draw's own buffer work: positions, both caps' indices and the side strip, three submissions.
void BM_CopiesAndSubmits(benchmark::State& state) {
    Scene& s = GetScene();
    const ShadowVolume& v = *s.volume;
    const uint32_t n = v.Data().GetVertexCount(), front = v.GetFrontCapCount(), back = v.GetBackCapCount();
    const uint16_t* caps = v.CapIndices();
    const uint32_t total = 3 * v.Data().GetTriangleCount();
    for (auto _ : state) {
        BeginScene();
        pcRedVertexBuffer* vb = AcquireVertexBuffer(n, 12, false, true);
        UINT first = 0;
        if (void* out = vb->Lock(n, &first)) {
            std::memcpy(out, v.Data().GetPositions(), n * sizeof(Vector3));
            vb->Unlock();
        }
        for (int c = 0; c < 2; ++c) {
            const uint32_t count = c == 0 ? front : back;
            const uint16_t* from = c == 0 ? caps : caps + total - back;
            pcRedIndexBuffer* ib = AcquireIndexBuffer(count, false, true);
            UINT firstIndex = 0;
            if (uint16_t* out = ib->Lock(count, &firstIndex)) {
                std::memcpy(out, from, count * sizeof(uint16_t));
                ib->Unlock();
            }
            pcRedPrimitive* p = pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLELIST, count / 3, 2, n, first, vb, firstIndex, ib);
            SubmitPrimitive(p, s.shader, &s.world, 0xFFFFFFFFu, 0, nullptr, 0, nullptr);
            p->Release();
            ib->Release();
        }
        vb->Release();
        pcRedPrimitive* strip =
            pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 2, 12, static_cast<uint32_t>(s.sides.size()), 0, true);
        if (void* out = strip->LockVertices()) {
            std::memcpy(out, s.sides.data(), s.sides.size() * sizeof(Vector3));
            strip->UnlockVertices();
        }
        SubmitPrimitive(strip, s.shader, &s.world, 0xFFFFFFFFu, 0, nullptr, 0, nullptr);
        strip->Release();
        benchmark::DoNotOptimize(CountDrawRecords());
        ResetDrawQueues();
    }
}
BENCHMARK(BM_CopiesAndSubmits)->Unit(benchmark::kMicrosecond);

// Each step turns the light by 1 degree and back and runs the draw's light update: only the side strip is
// rebuilt (the silhouette kept); nothing is submitted. The two lights are made before the loop.
void BM_LightTurnUpdate(benchmark::State& state) {
    Scene& s = GetScene();
    const Scene::Offsets lights[2] = {Scene::LightAt(0.0f), Scene::LightAt(g_turnDegrees)};
    int i = 0;
    for (auto _ : state) {
        const Scene::Offsets& l = lights[i++ & 1];
        ShadowVolume::SetLightOffsets(l.shadow, l.far);
        s.volume->Update(s.world, nullptr, 0, 4);
        benchmark::DoNotOptimize(s.volume->SideVertices().data());
        benchmark::ClobberMemory();
    }
    Scene::Light(0.0f);
}
BENCHMARK(BM_LightTurnUpdate)->Unit(benchmark::kMicrosecond);

void BM_CopySideVertices(benchmark::State& state) {
    Scene& s = GetScene();
    std::vector<Vector3> out(s.sides.size());
    for (auto _ : state) {
        std::memcpy(out.data(), s.sides.data(), s.sides.size() * sizeof(Vector3));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopySideVertices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Scene& s = GetScene();
    if (s.volume == nullptr || s.shader == nullptr || s.volume->Data().GetFaceCount() != 500 || s.sides.empty()) {
        std::printf("the benchmark's shadow volume did not load\n");
        return 1;
    }
    const uint32_t builds = s.volume->GetSilhouetteBuilds(), sideBuilds = s.volume->GetSideBuilds();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    if (s.volume->GetSilhouetteBuilds() != builds) {
        std::printf("a 1-degree turn rebuilt the silhouette\n");
        return 1;
    }
    if (times.Of("BM_LightTurnUpdate") > 0 && s.volume->GetSideBuilds() == sideBuilds) {
        std::printf("a 1-degree turn did not rebuild the side strip\n");
        return 1;
    }
    times.PrintRatio("500-face volume, light still / its buffer copies and three submissions (aim: at most 1.5)",
                     "BM_VolumeLightStill", "BM_CopiesAndSubmits");
    times.PrintRatio("500-face volume, 1-degree light turn (side strip rebuilt) / copying its side vertices (aim: at most 4)",
                     "BM_LightTurnUpdate", "BM_CopySideVertices");
    return 0;
}
