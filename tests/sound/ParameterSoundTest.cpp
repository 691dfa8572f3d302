// Parameter-controlled sound instances on the silent output, run by the
// engine step: layers play in their windows (a layer of endless duration
// starts again whenever its sample ends), parameters reach the layer voices
// through their mappings each step, and the fixed pool of layer voices never
// leaves an instance with part of its layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "SoundFixtureWriter.h"
#include "SoundTestSupport.h"
#include "sound/Engine.h"
#include "sound/LayeredSound.h"
#include "sound/ParameterSoundInstance.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundCurve.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"
#include "sound/Voice.h"

namespace {

constexpr uint32_t kSound = 0x0E0D9594u, kLayered = 0xA54A2138u, kParameter = 0x12EBD555u, kCurve = 0xE657A914u;
constexpr uint32_t kName = 0x8D39BDE6u, kLayer = 0x07A640F6u, kMapping = 0xE657A914u, kPoint = 0x415B9110u;
constexpr uint32_t kSamples = 0x4143ACAFu, kGain = 0x1B5426FEu, kMin = 0xB835CF50u, kMute = 0xE4B12EDFu, kMax = 0xE6915CF6u;
constexpr uint32_t kRpm = 0x0B0B, kDistance = 0x0D0D, kTime = 0x5D3C9BE4u, kHalf = 0xC0, kRamp = 0xC1;
constexpr uint32_t kLong = 0x51, kShort = 0x52, kTwo = 0x1A, kThree = 0x1B, kDrive = 0x9A, kTriple = 0x9B;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

bool Playing(const Snd::Voice* v) { return Snd::GetPlayState(*v) == Snd::SourceTransport::kPlay; }

class ParameterSoundTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(4));
        Snd::SeedSoundRandom(31);
        SoundFixtureWriter w;
        w.Begin("snd_");
        // Sample 1 lasts 1 s, sample 2 a tenth of that.
        w.BankChunk(0xBA, {{1, 96000, 48000, 48000}, {2, 9600, 48000, 4800}}, {}, false, 0, 105600);
        w.Record(kSound).PropU(kName, {kLong}).Prop(kGain, {0.8f}).Prop(kMin, {2.0f}).Prop(kMute, {40.0f});
        w.Prop(kMax, {50.0f});
        w.PropU(kSamples, {}).List({{1, 1.0f}});
        w.End();
        w.Record(kSound).PropU(kName, {kShort}).Prop(kGain, {0.6f}).Prop(kMute, {60.0f}).Prop(kMax, {60.0f});
        w.PropU(kSamples, {}).List({{2, 1.0f}});
        w.End();
        // Layer 7: the long sample at once for 0.5 s; layer 8: the short one from 0.2 s, endless.
        w.Record(kLayered).PropU(kName, {kTwo});
        w.PropU(kLayer, {7, kLong, Bits(0.0f), Bits(0.0f), Bits(0.5f), Bits(0.0f)});
        w.PropU(kLayer, {8, kShort, Bits(0.2f)});
        w.End();
        w.Record(kLayered).PropU(kName, {kThree});
        w.PropU(kLayer, {1, kLong, 0}).PropU(kLayer, {2, kLong, 0}).PropU(kLayer, {3, kShort, 0});
        w.End();
        w.Record(kCurve).PropU(kName, {kHalf}).Prop(kPoint, {0.0f, 0.5f}).Prop(kPoint, {1.0f, 0.5f});
        w.End();
        w.Record(kCurve).PropU(kName, {kRamp}).Prop(kPoint, {0.0f, 0.0f}).Prop(kPoint, {1.0f, 1.0f});
        w.End();
        // Layer 7: two half curves on the gain, the mute distance set directly;
        // layer 8: its pitch follows the time through the ramp.
        w.Record(kParameter).PropU(kName, {kDrive}).PropU(kLayered, {kTwo}).PropU(kLayer, {});
        w.Begin("PROP");
        w.PropU(kName, {7}).PropU(kMapping, {kRpm, kHalf, kGain}).PropU(kMapping, {kRpm, kHalf, kGain});
        w.PropU(kMapping, {kDistance, kHalf, kMute});
        w.End();
        w.PropU(kLayer, {});
        w.Begin("PROP");
        w.PropU(kName, {8}).PropU(kMapping, {kTime, kRamp, 0xBD324AB1u});
        w.End();
        w.End();
        w.Record(kParameter).PropU(kName, {kTriple}).PropU(kLayered, {kThree}).End();
        w.End();
        ChunkFixture f(w);
        ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    }
    void TearDown() override {
        Snd::DetachAllLayerVoices();
        Snd::DetachAllParameterSounds();
        Snd::ReleaseLayerVoices();
        SoundEngineTest::TearDown();
    }
};

