// HUD value elements: a text showing a time event in "%h:%02m:%02s" (its
// OnNumberEvent, no font: formatting and setting the text) against snprintf
// of the same three numbers split beforehand (ratio, aim: at most 2.5); and a
// frame of 40 elements as a layout has them (20 number texts in a font on the
// recording device, 20 bitmap bars) whose events repeat their values against
// one whose values change (ratio, aim: at most 0.15). The same ratio of the
// bars alone (event dispatch against a cheap relayout) is printed beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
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
#include "support/FontChunkFixture.h"
#include "support/RecordingRenderDevice.h"

namespace {

constexpr int kTimes = 256;
constexpr int kBars = 40;
constexpr int kTexts = 20;   // with kTexts of the bars: the layout's frame

struct Scene {
    HUD::Event* time = nullptr;
    std::vector<HUD::Event*> bars;
    std::vector<HUD::Event*> numbers;
    std::vector<float> seconds;
    std::vector<int> split;   // hours, minutes, seconds of each time
    std::vector<uint8_t> fontBytes;

    Scene() {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        CreateSystemFont();
        CreateGlyphCache(6000);
        fontBytes = FontChunk(MakeFontSpec("bench_font", {{32, 126}}, 10, 5));
        ReadFontBytes(fontBytes);
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
        time = HUD::Event::Create(HUD::kEventFloat, "bench.time");
        // The texts as a layout gives them: the time with its format, the numbers in the font, shown.
        ChunkWriter w;
        w.Begin("hud_");
        w.Property("Text", {"bench_time"}, ChunkTag("DATA"));
        w.Begin("SCOP");
        w.Property("NumberToTime", {"%h:%02m:%02s"}, ChunkTag("DATA"));
        w.Property("EventNumber", {"bench.time"}, ChunkTag("DATA"));
        w.End();
        for (int t = 0; t < kTexts; ++t) {
            char name[32], event[32];
            std::snprintf(name, sizeof name, "bench_number_%d", t);
            std::snprintf(event, sizeof event, "bench.number%d", t);
            numbers.push_back(HUD::Event::Create(HUD::kEventCount, "%s", event));
            w.Property("Text", {name}, ChunkTag("DATA"));
            w.Begin("SCOP");
            w.Property("TextFont", {"bench_font"}, ChunkTag("DATA"));
            w.Property("EventNumber", {event}, ChunkTag("DATA"));
            w.Property("EventEnable", {"bench.show"}, ChunkTag("DATA"));
            w.End();
        }
        w.End();
        std::vector<uint8_t> bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk chunk;
        HUD::Event* show = HUD::Event::Create(HUD::kEventTrigger, "bench.show");
        if (chunk.Open(stream, "bench.hud")) HUD::Manager::LoadChunk(chunk);
        HUD::EventData shown;
        shown.SetInt(show, 1);
        shown.Fire();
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
        DestroyFonts();
        CloseRenderDevice();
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

void FireBars(int count, bool change, int frame) {
    for (int b = 0; b < count; ++b) {
        HUD::EventData d;
        d.SetFloat(s_scene->bars[static_cast<size_t>(b)], change ? static_cast<float>((frame + b) % 10) * 0.1f : 0.5f);
        d.Fire();
    }
}

// A frame of the layout: the numbers (a health, rounds: two to three digits) and the bars.
void FireFrame(bool change, int frame) {
    for (int t = 0; t < kTexts; ++t) {
        HUD::EventData d;
        d.SetInt(s_scene->numbers[static_cast<size_t>(t)], change ? 100 + (frame + t) % 50 : 100);
        d.Fire();
    }
    FireBars(kBars - kTexts, change, frame);
}

void BM_FrameRepeating(benchmark::State& state) {
    FireFrame(false, 0);
    for (auto _ : state) {
        FireFrame(false, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameRepeating);

void BM_FrameChanging(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        FireFrame(true, ++frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameChanging);

void BM_BarsRepeating(benchmark::State& state) {
    FireBars(kBars, false, 0);
    for (auto _ : state) {
        FireBars(kBars, false, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BarsRepeating);

void BM_BarsChanging(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        FireBars(kBars, true, ++frame);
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
    times.PrintRatio("a frame of 20 texts and 20 bars repeating / changing their values (aim: at most 0.15)",
                     "BM_FrameRepeating", "BM_FrameChanging");
    times.PrintRatio("40 bars alone repeating / changing their values", "BM_BarsRepeating", "BM_BarsChanging");
    s_scene = nullptr;
    return 0;
}
