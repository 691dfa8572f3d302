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
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "platform/DirectSound.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/SoundBank.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"
#include "sound/Voice.h"

namespace {

constexpr uint32_t kBankBytes = 16u << 20;
constexpr uint32_t kSamples = 64;

std::vector<uint8_t> s_bankChunk;
std::vector<uint8_t> s_source, s_target;

// A resident bank of 64 samples filling 16 MB, with random data.
std::vector<uint8_t> WriteBank(uint32_t name, uint32_t bytes, uint32_t samples) {
    ChunkWriter w;
    w.Begin(0x5E262256u).Begin(0x0FB40705u);
    w.U32(0x8D39BDE6u).U32(name).U32(0x98B889CEu).U32(samples).U32(0x23A0D95Cu).U32(bytes);
    w.U32(0x694AAA0Bu).U32(0).U32(0xB99D8552u).U32(2).U32(0x8EBF7143u);
    const uint32_t each = bytes / samples;
    for (uint32_t i = 0; i < samples; ++i)
        w.U32(0x96E382A7u).U32(0x37386AE0u).U32(i + 1).U32(0x23A0D95Cu).U32(each).U32(0x2FB31C01u).U32(48000)
            .U32(0x1D48FEEFu).U32(each / 2).U32(0x2E789FB4u);
    w.End();
    std::vector<uint8_t> data(bytes);
    for (uint8_t& b : data) b = static_cast<uint8_t>(std::rand());
    w.Chunk(0xD872E2A5u, data.data(), data.size());
    w.End();
    return w.Bytes();
}

void BM_LoadResidentBank(benchmark::State& state) {
    for (auto _ : state) {
        FileStream stream;
        stream.OpenMemory(s_bankChunk.data(), static_cast<uint32_t>(s_bankChunk.size()));
        FileChunk root;
        root.Open(stream, "bench");
        Snd::Bank* bank = Snd::LoadBank(root, "bench", true, 0);
        benchmark::DoNotOptimize(bank);
        benchmark::DoNotOptimize(bank ? bank->samples[kSamples - 1].data[0] : 0);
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
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyBankData)->Unit(benchmark::kMillisecond);

Vector3 s_ear = {0, 0, 0};
Vector3 s_positions[Snd::kVoiceCount];

void StartVoices() {
    ChunkWriter w;
    w.Begin("snd_");
    const std::vector<uint8_t> bank = WriteBank(0xB5, 64u * 9600u, 64);
    w.Bytes(bank.data(), bank.size());
    w.Begin("DATA").U32(0x0E0D9594u).End();
    w.Begin("PROP");
    auto prop = [&](uint32_t key, float v) { w.Begin("PROP").U32(key).U8(1).Float(v).End(); };
    w.Begin("PROP").U32(0x8D39BDE6u).U8(1).U32(0x5050).End();
    prop(0x1A8B16B5u, 1.0f);     // positional
    prop(0x7593992Du, 1.0f);     // looping
    prop(0xB835CF50u, 5.0f);     // min
    prop(0xE4B12EDFu, 400.0f);   // mute
    prop(0xE6915CF6u, 500.0f);   // max
    prop(0x0FBA43F2u, 1.0f);     // Doppler
    w.Begin("PROP").U32(0x4143ACAFu).U8(0).End();
    w.Begin("LIST");
    for (uint32_t i = 1; i <= 64; ++i) w.Begin("ITEM").U32(0).U8(2).U32(i).Float(1.0f).End();
    w.End();
    w.End();
    w.End();
    const std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    root.Open(stream, "bench");
    Snd::EngineBase::LoadConfiguration(root, "bench", true, nullptr, 0);
    Snd::Listener& l = Snd::g_listeners[0];
    l.flags_ |= Snd::Listener::kEnabled;
    Snd::g_enabledListeners = 1;
    l.position_ = &s_ear;
    static int s_owner = 0;
    for (int i = 0; i < Snd::kVoiceCount; ++i) {
        s_positions[i] = {static_cast<float>(std::rand() % 200 - 100), 0.0f,
                          static_cast<float>(std::rand() % 200 - 100)};
        Snd::Source3D placement;
        placement.source_position_ = &s_positions[i];
        Snd::StartSoundDefinition(&placement, Snd::FindSoundDefinition(0x5050), [](Snd::Voice*, void*) {},
                                  &s_owner, false);
    }
}

void BM_EngineStep64Voices(benchmark::State& state) {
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
    s_bankChunk = WriteBank(0xB1, kBankBytes, kSamples);
    s_source.assign(s_bankChunk.end() - kBankBytes, s_bankChunk.end());
    s_target.assign(kBankBytes, 0);
    StartVoices();
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("memcpy / 16 MB bank load (goal at least 0.5)", "BM_MemcpyBankData", "BM_LoadResidentBank");
    const double us = times.Of("BM_EngineStep64Voices");
    std::printf("engine step, 64 positional voices: %.2f us = %.5f of the 20 ms step (goal below 0.01); %d active\n",
                us, us / 20000.0, Snd::ActiveVoiceCount());
    Snd::g_listeners[0].Reset();
    Snd::g_enabledListeners = 0;
    Snd::Engine::Stop(0, true);
    benchmark::Shutdown();
    return 0;
}
