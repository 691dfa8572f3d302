// HUD value elements: a text showing a time event in "%h:%02m:%02s" (its
// OnNumberEvent, no font loaded: formatting and setting the text) against
// snprintf of the same three numbers split beforehand (ratio, aim: at most
// 2.5); and a frame of 40 bitmap bars whose events repeat their values
// against one whose values change (ratio, aim: at most 0.15).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/HudElementBarBitmap.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudManager.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

namespace {

constexpr int kTimes = 256;
constexpr int kBars = 40;

struct Scene {
    HUD::Event* time = nullptr;
    std::vector<HUD::Event*> bars;
    std::vector<float> seconds;
    std::vector<int> split;   // hours, minutes, seconds of each time

    Scene() {
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
        time = HUD::Event::Create(HUD::kEventFloat, "bench.time");
        // The text as a layout gives it: its time format and its event.
        ChunkWriter w;
        w.Begin("hud_");
        w.Property("Text", {"bench_time"}, ChunkTag("DATA"));
        w.Begin("SCOP");
        w.Property("NumberToTime", {"%h:%02m:%02s"}, ChunkTag("DATA"));
        w.Property("EventNumber", {"bench.time"}, ChunkTag("DATA"));
        w.End();
        w.End();
        std::vector<uint8_t> bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk chunk;
        if (chunk.Open(stream, "bench.hud")) HUD::Manager::LoadChunk(chunk);
        for (int i = 0; i < kTimes; ++i) {
            const float v = 3600.0f * static_cast<float>(i % 5) + 61.0f * static_cast<float>(i);
            seconds.push_back(v);
            const int t = static_cast<int>(v);
            split.push_back(t / 3600 % 24);
            split.push_back(t / 60 % 60);
            split.push_back(t % 60);
        }
        for (int b = 0; b < kBars; ++b) {
            HUD::Event* e = HUD::Event::Create(HUD::kEventFloat, "bench.bar%d", b);
            char name[32];
            std::snprintf(name, sizeof name, "bench_bar_%d", b);
            auto* bar = new HUD::ElementBarBitmap(name, nullptr, nullptr);
            bar->HUD::ElementBitmapBase::SetSizeAligned(200.0f, 10.0f, 0, 0);
            bar->FinishLoad();
            HUD::EventListener::AttachByName(e->GetName(), &bar->GetValueListener());
            bar->Show(true);
            bars.push_back(e);
        }
    }
    ~Scene() {
        HUD::Manager::Teardown();
        DestroyCameraManager();
    }
};

Scene* s_scene = nullptr;

HUD::EventData TimeData(int i) {
    HUD::EventData d;
    d.SetFloat(s_scene->time, s_scene->seconds[static_cast<size_t>(i % kTimes)]);
    return d;
}

void BM_TimeTextEvent(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        TimeData(i++).Fire();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TimeTextEvent);

void BM_SnprintfSplit(benchmark::State& state) {
    char out[256];
    int i = 0;
    for (auto _ : state) {
        const int* hms = &s_scene->split[static_cast<size_t>(i++ % kTimes) * 3];
        std::snprintf(out, sizeof out, "%d:%02d:%02d", hms[0], hms[1], hms[2]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SnprintfSplit);

void FireBars(bool change, int frame) {
    for (int b = 0; b < kBars; ++b) {
        HUD::EventData d;
        d.SetFloat(s_scene->bars[static_cast<size_t>(b)], change ? static_cast<float>((frame + b) % 10) * 0.1f : 0.5f);
        d.Fire();
    }
}

void BM_BarsRepeating(benchmark::State& state) {
    FireBars(false, 0);
    for (auto _ : state) {
        FireBars(false, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BarsRepeating);

void BM_BarsChanging(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        FireBars(true, ++frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BarsChanging);

}  // namespace

int main(int argc, char** argv) {
    Scene scene;
    s_scene = &scene;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("time text event / snprintf of the split numbers (aim: at most 2.5)", "BM_TimeTextEvent",
                     "BM_SnprintfSplit");
    times.PrintRatio("40 bars repeating / changing their values (aim: at most 0.15)", "BM_BarsRepeating",
                     "BM_BarsChanging");
    s_scene = nullptr;
    return 0;
}
