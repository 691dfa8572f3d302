// Field codecs: 100,000 positions, quaternions and directions written and
// read back quantised (precision 0) against the same values written raw
// (precision 1) through the same stream. Prints raw time / quantised time
// and the bits the quantised form takes per bit of the raw one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetTransport.h"
#include "bench/BenchmarkTimes.h"

namespace {

// Runs the same random samples through the position, quaternion and direction codecs at two
// precisions and compares time and size. WriteAndRead does both runs: for each chunk it sets the
// precision, writes, notes the size, reads back and frees the packets. The precision is state
// shared by the codecs, so it is set before writing and put back at the end. Sizes reach main
// through s_bytes, and times through the benchmark reporter.
constexpr int kValues = 100000;
// A stream holds at most the large pool: the values go in chunks.
constexpr int kChunk = 1000;

// rotation and direction are scaled to unit length when made.
struct Sample {
    Vector3 position;
    Quaternion rotation;
    Vector3 direction;
};

std::vector<Sample> MakeSamples() {
    std::vector<Sample> samples(kValues);
    // A fixed start value gives both precisions exactly the same samples.
    uint32_t x = 99;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1: 0 gives -1 and
        // 2^23 gives 0.
        return static_cast<float>(x >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    for (Sample& s : samples) {
        // Braces evaluate their parts from left to right, so the order of the next() calls, and
        // with it the data, is fixed.
        s.position = Vector3{next() * 9000.0f, next() * 900.0f, next() * 9000.0f};
        Quaternion q{next(), next(), next(), next()};
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        s.rotation = Quaternion{q.x / len, q.y / len, q.z / len, q.w / len};
        Vector3 d{next(), next(), next()};
        const float dl = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        s.direction = Vector3{d.x / dl, d.y / dl, d.z / dl};
    }
    return samples;
}

// Bytes written in one pass over all the samples: entry 0 quantised, entry 1 raw. Each pass
// overwrites the figure with its own total.
int s_bytes[2] = {};

void WriteAndRead(benchmark::State& state, int precision) {
    NetResetTransport(false);
    const std::vector<Sample> samples = MakeSamples();
    BitStream s;
    for (auto _ : state) {
        float sum = 0.0f;
        int bytes = 0;
        // This makes 100 chunks of 1000. The inner loops do not clip at the end, so kValues has to
        // stay a multiple of kChunk.
        for (int at = 0; at < kValues; at += kChunk) {
            ResetNetPrecision();
            // Set once for the chunk, so the values are read at the precision they were written
            // with.
            SetNetPrecision(precision);
            s.BeginWrite();
            for (int i = at; i < at + kChunk; ++i) {
                WriteNetPosition(s, samples[static_cast<size_t>(i)].position);
                WriteNetQuaternion(s, samples[static_cast<size_t>(i)].rotation);
                WriteDirection(s, samples[static_cast<size_t>(i)].direction);
            }
            s.EndWrite();
            // Taken before FreePackets gives the chunk's packets up.
            bytes += s.GetWrittenBytes();
            s.BeginRead();
            for (int i = at; i < at + kChunk; ++i) {
                Vector3 p, d;
                Quaternion q;
                // The reads follow the order of the writes: position, rotation, direction.
                ReadNetPosition(s, &p);
                ReadNetQuaternion(s, &q);
                ReadDirection(s, &d);
                // Every component read counts: no decode may be dropped.
                sum += p.x + p.y + p.z + q.x + q.y + q.z + q.w + d.x + d.y + d.z;
            }
            s.FreePackets();
        }
        s_bytes[precision == kNetPrecisionExact ? 1 : 0] = bytes;
        benchmark::DoNotOptimize(sum);
    }
    ResetNetPrecision();
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_Quantised(benchmark::State& state) { WriteAndRead(state, 0); }
void BM_Raw(benchmark::State& state) { WriteAndRead(state, kNetPrecisionExact); }

BENCHMARK(BM_Quantised)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double quantised = times.Of("BM_Quantised");
    const double raw = times.Of("BM_Raw");
    if (quantised > 0 && raw > 0) {
        // Above 1 the quantised form is the faster one: 10 ms raw against 16 ms quantised gives
        // 0.625, which meets the aim.
        std::printf("raw / quantised time: %.3f (aim at least 0.5)\n", raw / quantised);
        if (s_bytes[1] > 0)
            std::printf("quantised / raw bits: %.3f\n", static_cast<double>(s_bytes[0]) / static_cast<double>(s_bytes[1]));
    }
    return 0;
}
