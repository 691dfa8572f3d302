// Draw submission: 4,748 opaque draws over 8 techniques in random order and
// at random depths, submitted and flushed on the recording device (no call
// log), against std::sort of the same 32-bit keys (shuffled anew for each sort). Prints the nanoseconds per
// draw, the BeginPass calls of one flush (aim: one per technique and pass)
// and the ratios to the sort of the queues alone (aim: within 4: a draw is
// also referenced, keyed, given its shader list and handed out, where the
// sort only orders its key) and of the whole path down to the device, from
// Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedShaderClass.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "support/RecordingRenderDevice.h"

namespace {

constexpr uint32_t kDraws = kMaxDrawRecords;
constexpr uint32_t kTechniques = 8;

uint32_t s_beginPasses = 0;
uint32_t s_drawn = 0;

class BenchShader : public pcRedShaderClass<BenchShader> {
public:
    static constexpr const char* kTypeName = "BenchOpaque";
    static constexpr const char* kDescriptorName = nullptr;
    static constexpr int32_t kFlags = 0;
    static constexpr ShaderTechniqueRow kRows[kTechniques] = {{1, {0x42}}, {1, {0x42}}, {1, {0x42}}, {1, {0x42}},
                                                             {1, {0x42}}, {1, {0x42}}, {1, {0x42}}, {1, {0x42}}};
    static uint32_t Choose(pcRedShader*, DrawRecord* r) { return r->colour & (kTechniques - 1); }
    static void Begin(pcRedShader*, uint32_t, uint32_t) { ++s_beginPasses; }
    static void End(pcRedShader*, uint32_t, uint32_t) {}
    static void Draw(pcRedShader*, DrawRecord* r, uint32_t) {
        ++s_drawn;
        r->primitive->Draw();
    }
    static void FillTables(ShaderPathTables& t) {
        for (uint32_t i = 0; i < 2; ++i) {
            t.chooseTechnique[i] = Choose;
            t.beginPass[i] = Begin;
            t.endPass[i] = End;
            t.drawPass[i] = Draw;
        }
    }
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }
};

struct Scene {
    pcRedShader* shader = nullptr;
    std::vector<pcRedPrimitive*> primitives;
    std::vector<Matrix4> worlds;
    std::vector<uint32_t> techniques;
    std::vector<uint32_t> keys;   // the depth keys the queues file the draws under

    Scene() {
        BenchShader::Register();
        OpenRecordingRenderDevice(RecordingProfile::Shader11(96));
        shader = CreateShaderInstance("BenchOpaque", 0x222);
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> depth(0.0f, 700.0f);
        for (uint32_t i = 0; i < 64; ++i) {
            pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, 0x222, 32, 24, 36, false);
            primitives.push_back(p);
        }
        for (uint32_t i = 0; i < kDraws; ++i) {
            Matrix4 m = Matrix4::Identity();
            m._43 = depth(random);
            worlds.push_back(m);
            techniques.push_back(random() % kTechniques);
            const uint32_t sortByte = shader->GetTechniqueId(techniques.back()) & 0xFF;
            keys.push_back(sortByte << 21 | ComputeVariantKey(0x222, 16, 0x42) << 13 | DepthBucket(m._43, 2, 600));
        }
        SetDrawSortView(Matrix4::Identity(), 2.0f, 600.0f);
    }
    ~Scene() {
        for (pcRedPrimitive* p : primitives) p->Release();
        shader->Release();
        CloseRenderDevice();
    }
};

Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void SubmitAndFlush(Scene& s) {
    BeginScene();
    for (uint32_t i = 0; i < kDraws; ++i)
        SubmitPrimitive(s.primitives[i & 63], s.shader, &s.worlds[i], s.techniques[i], kDrawKeepMatrix, nullptr, 0,
                        nullptr);
    EndScene();
}

void BM_SubmitAndFlush(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        SubmitAndFlush(s);
        benchmark::DoNotOptimize(s_drawn);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDraws);
}
BENCHMARK(BM_SubmitAndFlush)->Unit(benchmark::kMicrosecond);

// The queues alone: the draw callback does nothing, so no pass is begun and
// nothing reaches the device.
void BM_SubmitAndFlushQueuesOnly(benchmark::State& state) {
    Scene& s = GetScene();
    SetDrawPassCallback([](DrawRecord*, uint32_t, uint32_t) { ++s_drawn; });
    for (auto _ : state) {
        SubmitAndFlush(s);
        benchmark::DoNotOptimize(s_drawn);
    }
    SetDrawPassCallback(DrawPassShaderPath);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDraws);
}
BENCHMARK(BM_SubmitAndFlushQueuesOnly)->Unit(benchmark::kMicrosecond);

// Each round sorts the keys freshly shuffled (outside the timing), so the
// branch predictor cannot learn one order.
void BM_SortKeys(benchmark::State& state) {
    Scene& s = GetScene();
    std::vector<uint32_t> keys;
    std::mt19937 random(0x5EED);
    for (auto _ : state) {
        state.PauseTiming();
        keys = s.keys;
        std::shuffle(keys.begin(), keys.end(), random);
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SortKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Scene& s = GetScene();
    s_beginPasses = s_drawn = 0;
    SubmitAndFlush(s);
    const uint32_t beginPasses = s_beginPasses, drawn = s_drawn;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::printf("draws drawn in one flush: %u of %u\n", drawn, kDraws);
    std::printf("BeginPass calls in one flush: %u (aim: %u, one per technique and pass)\n", beginPasses, kTechniques);
    if (times.Of("BM_SubmitAndFlush") > 0.0)
        std::printf("ns per draw, submitted and flushed: %.1f\n", times.Of("BM_SubmitAndFlush") * 1000.0 / kDraws);
    if (times.Of("BM_SubmitAndFlushQueuesOnly") > 0.0)
        std::printf("ns per draw, queues alone: %.1f\n", times.Of("BM_SubmitAndFlushQueuesOnly") * 1000.0 / kDraws);
    times.PrintRatio("queues alone (submit, keys, order, hand-out) / std::sort of the same keys (aim: within 4)",
                     "BM_SubmitAndFlushQueuesOnly", "BM_SortKeys");
    times.PrintRatio("submit and flush with every pass drawn on the device / std::sort of the same keys",
                     "BM_SubmitAndFlush", "BM_SortKeys");
    return 0;
}