TEST_F(ParameterSoundTest, LayersPlayInTheirWindowsWithTheParametersOfEachStep) {
    Snd::ParameterSoundInstance instance;
    ASSERT_TRUE(instance.SetParameterSound(Snd::FindParameterSound(kDrive)));
    EXPECT_TRUE(instance.HasParameter(kRpm));
    EXPECT_TRUE(instance.HasParameter(kTime));
    EXPECT_FALSE(instance.HasParameter(0x0E0E));
    ASSERT_EQ(instance.LayerVoiceCount(), 2);
    Snd::Voice* low = instance.LayerVoiceAt(0);
    Snd::Voice* high = instance.LayerVoiceAt(1);
    EXPECT_EQ(low->GetDefinition()->nameHash, kLong);
    EXPECT_EQ(high->GetDefinition()->nameHash, kShort);
    EXPECT_EQ(Snd::HandleOfVoice(low), 0) << "a layer voice is no voice of the pool";
    EXPECT_EQ(instance.GetAudibleMuteDistance(), 0.0f);
    {
        // Every layer voice follows the owner's values, never its addresses.
        const Vector3 at(3.0f, 0.0f, 4.0f), velocity(0.0f, 0.0f, 2.0f);
        instance.SetPosition(&at);
        instance.SetVelocity(&velocity);
    }
    for (const Snd::Voice* v : {low, high}) {
        EXPECT_EQ(*v->source_position_, Vector3(3.0f, 0.0f, 4.0f));
        EXPECT_EQ(*v->source_velocity_, Vector3(0.0f, 0.0f, 2.0f));
    }

    instance.Transport().SetRequest(Snd::SourceTransport::kPlay);
    int highStarts = 0;
    bool highWasPlaying = false;
    for (int step = 0; step < 75; ++step) {   // 1.5 s
        instance.ResetMultipliers();
        instance.SetParameter(kRpm, 0.3f, false);
        instance.SetParameter(kDistance, 0.3f, true);
        instance.SetParameter(0x0E0E, 9.0f, true);   // no mapping: nothing changes
        Snd::Engine::Step(0.02f);
        const float t = instance.Elapsed();
        if (Playing(high) && !highWasPlaying) ++highStarts;
        highWasPlaying = Playing(high);
        SCOPED_TRACE(t);
        if (t < 0.45f) {
            EXPECT_TRUE(Playing(low));
            // Two half curves on one gain: a quarter; the mute distance 40 x 0.3.
            EXPECT_FLOAT_EQ(low->GetBusLink().GetGain(), 0.8f * 0.25f);
            EXPECT_FLOAT_EQ(low->properties_3d_.muteDistance, 12.0f);
            EXPECT_FLOAT_EQ(low->properties_3d_.maxDistance, 50.0f);
        }
        if (t > 0.55f) {
            EXPECT_FALSE(Playing(low)) << "past its 0.5 s window";
        }
        if (t < 0.18f) {
            EXPECT_FALSE(Playing(high));
            EXPECT_FLOAT_EQ(instance.GetAudibleMuteDistance(), 12.0f);
        }
        if (t > 0.3f) {
            // "Time" drives the pitch through the ramp; the other values keep the definition's.
            EXPECT_NEAR(high->pitch_, std::min(t, 1.0f), 1e-4f);
            EXPECT_FLOAT_EQ(high->GetBusLink().GetGain(), 0.6f);
        }
        if (t > 0.3f && t < 0.45f) {
            EXPECT_FLOAT_EQ(instance.GetAudibleMuteDistance(), 60.0f) << "the larger of the two playing";
        }
    }
    // The 0.1 s sample ends again and again: the endless layer starts again each time.
    EXPECT_GE(highStarts, 3);
    EXPECT_EQ(Snd::GetPlayState(instance.Transport()), Snd::SourceTransport::kPlay);
    instance.Transport().SetRequest(Snd::SourceTransport::kStop);
    Snd::Engine::Step(0.02f);
    EXPECT_FALSE(Playing(low));
    EXPECT_FALSE(Playing(high));
    EXPECT_EQ(instance.GetAudibleMuteDistance(), 0.0f);
    Snd::Engine::Step(0.5f);
    EXPECT_FALSE(Playing(high)) << "a stopped instance restarts nothing";
}

