// Bit stream: writing and reading 1 MB of mixed 1-32-bit fields, and of whole
// 32-bit words, against a plain memcpy of 1 MB. Prints memcpy time / bit-stream
// time for both (the bit stream packs each field with shifts into words).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetTransport.h"
#include "bench/BenchmarkTimes.h"

namespace {

// Makes one list of bit fields up front and sends it through a single BitStream chunk after chunk,
// writing, reading back and freeing each time. Mixed fields and whole words share that loop and
// differ only in the list. A plain memcpy gives the baseline, and main divides its time by each
// stream time, so a higher figure means a faster stream.
constexpr int kTotalBytes = 1 << 20;
// A stream holds at most the large pool (256 × 996 bytes): 1 MB goes in chunks.
constexpr int kChunkBytes = 200 * 1024;

// value has no bits set above the lowest bits ones, and bits runs from 1 to 32.
struct Field {
    uint32_t value;
    int bits;
};

std::vector<Field> MakeFields(bool words) {
    std::vector<Field> fields;
    // The start value comes from std::rand, so the compiler cannot work the fields out in advance.
    // Without a call to srand it is the same on every run.
    uint32_t x = static_cast<uint32_t>(std::rand()) | 1u;
    int bits = 0;
    // Whole words fill the chunk exactly with 51,200 fields, while mixed ones can run over by up
    // to 31 bits.
    while (bits < kChunkBytes * 8) {
        x = x * 1664525u + 1013904223u;
        // The top five bits give 0 to 31, so widths run from 1 to 32: a top part of 4 gives 5 bits
        // and the mask 31. Width 32 skips the mask, because shifting a 32-bit value by 32 is
        // undefined.
        const int n = words ? 32 : 1 + static_cast<int>(x >> 27);
        fields.push_back({n == 32 ? x : (x & ((1u << n) - 1u)), n});
        bits += n;
    }
    return fields;
}

void WriteAndRead(benchmark::State& state, bool words) {
    NetResetTransport(false);
    const std::vector<Field> fields = MakeFields(words);
    BitStream s;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int done = 0; done < kTotalBytes; done += kChunkBytes) {
            s.BeginWrite();
            for (const Field& f : fields) s.WriteBits(f.value, f.bits);
            s.EndWrite();
            s.BeginRead();
            // The reads take the widths from the same list in the same order. The sum makes every
            // value count, so no read can be dropped.
            for (const Field& f : fields) sum += s.ReadBits(f.bits);
            s.FreePackets();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}

void BM_BitStreamMixedFields(benchmark::State& state) { WriteAndRead(state, false); }
void BM_BitStreamWords(benchmark::State& state) { WriteAndRead(state, true); }

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> from(kTotalBytes), to(kTotalBytes);
    for (int i = 0; i < kTotalBytes; ++i) from[static_cast<size_t>(i)] = static_cast<uint8_t>(std::rand());
    for (auto _ : state) {
        // Handing over both pointers and clobbering memory makes the compiler assume the source
        // may change and the copy is read, so the memcpy stays in each pass.
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), kTotalBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}

BENCHMARK(BM_BitStreamMixedFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitStreamWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double copy = times.Of("BM_Memcpy");
    const double mixed = times.Of("BM_BitStreamMixedFields");
    const double words = times.Of("BM_BitStreamWords");
    // A benchmark left out of the run gives no ratio, and the check also keeps the divisions from
    // a zero.
    if (copy > 0 && mixed > 0 && words > 0) {
        std::printf("memcpy / bit stream, mixed 1-32-bit fields: %.4f (aim at least 0.02)\n", copy / mixed);
        std::printf("memcpy / bit stream, whole words:           %.4f (aim at least 0.05)\n", copy / words);
    }
    return 0;
}
