// The voice pool on the silent output: play rules, weighted lists, starting,
// stealing, advancing and ending voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SoundFixtureWriter.h"
#include "SoundTestSupport.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/SinkVoice.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"
#include "sound/Voice.h"

namespace {

// Sound definitions are written into a bank in memory, loaded as a configuration, started by name,
// and observed while the engine clock is moved in steps of 0.02 s. The constants here are the keys
// under which a definition's properties are written. Load must come before Start, which looks the
// name up and attaches a callback that counts ended voices. The random generator has a fixed seed,
// so statistical checks repeat from run to run. The weighted list test stands apart and picks from
// a list it links by hand.
constexpr uint32_t kSound = 0x0E0D9594u, kName = 0x8D39BDE6u, kSamples = 0x4143ACAFu;
constexpr uint32_t kProbability = 0xA7930B6Eu, kInterval = 0x010B9ECAu, kPitchVar = 0x35119EB8u;
constexpr uint32_t kGainVar = 0xF60B6465u, kGain = 0x1B5426FEu, kLooping = 0x7593992Du;
constexpr uint32_t kPriority = 0x94E4E309u, kWeight = 0xBA467EC4u, kPositional = 0x1A8B16B5u;
constexpr uint32_t kMute = 0xE4B12EDFu, kMax = 0xE6915CF6u, kMin = 0xB835CF50u, kPitch = 0xBD324AB1u;

// One definition to write: its name and any float properties. Sample 1 is added by Load, so an
// empty property list is still playable.
struct Def {
    uint32_t name;
    std::vector<std::pair<uint32_t, float>> props;
};

class VoiceTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(4));
        // Seeded after the engine has started, so each test begins from the same random sequence.
        Snd::SeedSoundRandom(1234);
    }
    // The listener is cleared before the engine goes down, because a test may have pointed it at a
    // local vector that no longer exists.
    void TearDown() override {
        Snd::g_listeners[0].Reset();
        Snd::g_enabledListeners = 0;
        SoundEngineTest::TearDown();
    }
    // A bank of one-second samples 1..3 at 48 kHz and the definitions, each
    // playing sample 1.
    static void Load(std::initializer_list<Def> defs) {
        // An ASSERT in here returns from Load only, not from the calling test, which carries on
        // with whatever was loaded.
        SoundFixtureWriter w;
        w.Begin("snd_");
        // 96000 bytes for 48000 frames are two bytes a frame, and 48000 frames at 48000 Hz last
        // one second.
        w.BankChunk(0xBA, {{1, 96000, 48000, 48000}, {2, 96000, 48000, 48000}, {3, 96000, 48000, 48000}}, {},
                    false, 0, 3 * 96000);
        for (const Def& d : defs) {
            w.Record(kSound).PropU(kName, {d.name});
            for (const auto& p : d.props) w.Prop(p.first, {p.second});
            w.PropU(kSamples, {}).List({{1, 1.0f}});
            w.End();
        }
        w.End();
        ChunkFixture f(w);
        ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    }
    static void Step(float seconds) {
        // The small margin absorbs the rounding error that builds up in t, so 0.5 s makes 25 steps
        // and not sometimes 26.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) Snd::Engine::Step(0.02f);
    }
    static void Ended(Snd::Voice* v, void* count) {
        (void)v;
        ++*static_cast<int*>(count);
    }
    static Snd::Voice* Start(uint32_t name, int* ended = nullptr, const Snd::Source3D* placement = nullptr,
                             bool audible = false) {
        // Static because a voice can end long after Start has returned, and its callback still
        // needs a valid counter to write to.
        static int s_sink = 0;
        return Snd::StartSoundDefinition(placement, Snd::FindSoundDefinition(name), &Ended, ended ? ended : &s_sink,
                                         audible);
    }
};

