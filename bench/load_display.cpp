// Loading screen: one redraw of the loading screen (a "Load\load" with a
// background, a framed hint, the map and mode names, the cycling loading
// line and 20 segments, in a font of its own) on the recording device
// without a call log, against the same frame's clear, background quad and
// present alone (an empty interface root). Prints the ratio from Google
// Benchmark's own times (aim: at most 2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/RenderFrame.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/LoadDisplay.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "platform/win32/PathResolver.h"
#include "support/FontChunkFixture.h"
#include "support/RecordingRenderDevice.h"

namespace {

double s_now = 0.0;
double BenchClock() { return s_now; }

// The Locl chunk of the texts the screen shows.
std::vector<uint8_t> LocaleBytes() {
    ChunkWriter w;
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY");
    w.LocaleRecord(HashName("common.loading"), u"Loading...");
    w.LocaleRecord(HashName("mapname.name.veq2"), u"Test Valley");
    w.LocaleRecord(HashName("modename.name.con"), u"Conquest");
    w.LocaleRecord(HashName("bench.hint.1"), u"Hint: command posts of your side are where you spawn.");
    w.LocaleRecord(HashName("bench.hint.2"), u"Hint: a crouching trooper is harder to hit.");
    w.End();
    w.End();
    return w.Bytes();
}

// "Load\load": the general settings (background, hint frame, hints every 0.1 s, 20 segments, three colours).
void WriteLoadFile(const std::string& path) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("load");
    w.Property(LoadDisplay::kGeneralScope, {}, ChunkTag("DATA"));
    w.Begin("SCOP");
    w.Property(0x93C0F4F7u, {"bench_background"}, ChunkTag("DATA"));
    w.Property(0x6C30ED87u, {"bench_frame", 8, 8}, ChunkTag("DATA"));
    w.Property(0xC5AD880Fu, {"bench.hint"}, ChunkTag("DATA"));
    w.Property(0x55C13372u, {0.1f}, ChunkTag("DATA"));
    w.Property(0xA6FB2870u, {}, ChunkTag("DATA"));
    w.Begin("SCOP");
    w.Property(0x3D7E6258u, {255, 255, 255}, ChunkTag("DATA"));
    w.Property(0x3D7E6258u, {255, 200, 80}, ChunkTag("DATA"));
    w.Property(0x3D7E6258u, {120, 220, 255}, ChunkTag("DATA"));
    w.End();
    w.End();
    w.End();
    w.End();
    w.SaveTo(path.c_str());
}

struct Scene {
    std::string folder;
    std::vector<uint8_t> locale = LocaleBytes();
    std::vector<std::vector<uint8_t>> fonts;
    RedTexture* background = new RedTexture;
    RedTexture* frame = new RedTexture;
    RedInterface empty;

    Scene() {
        char pattern[] = "/tmp/sk_bench_load_XXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::filesystem::create_directories(folder + "/data/_lvl_pc/Load");
        WriteLoadFile(folder + "/data/_lvl_pc/Load/load.lvl");
        if (chdir(folder.c_str()) != 0) std::abort();
        PathResolver::Instance().Flush();
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        RedInterface::Screen().SetScreenSize(1024, 768);
        empty.SetScreenSize(1024, 768);
        CreateSystemFont();
        CreateGlyphCache(4096);
        for (const char* name : {"gamefont_small", "gamefont_medium", "gamefont_large"}) {
            fonts.push_back(FontChunk(MakeFontSpec(name, {{32, 126}}, 9, 5)));
            ReadFontBytes(fonts.back());
        }
        background->Create(256, 256, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("bench_background"));
        frame->Create(32, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("bench_frame"));
        FileStream stream;
        stream.OpenMemory(locale.data(), static_cast<uint32_t>(locale.size()));
        FileChunk root;
        if (root.Open(stream, "locale")) ReadLocaleChunk(root);
        SetMissionName("veq2a_con");
        LoadDisplay::SetClockForTests(&BenchClock);
        CreateLoadDisplay();
        LoadDisplay::Show();
    }
    ~Scene() {
        LoadDisplay::Hide();
        DestroyLoadDisplay();
        LoadDisplay::SetClockForTests(nullptr);
        ClearLocale();
        DestroyFonts();
        ReleaseFramePassTargets();
        background->Release();
        frame->Release();
        delete background;
        delete frame;
        CloseRenderDevice();
        std::error_code e;
        std::filesystem::remove_all(folder, e);
    }
};

Scene* s_scene = nullptr;

// One redraw each round: the clock moves on by the 0.05 s the screen waits for.
void BM_LoadFrame(benchmark::State& state) {
    LoadDisplay* d = LoadDisplay::Get();
    for (auto _ : state) {
        s_now += 0.05;
        LoadDisplay::Update();
        benchmark::DoNotOptimize(d->GetFramesDrawn());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadFrame)->Unit(benchmark::kMicrosecond);

// The same frame's clear, background quad and present, an empty root drawn.
void BM_ClearBackgroundPresent(benchmark::State& state) {
    RedTexture* background = RedTexture::Find(HashName("bench_background"));
    for (auto _ : state) {
        RenderLoadScreenPass(background, s_scene->empty);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearBackgroundPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Scene scene;
    s_scene = &scene;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("loading frame / its clear, background and present alone (aim: at most 2)", "BM_LoadFrame",
                     "BM_ClearBackgroundPresent");
    s_scene = nullptr;
    return 0;
}
