// Interface text: 500 texts of 60 characters (break mode 3 in a 200-pixel
// box) in a font of varied advances, on the recording device without a call
// log. Prints the nanoseconds per glyph of a layout, its ratio to a loop
// that only looks each character up and sums its advance (aim: at most 4),
// and the ratio of drawing the laid-out texts unchanged to laying them out
// (aim: 0.15), from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedTextElement.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "support/FontChunkFixture.h"
#include "support/RecordingRenderDevice.h"

namespace {

constexpr int kTexts = 500;
constexpr int kLength = 60;

uint8_t VariedAdvance(uint16_t code) { return static_cast<uint8_t>(5 + code % 9); }

struct Scene {
    std::vector<uint8_t> fontBytes;
    std::vector<std::u16string> texts;
    std::vector<std::unique_ptr<RedTextElement>> elements;
    RedFont* font = nullptr;

    explicit Scene(uint32_t seed) {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        CreateSystemFont();
        CreateGlyphCache(6000 * 6);   // every text keeps its glyphs
        FontChunkSpec spec = MakeFontSpec("bench_font", {{32, 126}, {160, 255}}, 10, 5);
        spec.height = 18;
        spec.ascent = 14;
        spec.advanceOf = &VariedAdvance;
        fontBytes = FontChunk(spec);
        ReadFontBytes(fontBytes);
        font = RedFont::Find("bench_font");
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> letter('a', 'z'), word(2, 9);
        for (int i = 0; i < kTexts; ++i) {
            std::u16string t;
            while (t.size() < kLength) {
                for (int n = word(random); n > 0 && t.size() < kLength; --n) t += static_cast<char16_t>(letter(random));
                if (t.size() < kLength) t += u' ';
            }
            texts.push_back(t);
            auto e = std::make_unique<RedTextElement>();
            e->SetFontObject(font);
            e->SetTextBox(200, 0);
            e->SetTextBreak(3);
            e->SetVisible(true);
            e->SetText(t.c_str(), false);
            elements.push_back(std::move(e));
        }
    }
    ~Scene() {
        elements.clear();
        DestroyFonts();
        CloseRenderDevice();
    }
};

Scene* s_scene = nullptr;

void BM_LayOut(benchmark::State& state) {
    for (auto _ : state) {
        int chars = 0;
        for (auto& e : s_scene->elements) chars += e->Layout();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTexts * kLength);
}
BENCHMARK(BM_LayOut)->Unit(benchmark::kMicrosecond);

void BM_LookUpAndSum(benchmark::State& state) {
    const RedFont* font = s_scene->font;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const std::u16string& t : s_scene->texts)
            for (char16_t c : t)
                if (const FontGlyph* g = font->GetGlyph(c)) sum += g->advance;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTexts * kLength);
}
BENCHMARK(BM_LookUpAndSum)->Unit(benchmark::kMicrosecond);

void BM_RedrawUnchanged(benchmark::State& state) {
    for (auto& e : s_scene->elements) e->Layout();
    const Matrix4 world = Matrix4::Identity();
    // A scene each round (its end lets the dynamic vertex buffers start empty
    // again); the frame's clear and present are the same for any frame and
    // are left out.
    for (auto _ : state) {
        BeginScene();
        for (auto& e : s_scene->elements) e->Render(world, 0xFFFFFFFFu);
        EndScene();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTexts * kLength);
}
BENCHMARK(BM_RedrawUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Scene scene(static_cast<uint32_t>(argc) * 7919u);
    s_scene = &scene;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    if (times.Of("BM_LayOut") > 0.0)
        std::printf("ns per glyph laid out: %.1f\n", times.Of("BM_LayOut") * 1000.0 / (kTexts * kLength));
    times.PrintRatio("layout / look-up and sum of the advances (aim: at most 4)", "BM_LayOut", "BM_LookUpAndSum");
    times.PrintRatio("drawing unchanged texts / laying them out (aim: 0.15)", "BM_RedrawUnchanged", "BM_LayOut");
    s_scene = nullptr;
    return 0;
}