TEST_F(VoiceTest, HandlesMapOnlyOneToSixtyFour) {
    EXPECT_EQ(Snd::VoiceFromHandle(0), nullptr);
    EXPECT_EQ(Snd::VoiceFromHandle(65), nullptr);
    EXPECT_EQ(Snd::VoiceFromHandle(0xFFFF), nullptr);
    for (uint16_t h : {1, 64}) EXPECT_EQ(Snd::HandleOfVoice(Snd::VoiceFromHandle(h)), h);
    Snd::Voice stray;
    // A voice outside the pool has no slot, so it gets 0, the same handle that maps to no voice.
    EXPECT_EQ(Snd::HandleOfVoice(&stray), 0);
}

TEST_F(VoiceTest, ProbabilityAndIntervalDecideStarts) {
    Load({{0x10, {{kProbability, 0.5f}}}, {0x11, {{kInterval, 2.0f}}}});
    int started = 0;
    for (int i = 0; i < 400; ++i) {
        if (Snd::Voice* v = Start(0x10)) {
            ++started;
            // Stopping at once keeps the pool from filling up; otherwise refused starts would be
            // counted as lost to probability.
            v->Stop();
        }
    }
    // Of 400 tries at one half, 200 are expected with a standard deviation of 10, so the bounds
    // lie four deviations away.
    EXPECT_GT(started, 160);
    EXPECT_LT(started, 240);
    ASSERT_NE(Start(0x11), nullptr);
    EXPECT_EQ(Start(0x11), nullptr);   // within 2 s of engine clock
    Step(1.0f);
    EXPECT_EQ(Start(0x11), nullptr);
    // Together with the first second this makes 2.1 s since the successful start, just past the
    // interval. The refused tries must not have restarted it.
    Step(1.1f);
    EXPECT_NE(Start(0x11), nullptr);
}

TEST_F(VoiceTest, PitchAndGainVaryWithinTheirRanges) {
    Load({{0x20, {{kPitchVar, 0.1f}, {kGainVar, 0.3f}, {kGain, 0.9f}}}});
    float lowPitch = 9, highPitch = -9, lowGain = 9, highGain = -9;
    for (int i = 0; i < 300; ++i) {
        Snd::Voice* v = Start(0x20);
        ASSERT_NE(v, nullptr);
        lowPitch = std::min(lowPitch, v->pitch_);
        highPitch = std::max(highPitch, v->pitch_);
        lowGain = std::min(lowGain, v->GetBusLink().GetGain());
        highGain = std::max(highGain, v->GetBusLink().GetGain());
        v->Stop();
    }
    EXPECT_GE(lowPitch, 0.9f);
    EXPECT_LT(highPitch, 1.1f);
    // The outer bounds alone would hold for a pitch that never varied. These ask that 300 draws
    // come within 0.02 of both ends of a range 0.2 wide.
    EXPECT_LT(lowPitch, 0.92f);
    EXPECT_GT(highPitch, 1.08f);
    EXPECT_GE(lowGain, 0.6f);
    EXPECT_LT(lowGain, 0.63f);
    // 0.9 plus up to 0.3 would reach 1.2, so the upper part of the range collapses onto exactly 1.
    EXPECT_FLOAT_EQ(highGain, 1.0f);   // clamped
}

TEST(SoundWeightedListTest, ModesPickInTheirOrder) {
    Snd::SeedSoundRandom(99);
    Snd::WeightedItem items[3];
    // Thresholds fall along the list and end at 0. Each item's share is the gap to the one before
    // it, with 1 above the first, so all three get a third.
    const float thresholds[3] = {2.0f / 3.0f, 1.0f / 3.0f, 0.0f};   // equal weights
    for (int i = 0; i < 3; ++i) {
        items[i].id = static_cast<uint32_t>('A' + i);
        items[i].threshold = thresholds[i];
        items[i].next = i < 2 ? &items[i + 1] : nullptr;
    }
    Snd::WeightedList list;
    list.head = &items[0];
    auto run = [&](int mode, int n) {
        list.mode = mode;
        // Forgets the last pick, so a run does not continue from where the previous mode stopped.
        list.current = nullptr;
        std::string picks;
        for (int i = 0; i < n; ++i) picks += static_cast<char>(list.Pick()->id);
        return picks;
    };
    // Mode 3 starts at the head and wraps after the last item.
    EXPECT_EQ(run(3, 7), "ABCABCA");
    const std::string two = run(2, 6);
    // Mode 2 may start at any item but then follows list order: after C, (2 + 1) % 3 = 0 leads
    // back to A.
    for (size_t i = 1; i < two.size(); ++i) EXPECT_EQ(two[i], 'A' + (two[i - 1] - 'A' + 1) % 3) << two;
    const std::string four = run(4, 200);
    // Mode 4 never picks the same item twice running, and 200 picks must still reach all three.
    for (size_t i = 1; i < four.size(); ++i) EXPECT_NE(four[i], four[i - 1]) << four;
    for (char c : {'A', 'B', 'C'}) EXPECT_NE(four.find(c), std::string::npos);
    // Every item within its own interval: nothing plays.
    for (Snd::WeightedItem& i : items) i.nextAllowed = 1e9f;
    EXPECT_EQ(list.Pick(), nullptr);
}

