// A static sound's one-shot heard through the software output with its reverb,
// on the sink device: the engine started as the game starts it, a
// "soundstatic" region's sound started at the mission's start, and frames of
// 1/30 s that step the sound, run the sound's thread and render what the
// update thread would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Source/core/MissionSession.h"
#include "Source/gamesound/EntitySound.h"
#include "Source/gamesound/EntitySoundStatic.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/SoundRegionFactories.h"
#include "Source/world/RegionRecord.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "platform/dsound/DirectSound.h"
#include "sound/DSBufferRenderer.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/SoftOutput.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundFixtureWriter.h"
#include "sound/SoundHooks.h"
#include "sound/ThreadUpdate.h"

namespace {

constexpr uint32_t kSound = 0x0E0D9594u, kName = 0x8D39BDE6u, kSamples = 0x4143ACAFu;

class StaticSoundOutput : public ::testing::Test {
protected:
    void SetUp() override {
        Snd::SetPrintHook([](const char*) {});
        DirectSoundSetBackend(DirectSoundBackend::Sink);
        SetSoundStartSettings(SoundStartSettings());
        ASSERT_TRUE(StartSound(0, true));
        ASSERT_EQ(Snd::GetOutputType(), 1);
        ASSERT_TRUE(Snd::GetSoftOutput()->IsReverbEnabled());
        renderer_ = Snd::GetSoftOutput()->GetRenderer();
        // Rendered here, on the test's clock, instead of on the update thread.
        renderer_->SetDisabled(true);
        Snd::GetThreadUpdate().Lock(false);
        Snd::GetThreadUpdate().Unlock();
        Snd::Listener& l = Snd::g_listeners[0];
        l.flags_ |= Snd::Listener::kEnabled;
        Snd::g_enabledListeners = 1;
        // tst_tone: one second of 441 Hz at 22,050 Hz.
        std::vector<uint8_t> data(2 * 22050);
        for (size_t i = 0; i < data.size() / 2; ++i) {
            const auto v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 441.0 * double(i) / 22050.0));
            data[2 * i] = static_cast<uint8_t>(v);
            data[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        }
        SoundFixtureWriter w;
        w.Begin("snd_");
        w.BankChunk(0xBC, {{1, static_cast<uint32_t>(data.size()), 22050, static_cast<uint32_t>(data.size() / 2)}},
                    data);
        w.Record(kSound).PropU(kName, {HashName("tst_tone")}).PropU(kSamples, {}).List({{1, 1.0f}});
        w.End();
        w.End();
        ChunkFixture f(w);
        Snd::GetThreadUpdate().Lock(false);
        const bool loaded = Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0);
        Snd::GetThreadUpdate().Unlock();
        ASSERT_TRUE(loaded);
        SetSoundsPlayable(true);
    }
    void TearDown() override {
        DeleteAllEntitySounds();
        SetSoundsPlayable(false);
        Snd::g_listeners[0].Reset();
        Snd::g_enabledListeners = 0;
        StopSound(true);
        SetSoundStartSettings(SoundStartSettings());
        DirectSoundSetBackend(DirectSoundBackend::Sdl);
        Snd::SetPrintHook(nullptr);
    }
    // One game frame of 1/30 s: the sound step, the threads, then 1/30 s of output in 5 ms passes.
    void Frame() {
        constexpr float kDt = 1.0f / 30.0f;
        StepSound(kDt);
        RunThreadSchedules(false, false, kDt);
        RunThreadSchedules(true, false, kDt);
        for (int pass = 0; pass < 7; ++pass) {
            DirectSoundSinkAdvance(pass < 6 ? 240 : 160);
            Snd::GetThreadUpdate().Lock(false);
            renderer_->Update();
            Snd::GetThreadUpdate().Unlock();
        }
    }

    Snd::DSBufferRenderer* renderer_ = nullptr;
};

// The sample's end is reported at the first step after the voice mixer took its last block, though the
// output then stops its voice mixer until its reverb has drained: the repeat waits only for that drain
// (the reverb's 160 ms block and the 20 ms buffers in front of it), not for the drain and the frames
// that take the restart to its sink voice after it.
TEST_F(StaticSoundOutput, AOneShotRepeatsAfterNoMoreSilenceThanTheReverbsDrain) {
    SoundStaticRegionFactory factory;
    RegionRecord record;
    record.radius = 20.0f;
    EXPECT_EQ(factory.CreateRegion(record, "soundstatic tst_tone 1"), nullptr);
    ASSERT_EQ(GetEntitySoundCount(), 1);
    StartAllEntitySounds();
    for (int f = 0; f < 120; ++f) Frame();
    const std::vector<int16_t> s = DirectSoundSinkSamples();
    const uint32_t rate = DirectSoundSinkRate();
    size_t onset = 0;
    while (onset < s.size() / 2 && std::abs(int(s[2 * onset])) < 300) ++onset;
    ASSERT_LT(onset + 3 * rate, s.size() / 2) << "no tone, or too little sound after it";
    // 10 ms windows over three seconds from the onset: the silences between the repeats, and the loud ones.
    const size_t window = rate / 100;
    size_t gap = 0, longestGap = 0, loud = 0;
    for (size_t f = onset; f + window <= onset + 3 * rate; f += window) {
        double sum = 0.0;
        for (size_t i = f; i < f + window; ++i) sum += double(s[2 * i]) * double(s[2 * i]);
        const bool quiet = std::sqrt(sum / double(window)) < 100.0;
        gap = quiet ? gap + window : 0;
        longestGap = std::max(longestGap, gap);
        if (!quiet) loud += window;
    }
    std::printf("longest gap %.3f s, loud %.2f s\n", double(longestGap) / rate, double(loud) / rate);
    EXPECT_GT(loud, 2 * rate + rate / 2) << "three seconds of the tone, less its silences";
    EXPECT_LE(longestGap, rate * 20 / 100) << double(longestGap) / rate << " s";
}

}  // namespace
