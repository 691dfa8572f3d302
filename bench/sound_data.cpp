// Sound data and voices: loading a 16 MB resident bank against a plain
// memcpy of its data (goal at least 0.5), and one engine step with 64 active
// positional voices as a fraction of the 20 ms step (goal below 0.01).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "BenchmarkTimes.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "platform/dsound/DirectSound.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/SoundBank.h"
#include "sound/SoundFixtureWriter.h"   // tests/sound
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"
#include "sound/Voice.h"

namespace {

// Measures two costs of the sound engine: loading a resident bank from memory, set against a
// memcpy of as many bytes, and one engine step with positional voices playing. main starts the
// engine on the sink backend and writes one random bank into file-level buffers, from which the
// loader reads the whole chunk and the memcpy takes the end. The step benchmark is registered last
// and loads its own small bank when first entered.
constexpr uint32_t kBankBytes = 16u << 20;
constexpr uint32_t kSamples = 64;

std::vector<uint8_t> s_bankChunk;
std::vector<uint8_t> s_source, s_target;

// A resident bank of `samples` samples filling `bytes`, with random data.
void WriteBank(SoundFixtureWriter& w, uint32_t name, uint32_t bytes, uint32_t samples) {
    // The division has to come out even for the headers to cover all the data: 16 MB over 64
    // samples is 262144 bytes each. Sample ids start at 1, and the sound definition's list refers
    // to them by these numbers.
    const uint32_t each = bytes / samples;
    std::vector<SoundFixtureWriter::Sample> headers;
    for (uint32_t i = 0; i < samples; ++i) headers.push_back({i + 1, each, 48000, each / 2});
    std::vector<uint8_t> data(bytes);
    for (uint8_t& b : data) b = static_cast<uint8_t>(std::rand());
    w.BankChunk(name, headers, data);
}

void BM_LoadResidentBank(benchmark::State& state) {
    for (auto _ : state) {
        // A new stream and root chunk in each pass make every load start at the first byte.
        FileStream stream;
        stream.OpenMemory(s_bankChunk.data(), static_cast<uint32_t>(s_bankChunk.size()));
        FileChunk root;
        root.Open(stream, "bench");
        Snd::Bank* bank = Snd::LoadBank(root, "bench", true, 0);
        // Only values go to DoNotOptimize: its non-const form (GCC's "+m,r"
        // alternatives) was seen to hand a stack address back for the pointer.
        benchmark::DoNotOptimize(bank != nullptr ? bank->samples[kSamples - 1].data[0] : 0);
        // Destroying the banks is not timed, and it leaves the next pass to load the same bank
        // afresh.
        state.PauseTiming();
        Snd::DestroyAllBanks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadResidentBank)->Unit(benchmark::kMillisecond);

void BM_MemcpyBankData(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(s_target.data(), s_source.data(), kBankBytes);
        benchmark::DoNotOptimize(s_target.data());
        // Makes the compiler treat the copied bytes as used, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyBankData)->Unit(benchmark::kMillisecond);

// The listener and the sources are given pointers to these vectors, so they stand at file scope
// and outlive StartVoices.
Vector3 s_ear = {0, 0, 0};
Vector3 s_positions[Snd::kVoiceCount];

void StartVoices() {
    SoundFixtureWriter w;
    w.Begin("snd_");
    WriteBank(w, 0xB5, 64u * 9600u, 64);
    w.Record(0x0E0D9594u).PropU(0x8D39BDE6u, {0x5050});
    w.Prop(0x1A8B16B5u, {1.0f});     // positional
    w.Prop(0x7593992Du, {1.0f});     // looping
    w.Prop(0xB835CF50u, {5.0f});     // min
    w.Prop(0xE4B12EDFu, {400.0f});   // mute
    w.Prop(0xE6915CF6u, {500.0f});   // max
    w.Prop(0x0FBA43F2u, {1.0f});     // Doppler
    w.PropU(0x4143ACAFu, {});
    w.Begin("LIST");
    for (uint32_t i = 1; i <= 64; ++i) w.Begin("ITEM").U32(0).U8(2).U32(i).Float(1.0f).End();
    w.End();
    w.End();
    w.End();
    ChunkFixture f(w);
    Snd::EngineBase::LoadConfiguration(f.root, "bench", true, nullptr, 0);
    Snd::Listener& l = Snd::g_listeners[0];
    l.flags_ |= Snd::Listener::kEnabled;
    Snd::g_enabledListeners = 1;
    l.position_ = &s_ear;
    static int s_owner = 0;
    for (int i = 0; i < Snd::kVoiceCount; ++i) {
        // x and z each fall between -100 and 99, so a source is at most about 141 from the ear,
        // well inside the mute distance of 400.
        s_positions[i] = {static_cast<float>(std::rand() % 200 - 100), 0.0f,
                          static_cast<float>(std::rand() % 200 - 100)};
        Snd::Source3D placement;
        placement.source_position_ = &s_positions[i];
        Snd::StartSoundDefinition(&placement, Snd::FindSoundDefinition(0x5050), [](Snd::Voice*, void*) {},
                                  &s_owner, false);
    }
}

// Runs after the bank benchmarks: their DestroyAllBanks would free the
// samples the voices play.
void BM_EngineStep64Voices(benchmark::State& state) {
    // Google Benchmark may enter this function several times while it settles the iteration count.
    // The flag keeps later entries from loading the configuration and starting the voices again.
    static bool s_started = false;
    if (!s_started) {
        StartVoices();
        s_started = true;
    }
    for (auto _ : state) {
        Snd::Engine::Step(0.02f);
        benchmark::DoNotOptimize(Snd::ActiveVoiceCount());
        benchmark::DoNotOptimize(Snd::VoiceFromHandle(1)->GetPosition());
    }
}
BENCHMARK(BM_EngineStep64Voices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    DirectSoundSetBackend(DirectSoundBackend::Sink);
    if (!Snd::Engine::Start(nullptr, 1, false, 100.0f, true, 48000, 32, nullptr, nullptr)) return 1;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    SoundFixtureWriter bank;
    WriteBank(bank, 0xB1, kBankBytes, kSamples);
    s_bankChunk = bank.Bytes();
    s_source.assign(s_bankChunk.end() - kBankBytes, s_bankChunk.end());
    // Filling the target also touches its memory, so first-use page faults do not count against
    // the memcpy.
    s_target.assign(kBankBytes, 0);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // The memcpy's time is on top, so a higher ratio is better: 2 ms against a load of 4 ms gives
    // 0.5.
    times.PrintRatio("memcpy / 16 MB bank load (goal at least 0.5)", "BM_MemcpyBankData", "BM_LoadResidentBank");
    const double us = times.Of("BM_EngineStep64Voices");
    // The benchmark reports microseconds and the step is 20000 of them, so 100 us prints as
    // 0.00500.
    std::printf("engine step, 64 positional voices: %.2f us = %.5f of the 20 ms step (goal below 0.01); %d active\n",
                us, us / 20000.0, Snd::ActiveVoiceCount());
    Snd::g_listeners[0].Reset();
    Snd::g_enabledListeners = 0;
    Snd::Engine::Stop(0, true);
    benchmark::Shutdown();
    return 0;
}
