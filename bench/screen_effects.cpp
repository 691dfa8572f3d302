// The screen effects of one 1024 x 768 view on the headless null device (a
// shader-capable fake card): the blur, the bloom with 5 passes and a flash of
// the screen filter, against the same number of full-screen "clear" quads
// submitted (aim: at most 1.5). Prints the ratio from Google Benchmark's own
// times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/TestShaders.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/BlurEffect.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/HDREffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/ScreenFilterEffect.h"
#include "Source/objects/DamageServices.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "platform/d3d9/recording/D3D9Recording.h"

namespace {

using V = ChunkWriter::Value;

// A pixel-shader 2.0 card whose one display mode is 1024 x 768 and whose
// device logs nothing and, as the headless run's null device, touches no
// pixels in its clears, copies and presents.
class NullShaderDevice : public RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;
    void KeepNoPixels() { cpuPixels_ = false; }
};

class NullShaderCard : public RecordingDirect3D {
public:
    NullShaderCard() : RecordingDirect3D(Options()) {}

protected:
    RecordingDevice* MakeDevice(UINT adapter, HWND window, DWORD flags, const D3DPRESENT_PARAMETERS& pp) override {
        auto* d = new NullShaderDevice(SharedPtr(), this, adapter, window, flags, pp);
        d->KeepNoPixels();
        return d;
    }

private:
    static RecordingOptions Options() {
        RecordingOptions o;
        o.profile = RecordingProfile::PixelShader20().WithMaxTextureSize(2048, 2048);
        RecordingAdapter a = RecordingAdapter::Headless();
        a.desktop = {1024, 768, 60, D3DFMT_A8R8G8B8};
        a.modes = {a.desktop};
        o.adapters = {a};
        o.log = false;
        o.keepLockMemory = false;
        o.lockScratch = true;
        o.refuseResetWithDefaultPoolObjects = false;
        return o;
    }
};

// Level-1 definitions of the two shader classes whose passes need pixel shaders:
// four one-pass techniques each, without programs (the card draws nothing).
bool ReadShaderDefinitions() {
    TestPipe pipe;
    pipe.level = 1;
    pipe.techniqueCount = 4;
    for (uint32_t t = 0; t < 4; ++t) pipe.techniques.push_back({t, {TestPass{}}});
    return ReadShaderBytes(ShaderChunkBytes("hdr", "hdr", {pipe})) &&
           ReadShaderBytes(ShaderChunkBytes("FilterCopy", "FilterCopy", {pipe}));
}

std::vector<uint8_t> Level() {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("bench_blur"));
    w.Property("effect", {V("Blur")});
    w.Begin("SCOP");
    w.Property(kEnableKey, {V(1.0f)});
    w.Property(BlurEffect::kStrengthKey, {V(0.5f)});
    w.End();
    w.End();
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("bench_bloom"));
    w.Property("effect", {V("hdr")});
    w.Begin("SCOP");
    w.Property(kEnableKey, {V(1.0f)});
    w.Property(HDREffect::kPassesKey, {V(5.0f)});
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

struct World {
    World() {
        VideoSettings v = DefaultVideoSettings();
        v.width = 1024;
        v.height = 768;
        v.hdr = 1;
        v.postEffects = 1;
        StartBenchEffects(new NullShaderCard, true, &v);
        if (!ReadShaderDefinitions()) return;
        bytes = Level();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ReadLevelStream(stream);
        blur = BlurEffect::Get();
        bloom = GetHDREffect();
        filter = ScreenFilterEffect::Get();
        clear = CreateScreenShader(HashName("clear"), kPixelQuadLayout, kClearStartsBlended);
        if (blur == nullptr || bloom == nullptr || filter == nullptr || clear == nullptr) return;
        // A flash that outlasts the run: the filter draws every frame.
        StartScreenFlash(0, 1e6f, 255, 0, 0, 128);
        // The effects' quads of one frame, which the reference submits as plain quads.
        const uint64_t before = GetDrawCallCount();
        BeginFrame();
        BeginScene();
        DrawEffects();
        EndScene();
        EndFrame();
        quads = static_cast<int>(GetDrawCallCount() - before);
        ready = quads >= 10;   // blur 2, bloom 7, flash 1
    }
    void DrawEffects() {
        blur->Render(0);
        bloom->Render(0);
        filter->Render(0);
    }

    std::vector<uint8_t> bytes;
    BlurEffect* blur = nullptr;
    HDREffect* bloom = nullptr;
    ScreenFilterEffect* filter = nullptr;
    pcRedShader* clear = nullptr;
    int quads = 0;
    bool ready = false;
};

World& The() {
    static World w;
    return w;
}

void BM_ScreenEffects(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) {
        BeginFrame();
        BeginScene();
        w.DrawEffects();
        EndScene();
        EndFrame();
        benchmark::DoNotOptimize(GetDrawCallCount());
    }
}
BENCHMARK(BM_ScreenEffects)->Unit(benchmark::kMicrosecond);

void BM_ClearQuads(benchmark::State& state) {
    World& w = The();
    const QuadRect view = ViewportPixels();
    for (auto _ : state) {
        BeginFrame();
        BeginScene();
        for (int i = 0; i < w.quads; ++i) SubmitPixelQuad(w.clear, view, {0.0f, 0.0f, 1.0f, 1.0f}, 0x80FFFFFFu);
        EndScene();
        EndFrame();
        benchmark::DoNotOptimize(GetDrawCallCount());
    }
}
BENCHMARK(BM_ClearQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!The().ready) {
        std::printf("the benchmark's screen effects drew %d quads, not 10\n", The().quads);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("blur, bloom of 5 passes and a flash on a 1024 x 768 view / as many clear quads (aim: at most 1.5)",
                     "BM_ScreenEffects", "BM_ClearQuads");
    ReleaseScreenShader(The().clear);
    ClearAllThreadSchedules();
    DestroyAllEffects();
    return 0;
}