TEST_F(VoiceTest, AFullPoolGivesTheLowestVoiceOnlyToAHigherPriority) {
    Load({{0x30, {{kPriority, 0.5f}, {kWeight, 1.0f}}},
          {0x31, {{kPriority, 0.2f}, {kWeight, 1.0f}}},
          {0x32, {{kPriority, 0.9f}, {kWeight, 1.0f}}}});
    int endedLow = 0, endedOthers = 0;
    ASSERT_NE(Start(0x31, &endedLow), nullptr);
    // Counting from 1 leaves room for the 0.2 voice already started, so the pool ends up exactly
    // full.
    for (int i = 1; i < Snd::kVoiceCount; ++i) ASSERT_NE(Start(0x30, &endedOthers), nullptr) << i;
    Step(0.02f);
    EXPECT_EQ(Snd::ActiveVoiceCount(), 64);
    EXPECT_EQ(Start(0x31), nullptr);   // equal to the lowest active voice: refused
    EXPECT_EQ(endedLow, 0);
    // A voice of another pool in the group, lower still, is never the one taken.
    Snd::Voice outside;
    // Joins the output group without being a pool voice. At 0.05 it is the lowest of all, so a
    // search through the whole group would choose it by mistake.
    Snd::GetVoiceOutputGroup().AddIdleVoice(&outside);
    outside.priority_.priority = 0.05f;
    outside.priority_.weight = 1.0f;
    outside.Play(true);
    ASSERT_TRUE(outside.IsActive());
    int endedNew = 0;
    Snd::Voice* taken = Start(0x30, &endedNew);   // higher: takes the 0.2 voice
    ASSERT_NE(taken, nullptr);
    // A nonzero handle shows that the voice came from the pool.
    EXPECT_NE(Snd::HandleOfVoice(taken), 0);
    EXPECT_TRUE(outside.IsActive());
    // Taken out before the local object goes out of scope, so the group does not keep a pointer to
    // it.
    Snd::GetVoiceOutputGroup().RemoveVoice(&outside);
    EXPECT_EQ(endedLow, 1);                       // whose owner is told at once
    EXPECT_EQ(endedOthers, 0);
    EXPECT_EQ(Start(0x30), nullptr);              // now every voice is 0.5
    ASSERT_NE(Start(0x32), nullptr);
    // The 0.9 voice may replace any of the 64 voices at 0.5, including the one started last, so
    // only the sum of both counters is certain.
    EXPECT_EQ(endedOthers + endedNew, 1);
    EXPECT_EQ(Snd::ActiveVoiceCount(), 64);
}

