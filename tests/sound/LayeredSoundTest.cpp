// Layered sounds on the silent output: layers of delay 0 start in the call,
// delayed ones on the engine's step; with every delayed start taken a new
// layer replaces only the least audible pending start, and only when louder.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "SoundFixtureWriter.h"
#include "SoundTestSupport.h"
#include "sound/ControllableProperty.h"
#include "sound/Engine.h"
#include "sound/LayeredSound.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"
#include "sound/Voice.h"

namespace {

constexpr uint32_t kSound = 0x0E0D9594u, kLayered = 0xA54A2138u, kName = 0x8D39BDE6u, kSamples = 0x4143ACAFu;
constexpr uint32_t kGain = 0x1B5426FEu, kLayer = 0x07A640F6u;
// Definitions by gain: 0x10 loud (0.9), 0x11 middle (0.5), 0x12 quiet (0.2), 0x13 quieter (0.1).
constexpr uint32_t kLoud = 0x10, kMiddle = 0x11, kQuiet = 0x12, kQuieter = 0x13;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class LayeredSoundTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(4));
        Snd::SeedSoundRandom(77);
    }
    struct LayerSpec {
        uint32_t definition;
        float delay;
    };
    // Four definitions playing one-second sample 1, and the layered sounds.
    static void Load(const std::vector<std::pair<uint32_t, std::vector<LayerSpec>>>& layered) {
        SoundFixtureWriter w;
        w.Begin("snd_");
        w.BankChunk(0xBA, {{1, 96000, 48000, 48000}}, {}, false, 0, 96000);
        const std::pair<uint32_t, float> defs[] = {{kLoud, 0.9f}, {kMiddle, 0.5f}, {kQuiet, 0.2f}, {kQuieter, 0.1f}};
        for (const auto& d : defs) {
            w.Record(kSound).PropU(kName, {d.first}).Prop(kGain, {d.second});
            w.PropU(kSamples, {}).List({{1, 1.0f}});
            w.End();
        }
        for (const auto& l : layered) {
            w.Record(kLayered).PropU(kName, {l.first});
            uint32_t id = 1;
            for (const LayerSpec& s : l.second) w.PropU(kLayer, {id++, s.definition, Bits(s.delay)});
            w.End();
        }
        w.End();
        ChunkFixture f(w);
        ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    }
    static int Playing(uint32_t definition) {
        int n = 0;
        for (uint16_t h = 1; h <= 64; ++h) {
            const Snd::Voice* v = Snd::VoiceFromHandle(h);
            if (v->IsActive() && v->GetDefinition() && v->GetDefinition()->nameHash == definition) ++n;
        }
        return n;
    }
    static int Pending(uint32_t definition) {
        int n = 0;
        for (int i = 0; i < Snd::PendingLayerCount(); ++i)
            if (Snd::PendingLayer(i)->definition->nameHash == definition) ++n;
        return n;
    }
    static void Step(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) Snd::Engine::Step(0.02f);
    }
};

TEST_F(LayeredSoundTest, LayersOfDelayZeroStartInTheCallAndDelayedOnesAfterTheirDelay) {
    Load({{0x1A, {{kLoud, 0.0f}, {kMiddle, 0.0f}, {kQuiet, 0.5f}}}});
    Snd::StartLayeredSound(nullptr, Snd::FindLayeredSound(0x1A));
    EXPECT_EQ(Playing(kLoud), 1);
    EXPECT_EQ(Playing(kMiddle), 1);
    EXPECT_EQ(Playing(kQuiet), 0);
    EXPECT_EQ(Snd::PendingLayerCount(), 1);
    Step(0.4f);
    EXPECT_EQ(Playing(kQuiet), 0);
    Step(0.2f);
    EXPECT_EQ(Playing(kQuiet), 1);
    EXPECT_EQ(Snd::PendingLayerCount(), 0);
    // Stopping every sound cancels what waits.
    Snd::StartLayeredSound(nullptr, Snd::FindLayeredSound(0x1A));
    EXPECT_EQ(Snd::PendingLayerCount(), 1);
    Snd::CancelDelayedLayers();
    EXPECT_EQ(Snd::PendingLayerCount(), 0);
    Step(1.0f);
    EXPECT_EQ(Playing(kQuiet), 0);
}

TEST_F(LayeredSoundTest, TheSixtyFifthDelayedLayerReplacesOnlyTheLeastAudiblePendingStartWhenLouder) {
    // 64 delayed layers: 63 middle ones with one quiet one among them.
    std::vector<LayerSpec> full(Snd::kDelayedLayerCount, {kMiddle, 1.0f});
    full[20] = {kQuiet, 1.0f};
    Load({{0x1A, full}, {0x1B, {{kLoud, 1.0f}}}, {0x1C, {{kQuieter, 1.0f}}}, {0x1D, {{kQuiet, 1.0f}}}});
    Snd::StartLayeredSound(nullptr, Snd::FindLayeredSound(0x1A));
    ASSERT_EQ(Snd::PendingLayerCount(), Snd::kDelayedLayerCount);
    // Quieter than every pending start, or as audible as the least of them: dropped.
    Snd::StartLayeredSound(nullptr, Snd::FindLayeredSound(0x1C));
    Snd::StartLayeredSound(nullptr, Snd::FindLayeredSound(0x1D));
    EXPECT_EQ(Pending(kQuieter), 0);
    EXPECT_EQ(Pending(kQuiet), 1);
    EXPECT_EQ(Pending(kMiddle), 63);
    EXPECT_EQ(Snd::PendingLayer(20)->definition->nameHash, kQuiet) << "the pending order is kept";
    // Louder: it takes the quiet start's place, every middle one stays.
    Snd::StartLayeredSound(nullptr, Snd::FindLayeredSound(0x1B));
    EXPECT_EQ(Snd::PendingLayerCount(), Snd::kDelayedLayerCount);
    EXPECT_EQ(Pending(kLoud), 1);
    EXPECT_EQ(Pending(kQuiet), 0);
    EXPECT_EQ(Pending(kMiddle), 63);
    // The loud layer is the last in order and starts after its own delay.
    EXPECT_EQ(Snd::PendingLayer(Snd::kDelayedLayerCount - 1)->definition->nameHash, kLoud);
    Step(1.1f);
    EXPECT_EQ(Playing(kLoud), 1);
    EXPECT_EQ(Snd::PendingLayerCount(), 0);
}

TEST(ControllablePropertyTable, ElevenPropertiesInIndexOrderTriggerIncluded) {
    const uint32_t hashes[] = {0x1B5426FEu, 0xBD324AB1u, 0x6C408CFEu, 0x4F55EEECu, 0xB835CF50u, 0xE4B12EDFu,
                               0xE6915CF6u, 0xAB59D4BBu, 0x75413203u, 0x1CE8C2E1u, 0x80A163FEu};
    for (int i = 0; i < Snd::kControllablePropertyCount; ++i) {
        EXPECT_EQ(Snd::ControllablePropertyIndex(hashes[i]), i);
        EXPECT_EQ(Snd::ControllablePropertyHash(i), hashes[i]);
    }
    EXPECT_EQ(Snd::ControllablePropertyIndex(0x75413203u), Snd::kPropertyTrigger);
    EXPECT_EQ(Snd::ControllablePropertyIndex(0x8D39BDE6u), -1);
    EXPECT_EQ(Snd::ControllablePropertyHash(11), 0u);
    EXPECT_EQ(Snd::ControllablePropertyHash(-1), 0u);
}

}  // namespace
