// Movie decoding: one 640 x 480 segment (VP8, 30 frames of moving noise made
// by the movie encoder from a seed the optimiser cannot see) decoded frame by
// frame and copied into a frame texture (X8R8G8B8, managed) on the recording
// device, as the movie player does, against the same decode alone (FFmpeg's
// send/receive of each frame). Prints the ratio (aim: at most 2; the 32-bit
// conversion is required work) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/RedTexture.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/movie/MovieEncoder.h"
#include "support/RecordingRenderDevice.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480, kFrames = 30;

std::vector<uint8_t> s_stream;

struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
    static int Read(void* user, uint8_t* out, int size) {
        auto* r = static_cast<MemoryReader*>(user);
        const size_t n = std::min(static_cast<size_t>(size), r->bytes->size() - r->at);
        std::memcpy(out, r->bytes->data() + r->at, n);
        r->at += n;
        return static_cast<int>(n);
    }
};

std::vector<uint8_t> MakeStream(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bits(size_t(kWidth) * kHeight * 4);
    for (auto& b : bits) b = static_cast<uint8_t>(random());
    MovieEncoder e;
    std::vector<uint8_t> out;
    if (!e.Begin(kWidth, kHeight, 15, 0, 0)) return out;
    for (uint32_t f = 0; f < kFrames; ++f) {
        // The picture slides a few pixels a frame, with fresh noise in a band.
        std::memmove(bits.data() + 16, bits.data(), bits.size() - 16);
        for (size_t i = 0; i < size_t(kWidth) * 4 * 8; ++i) bits[(f * 13 % kHeight) * kWidth * 4 + i % (kWidth * 4)] = static_cast<uint8_t>(random());
        e.AddFrame(bits.data(), int(kWidth * 4));
    }
    e.Finish(out);
    return out;
}

// A decoder over the bench's stream; false (the run skipped) when it does not open.
bool OpenStream(benchmark::State& state, MemoryReader& reader, MovieDecoder& d) {
    reader = MemoryReader{&s_stream};
    if (d.Open(&MemoryReader::Read, &reader, 131072)) return true;
    state.SkipWithError(d.LastError());
    return false;
}

void BM_DecodeAndCopyToTexture(benchmark::State& state) {
    RedTexture frame;
    frame.Create(kWidth, kHeight, D3DFMT_X8R8G8B8, 1, 0, D3DPOOL_MANAGED, 0);
    uint64_t frames = 0;
    for (auto _ : state) {
        MemoryReader reader{&s_stream};
        MovieDecoder d;
        if (!OpenStream(state, reader, d)) break;
        while (d.DecodeFrame()) {
            IDirect3DSurface9* surface = frame.TopSurface();
            D3DLOCKED_RECT locked{};
            if (surface != nullptr && SUCCEEDED(surface->LockRect(&locked, nullptr, 0))) {
                benchmark::DoNotOptimize(d.CopyFrame(static_cast<uint8_t*>(locked.pBits), locked.Pitch, kWidth, kHeight));
                surface->UnlockRect();
            }
            if (surface != nullptr) surface->Release();
            ++frames;
        }
    }
    frame.Release();
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}
BENCHMARK(BM_DecodeAndCopyToTexture)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& state) {
    uint64_t frames = 0;
    for (auto _ : state) {
        MemoryReader reader{&s_stream};
        MovieDecoder d;
        if (!OpenStream(state, reader, d)) break;
        while (d.DecodeFrame()) ++frames;
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
    s_stream = MakeStream(static_cast<uint32_t>(argc) * 7919u);
    if (s_stream.empty()) {
        std::fputs("the bench's movie stream could not be encoded\n", stderr);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("decode and copy into a frame texture / decode alone (aim: at most 2)",
                     "BM_DecodeAndCopyToTexture", "BM_DecodeOnly");
    CloseRenderDevice();
    return 0;
}
