// Parameter-controlled sounds: one step of 32 instances of four layers, each
// with three parameters set through the mappings' curves on every layer and
// the instance's Update that gives the results to its layer voices, against
// setting the same 128 voices' gain and pitch directly in a plain loop
// (goal: at most 6; the three curve walks of a layer are the instance's work).
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "platform/dsound/DirectSound.h"
#include "sound/BusLink.h"
#include "sound/Engine.h"
#include "sound/LayeredSound.h"
#include "sound/ParameterSoundInstance.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundHooks.h"
#include "sound/SoundFixtureWriter.h"
#include "sound/Voice.h"

namespace {

constexpr int kInstances = 32;
constexpr int kLayers = 4;
constexpr uint32_t kSound = 0x0E0D9594u, kLayered = 0xA54A2138u, kParameter = 0x12EBD555u, kCurve = 0xE657A914u;
constexpr uint32_t kName = 0x8D39BDE6u, kLayer = 0x07A640F6u, kMapping = 0xE657A914u, kPoint = 0x415B9110u;
constexpr uint32_t kSamples = 0x4143ACAFu, kLooping = 0x7593992Du, kGain = 0x1B5426FEu, kPitch = 0xBD324AB1u;
constexpr uint32_t kPan = 0x4F55EEECu;
constexpr uint32_t kTone = 0xB0, kLayers4 = 0xB1, kEngine = 0xB2, kCurveA = 0xC0, kCurveB = 0xC1, kCurveC = 0xC2;
constexpr uint32_t kSpeed = 0xD0, kRevs = 0xD1, kLoad = 0xD2;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// One looping tone, four endless layers of it, three curves of four points,
// and the parameter sound mapping speed, revs and load onto every layer's
// gain, pitch and pan.
bool LoadSounds() {
    SoundFixtureWriter w;
    w.Begin("snd_");
    w.BankChunk(0xBA, {{1, 96000, 48000, 48000}}, {}, false, 0, 96000);
    w.Record(kSound).PropU(kName, {kTone}).Prop(kLooping, {1.0f});
    w.PropU(kSamples, {}).List({{1, 1.0f}});
    w.End();
    w.Record(kLayered).PropU(kName, {kLayers4});
    for (uint32_t l = 1; l <= kLayers; ++l) w.PropU(kLayer, {l, kTone, Bits(0.0f)});
    w.End();
    for (uint32_t c : {kCurveA, kCurveB, kCurveC}) {
        w.Record(kCurve).PropU(kName, {c});
        for (float x : {0.0f, 0.3f, 0.7f, 1.0f}) w.Prop(kPoint, {x, 0.2f + 0.6f * x * x});
        w.End();
    }
    w.Record(kParameter).PropU(kName, {kEngine}).PropU(kLayered, {kLayers4});
    for (uint32_t l = 1; l <= kLayers; ++l) {
        w.PropU(kLayer, {});
        w.Begin("PROP");
        w.PropU(kName, {l}).PropU(kMapping, {kSpeed, kCurveA, kGain}).PropU(kMapping, {kRevs, kCurveB, kPitch});
        w.PropU(kMapping, {kLoad, kCurveC, kPan});
        w.End();
    }
    w.End();
    w.End();
    ChunkFixture f(w);
    return Snd::EngineBase::LoadConfiguration(f.root, "bench", true, nullptr, 0);
}

struct Rig {
    Rig() {
        for (int i = 0; i < kInstances; ++i) {
            instances.push_back(std::make_unique<Snd::ParameterSoundInstance>());
            ok = ok && instances.back()->SetParameterSound(Snd::FindParameterSound(kEngine));
            instances.back()->Transport().SetRequest(Snd::SourceTransport::kPlay);
            instances.back()->Update(0.0f);
            for (int l = 0; l < instances.back()->LayerVoiceCount(); ++l) voices.push_back(instances.back()->LayerVoiceAt(l));
        }
        ok = ok && voices.size() == size_t(kInstances * kLayers);
    }
    std::vector<std::unique_ptr<Snd::ParameterSoundInstance>> instances;
    std::vector<Snd::Voice*> voices;
    bool ok = true;
};

Rig* s_rig = nullptr;
// Values the optimiser cannot see: a ramp it is given at run time.
float s_values[64];

void BM_ParameterSoundStep(benchmark::State& state) {
    int at = 0;
    for (auto _ : state) {
        for (auto& instance : s_rig->instances) {
            const float v = s_values[at++ & 63];
            instance->ResetMultipliers();
            instance->SetParameter(kSpeed, v, false);
            instance->SetParameter(kRevs, 1.0f - v, false);
            instance->SetParameter(kLoad, 0.5f * v, false);
            benchmark::DoNotOptimize(instance->Update(0.02f));
        }
        ++at;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParameterSoundStep)->Unit(benchmark::kMicrosecond);

void BM_DirectVoices(benchmark::State& state) {
    int at = 0;
    for (auto _ : state) {
        for (Snd::Voice* v : s_rig->voices) {
            const float x = s_values[at++ & 63];
            v->GetBusLink().SetGain(*v, x);
            v->SetPitch(1.0f - 0.5f * x);
        }
        ++at;   // every voice gets a new value each round
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectVoices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Snd::SetPrintHook([](const char*) {});
    DirectSoundSetBackend(DirectSoundBackend::Sink);
    if (!Snd::Engine::Start(nullptr, 4, true, 100.0f, true, 48000, 32, nullptr, nullptr)) return 1;
    for (int i = 0; i < 64; ++i) s_values[i] = static_cast<float>(i) / 63.0f;
    benchmark::DoNotOptimize(s_values);
    if (!LoadSounds()) {
        std::printf("the bench's sounds were not read\n");
        return 1;
    }
    s_rig = new Rig;
    if (!s_rig->ok) {
        std::printf("the instances did not get their %d layer voices\n", kInstances * kLayers);
        return 1;
    }
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("32 parameter sounds of 4 layers, 3 parameters / 128 voices set directly (goal at most 6)",
                     "BM_ParameterSoundStep", "BM_DirectVoices");
    delete s_rig;
    Snd::DetachAllLayerVoices();
    Snd::DetachAllParameterSounds();
    Snd::ReleaseLayerVoices();
    Snd::DestroyAllDefinitions();
    Snd::Engine::Stop(0, true);
    benchmark::Shutdown();
    return 0;
}