// Hand-made sounds on the two layers of kTwo: `parameters` names, each with a
// direct mapping to layer 7's gain and a half curve to layer 8's gain (the
// first name a ramp), and a second entry for layer 7 (and one for a missing
// layer) mapping the first name through the half curve. Up to eight names are grouped when the
// sound is set; more are found by walking the entries: both give one result.
TEST_F(ParameterSoundTest, EveryMappingOfAParameterReachesItsLayerHoweverManyParametersTheSoundHas) {
    const void* half = Snd::FindCurve(kHalf);
    ASSERT_NE(half, nullptr);
    ASSERT_NE(Snd::FindCurve(kRamp), nullptr);
    // The ramp read through its table, and walked (a curve with no table leaves the sound unplanned).
    Snd::SoundCurve walked = *Snd::FindCurve(kRamp);
    walked.tableCount = 0;
    constexpr int kCounts[4] = {1, 8, 9, 12};
    for (int run = 0; run < 8; ++run) {
        const int parameters = kCounts[run % 4];
        const void* ramp = run < 4 ? static_cast<const void*>(Snd::FindCurve(kRamp)) : &walked;
        SCOPED_TRACE(testing::Message() << parameters << (run < 4 ? " parameters, table" : " parameters, walked"));
        std::vector<Snd::ParameterMapping> low(parameters), high(parameters);
        for (int i = 0; i < parameters; ++i) {
            low[i] = {nullptr, 0x100u + i, kGain, i + 1 < parameters ? &low[i + 1] : nullptr};
            high[i] = {i == 0 ? ramp : half, 0x100u + i, kGain, i + 1 < parameters ? &high[i + 1] : nullptr};
        }
        Snd::ParameterMapping again{half, 0x100u, kGain, nullptr}, lost{half, 0x100u, kGain, nullptr};
        Snd::ParameterEntry missing{99, &lost, nullptr}, second{7, &again, &missing};
        Snd::ParameterEntry eight{8, high.data(), &second}, seven{7, low.data(), &eight};
        Snd::ParameterSound sound;
        sound.entries = &seven;
        sound.layered = Snd::FindLayeredSound(kTwo);
        Snd::ParameterSoundInstance instance;
        ASSERT_TRUE(instance.SetParameterSound(&sound));
        instance.Transport().SetRequest(Snd::SourceTransport::kPlay);
        for (int frame = 0; frame < 2; ++frame) {   // the second frame starts from reset multipliers
            instance.ResetMultipliers();
            for (int i = 0; i < parameters; ++i) instance.SetParameter(0x100u + i, 0.9f, true);
            instance.SetParameter(0x100u, 0.25f, false);   // curves only: the ramp 0.25, the half 0.5
            instance.SetParameter(0x0E0E, 9.0f, true);
            instance.Update(0.02f);
            const float directs = std::pow(0.9f, static_cast<float>(parameters));
            // Layer 7 has the first name twice (its second entry), directly and through the curve.
            EXPECT_NEAR(instance.LayerVoiceAt(0)->GetBusLink().GetGain(), 0.8f * directs * 0.9f * 0.5f, 1e-5f);
            EXPECT_NEAR(instance.LayerVoiceAt(1)->GetBusLink().GetGain(), 0.6f * directs * 0.25f, 1e-5f);
        }
    }
}