TEST_F(VoiceTest, AnInaudiblePositionalStartTakesNoVoice) {
    Load({{0x40, {{kPositional, 1.0f}, {kMin, 10.0f}, {kMute, 50.0f}, {kMax, 100.0f}}}});
    Vector3 ear = {0, 0, 0};
    Snd::Listener& l = Snd::g_listeners[0];
    // The listener is set up by hand: its flag, the global count and a position. Without an
    // enabled listener there would be nothing to measure the distance from.
    l.flags_ |= Snd::Listener::kEnabled;
    Snd::g_enabledListeners = 1;
    l.position_ = &ear;
    // 200 lies beyond the maximum distance of 100 and 20 well inside it.
    Vector3 far = {200, 0, 0}, near = {20, 0, 0};
    Snd::Source3D placement;
    placement.source_position_ = &far;
    EXPECT_EQ(Start(0x40, nullptr, &placement, true), nullptr);
    EXPECT_EQ(Snd::ActiveVoiceCount(), 0);
    EXPECT_NE(Start(0x40, nullptr, &placement, false), nullptr);   // without the audible check
    placement.source_position_ = &near;
    Snd::Voice* v = Start(0x40, nullptr, &placement, true);
    ASSERT_NE(v, nullptr);
    // The placement only points at this vector, so a voice that kept the pointer would now report
    // 500.
    near = {500, 0, 0};                        // the voice keeps its own copy
    EXPECT_FLOAT_EQ(v->source_position_->x, 20.0f);
    EXPECT_EQ(Snd::ActiveVoiceCount(), 2);
}

TEST_F(VoiceTest, VoicesAdvanceByThemselvesAndEndOrWrap) {
    Load({{0x50, {}}, {0x51, {{kLooping, 1.0f}}}});
    int endedOnce = 0, endedLoop = 0;
    Snd::Voice* once = Start(0x50, &endedOnce);
    Snd::Voice* loop = Start(0x51, &endedLoop);
    ASSERT_TRUE(once && loop);
    Step(0.5f);
    EXPECT_EQ(Snd::GetPlayState(*once), Snd::SourceTransport::kPlay);
    // The tolerance of 960 frames is one step: 0.02 s * 48000.
    EXPECT_NEAR(static_cast<float>(once->GetPosition()), 24000.0f, 960.0f);
    Step(0.6f);
    EXPECT_EQ(endedOnce, 1);
    EXPECT_FALSE(once->IsActive());
    EXPECT_EQ(once->GetPosition(), 0u);
    EXPECT_TRUE(loop->IsActive());
    EXPECT_EQ(endedLoop, 0);
    EXPECT_LT(loop->GetPosition(), 48000u);
    // After 1.1 s the one-second loop has wrapped once and stands about 4800 frames in, give or
    // take two steps.
    EXPECT_NEAR(static_cast<float>(loop->GetPosition()), 0.1f * 48000.0f, 1920.0f);
    // A looping voice does not end by itself, and stopping it must still tell its owner exactly
    // once.
    loop->Stop();
    EXPECT_EQ(endedLoop, 1);
    EXPECT_EQ(Snd::ActiveVoiceCount(), 0);
}

TEST_F(VoiceTest, AHugePitchPassesTheSampleEndInOneStep) {
    // One step would move the position by about 0.02 * 48000 * 1e30 frames, far more than a 64-bit
    // integer holds. The end must be noticed and the wrap made without relying on such a
    // conversion.
    Load({{0x52, {{kPitch, 1e30f}}}, {0x53, {{kPitch, 1e30f}, {kLooping, 1.0f}}}});
    int ended = 0;
    Snd::Voice* once = Start(0x52, &ended);
    Snd::Voice* loop = Start(0x53);
    ASSERT_TRUE(once && loop);
    Step(0.02f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(once->IsActive());
    EXPECT_TRUE(loop->IsActive());
    EXPECT_LT(loop->GetPosition(), 48000u);
}

TEST_F(VoiceTest, StopAllVoicesEndsEveryVoiceAndDropsBuses) {
    Load({{0x60, {}}});
    int ended = 0;
    for (int i = 0; i < 5; ++i) ASSERT_NE(Start(0x60, &ended), nullptr);
    Snd::StopAllVoices();
    // The five voices share one counter, so exactly 5 means that five end calls were made.
    EXPECT_EQ(ended, 5);
    EXPECT_EQ(Snd::ActiveVoiceCount(), 0);
    EXPECT_EQ(Snd::VoiceFromHandle(1)->GetSample(), nullptr);
}

}  // namespace
