// Screenshots: the picture's own work at the recording device's 800 x 600 (the temporary sums
// cleared, the front image added to them, the TGA written through the gamma
// curve) against copying the same pixel bytes into a file through FileStream.
// Prints the ratio (aim: at most 6: three floats a pixel and the window
// moves are the format's) from Google Benchmark's own times.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/Screenshot.h"
#include "Graphics/scene/ScreenshotAccumulator.h"
#include "Source/core/LowerLayerHooks.h"
#include "base/FileStream.h"
#include "support/FrontBuffer.h"
#include "support/RecordingRenderDevice.h"

namespace {

uint32_t s_width = 0, s_height = 0;
std::vector<uint32_t> s_pixels;
uint8_t s_gamma[768];

void BM_CaptureAndWrite(benchmark::State& state) {
    ScreenshotAccumulator tile;
    if (!tile.Create()) {
        state.SkipWithError("no temporary file");
        return;
    }
    ScreenshotAccumulator* tiles[1] = {&tile};
    for (auto _ : state) {
        tile.Clear(0, s_width * s_height * ScreenshotAccumulator::kRecordBytes);
        benchmark::DoNotOptimize(CaptureFrontBuffer(tile));
        benchmark::DoNotOptimize(WriteScreenshotTga(tiles, 1, 1, 1, s_gamma, "ScreenShots\\bench.tga", s_width, s_height));
    }
}
BENCHMARK(BM_CaptureAndWrite)->Unit(benchmark::kMillisecond);

void BM_CopyThroughFileStream(benchmark::State& state) {
    for (auto _ : state) {
        FileStream out;
        if (!out.Create("ScreenShots\\copy.bin")) {
            state.SkipWithError("no file");
            return;
        }
        benchmark::DoNotOptimize(out.Write(s_pixels.data(), static_cast<uint32_t>(s_pixels.size() * 4)));
        out.Close();
    }
}
BENCHMARK(BM_CopyThroughFileStream)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/sk_bench_screenshot_XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;
    mkdir("ScreenShots", 0755);
    InstallLowerLayerHooks();   // as the game does at start-up: its files among them
    OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
    SetClearColor(0xFF406080u);
    BeginFrame();
    EndFrame();   // presents the cleared picture
    GetDisplayModeSize(&s_width, &s_height);
    s_pixels = ReadFrontBuffer(GetD3DDevice(), s_width, s_height);
    BuildScreenshotGammaTable(1.2f, s_gamma);
    int status = s_pixels.empty() ? 1 : 0;
    if (status == 0) {
        std::printf("picture: %u x %u\n", s_width, s_height);
        benchmark::Initialize(&argc, argv);
        BenchmarkTimes times;
        benchmark::RunSpecifiedBenchmarks(&times);
        benchmark::Shutdown();
        times.PrintRatio("capture and TGA write / copying the pixel bytes through FileStream (aim: at most 6)",
                         "BM_CaptureAndWrite", "BM_CopyThroughFileStream");
    } else {
        std::printf("no front image\n");
    }
    CloseRenderDevice();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