TEST_F(ParameterSoundTest, AWindowedRunStopsAtItsEndAndASoundOfNoLayersPlaysNothing) {
    Snd::ParameterSoundInstance instance;
    Snd::ParameterSound noLayers;
    noLayers.entries = Snd::FindParameterSound(kDrive)->entries;
    ASSERT_TRUE(instance.SetParameterSound(&noLayers));
    EXPECT_EQ(instance.LayerVoiceCount(), 0);
    instance.Transport().SetRequest(Snd::SourceTransport::kPlay);
    instance.SetParameter(kRpm, 0.5f, false);
    EXPECT_EQ(instance.Update(0.02f), Snd::SourceTransport::kStop) << "without a layered sound it never plays";
    // Both layers with a window (0 to 0.5 s, 0.2 to 0.5 s): the run ends with the later end.
    Snd::Layer* layers = Snd::FindLayeredSound(kTwo)->layers;
    layers->next->duration = 0.3f;
    ASSERT_TRUE(instance.SetParameterSound(Snd::FindParameterSound(kDrive)));
    instance.Transport().SetRequest(Snd::SourceTransport::kPlay);
    EXPECT_EQ(instance.Update(0.02f), Snd::SourceTransport::kPlay);
    for (int i = 0; i < 40 && instance.Elapsed() < 0.55f; ++i) instance.Update(0.02f);
    EXPECT_EQ(instance.Update(0.02f), Snd::SourceTransport::kStop) << "past the last stop time (0.5 s)";
    layers->next->duration = 3.4028235e38f;
}

TEST_F(ParameterSoundTest, AFullPoolLeavesTheInstanceWithoutVoicesAndTheUnloadEmptiesIt) {
    Snd::PrepareLayerVoices();
    Snd::PrepareLayerVoices();   // a second level start adds nothing
    EXPECT_EQ(Snd::LayerVoiceBlockCount(), 1);
    const Snd::ParameterSound* triple = Snd::FindParameterSound(kTriple);
    std::vector<std::unique_ptr<Snd::ParameterSoundInstance>> held;
    for (int i = 0; i < Snd::kLayerVoiceCount / 3; ++i) {
        held.push_back(std::make_unique<Snd::ParameterSoundInstance>());
        ASSERT_TRUE(held.back()->SetParameterSound(triple));
    }
    ASSERT_EQ(Snd::LayerVoicesInUse(), 159);
    // One voice left: the first layer would get it, the second none; no partial set.
    Snd::ParameterSoundInstance last;
    EXPECT_FALSE(last.SetParameterSound(triple));
    EXPECT_EQ(last.LayerVoiceCount(), 0);
    EXPECT_EQ(last.GetParameterSound(), nullptr);
    EXPECT_EQ(Snd::LayerVoicesInUse(), 159);
    EXPECT_EQ(Snd::LayerVoiceBlockCount(), 1) << "the pool stays fixed";
    last.Transport().SetRequest(Snd::SourceTransport::kPlay);
    Snd::Engine::Step(0.02f);
    EXPECT_EQ(last.GetAudibleMuteDistance(), 0.0f);
    // An owner gone gives its voices back.
    held.erase(held.begin());
    EXPECT_EQ(Snd::LayerVoicesInUse(), 156);
    EXPECT_TRUE(last.SetParameterSound(triple));
    EXPECT_EQ(last.LayerVoiceCount(), 3);
    for (auto& i : held) i->Transport().SetRequest(Snd::SourceTransport::kPlay);
    Snd::Engine::Step(0.02f);
    EXPECT_GT(Snd::ActiveVoiceCount(), 64) << "layer voices share the output group with the pool";
    // The game's sound unloaded: voices detached, instances dropped, the pool emptied.
    Snd::DetachAllLayerVoices();
    Snd::DetachAllParameterSounds();
    Snd::ReleaseLayerVoices();
    EXPECT_EQ(Snd::LayerVoicesInUse(), 0);
    EXPECT_EQ(Snd::LayerVoiceBlockCount(), 0);
    EXPECT_EQ(Snd::ActiveVoiceCount(), 0);
    EXPECT_EQ(last.LayerVoiceCount(), 0);
    EXPECT_EQ(last.GetParameterSound(), nullptr);
    Snd::Engine::Step(0.02f);
    held.clear();   // owners outliving the unload destroy nothing twice
}

}  // namespace
