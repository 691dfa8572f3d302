// Engine sounds on the silent output: a class read from its property lines
// (threshold sounds bounded, copied to a derived class, dropped when the pool
// is full or the level's nodes are released), an engine whose
// parameter-controlled drone follows the proximity, threshold one-shots on
// speed crossings, the stopping phase that ends in one final sound, and a
// dedicated host that never touches any of it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/ThresholdSounds.h"
#include "Source/gamesound/VehicleEngine.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "Source/net/NetRoles.h"
#include "sound/BusLink.h"
#include "sound/ParameterSoundInstance.h"

namespace {

// Keys of the sound configuration. kCurve and kMapping share one value: it marks a curve as a
// record of its own and a mapping inside a parameter sound.
constexpr uint32_t kLayered = 0xA54A2138u, kParameter = 0x12EBD555u, kCurve = 0xE657A914u;
constexpr uint32_t kLayer = 0x07A640F6u, kMapping = 0xE657A914u, kPoint = 0x415B9110u, kGain = 0x1B5426FEu;
// kProximity is the parameter the mapping reads; the other keys from here on are properties of the
// engine class.
constexpr uint32_t kProximity = 0xbb0169a2u, kStopDelay = 0xc8a9e3c6u;
constexpr uint32_t kStart = 0xea603e52u, kStopping = 0x7d2c2fa2u, kFinal = 0x042dabaeu;

// A layer property mixes hashes and numbers in one row of 32-bit words, so its float is passed by
// its bit pattern.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Gives each test an engine class whose sound is a drone controlled by the proximity. Tests
// construct an engine on it, drive it with Run and read the results from the play counter, the
// voices and the phase queries.
class VehicleEngineTest : public ::testing::Test {
protected:
    // An engine takes its layer voices as it is constructed, so the sounds and the configuration
    // are loaded here, before any test makes one.
    void SetUp() override {
        sound_.Define({{"tst_drone", true}, {"tst_start"}, {"tst_stopping"}, {"tst_final"}, {"tst_up"}, {"tst_down"}});
        // "tst_engine": the looping drone as one endless layer whose gain is the proximity (a straight ramp).
        SoundFixtureWriter w;
        w.Begin("snd_");
        // The three records refer to each other by name hash: the parameter sound names these
        // layers and, in its mapping, the ramp.
        w.Record(kLayered).PropU(GameSoundScope::kName, {HashName("tst_engine_layers")});
        w.PropU(kLayer, {1, HashName("tst_drone"), Bits(0.0f)});
        w.End();
        // Two points, (0, 0) and (1, 1), make the output equal the input: a proximity of 0.75
        // gives a gain of 0.75.
        w.Record(kCurve).PropU(GameSoundScope::kName, {HashName("tst_ramp")}).Prop(kPoint, {0.0f, 0.0f});
        w.Prop(kPoint, {1.0f, 1.0f}).End();
        w.Record(kParameter).PropU(GameSoundScope::kName, {HashName("tst_engine")});
        w.PropU(kLayered, {HashName("tst_engine_layers")}).PropU(kLayer, {});
        // The nested block holds the single mapping: proximity in, through the ramp, gain out.
        w.Begin("PROP");
        w.PropU(GameSoundScope::kName, {1}).PropU(kMapping, {kProximity, HashName("tst_ramp"), kGain});
        w.End();
        w.End();
        w.End();
        ChunkFixture f(w);
        ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "engine", true, nullptr, 0));
        ASSERT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyEngineSound, "tst_engine"));
    }
    // Engines and threshold nodes are shared by the whole program, so both are released here or
    // they would reach the next test.
    void TearDown() override {
        ShutdownAllEngines();
        ReleaseAllThresholdSounds();
    }
    // One update of 0.1 s in which only speed and proximity vary. The proximity is a distance, and
    // its default of 0 means full gain.
    void Run(VehicleEngine& e, float speed, float proximity = 0.0f, float dt = 0.1f) {
        e.Update(dt, &cls_, at_, still_, speed, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, false, false, proximity);
    }

    // Declared before the class, so it is destroyed after it.
    GameSoundScope sound_;
    VehicleEngineClass cls_;
    const Vector3 at_{0.0f, 0.0f, 5.0f};
    const Vector3 still_{0.0f, 0.0f, 0.0f};
};

// SetProperty returns true when the key belongs to engines, even if the value is then dropped.
// Only the threshold count shows what was kept.
TEST_F(VehicleEngineTest, TheClassBoundsItsThresholdsAndADerivedClassKeepsItsOwn) {
    // The text is the sound, the speed and a flag: 1 for rising, 0 for falling.
    EXPECT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_up 10 1"));
    EXPECT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_down 10"));   // rising when absent
    EXPECT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_nan nan 1")) << "handled, dropped";
    EXPECT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_inf inf 0"));
    EXPECT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, ""));
    const std::string longWord(600, 'x');
    EXPECT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, (longWord + " 4 0").c_str()));
    EXPECT_TRUE(cls_.SetProperty(kStopDelay, "nan"));
    // The value set by this key is read back below as proximityMin.
    EXPECT_TRUE(cls_.SetProperty(0xf3a06dcau, "20"));
    EXPECT_FALSE(cls_.SetProperty(HashName("MaxHealth"), "5")) << "not an engine key";
    EXPECT_EQ(cls_.stopDelay, 3.0f) << "a number that is not finite keeps the default";
    EXPECT_EQ(cls_.proximityMin, 20.0f);
    // Six threshold texts were given. The two without a finite number, the empty one and the
    // overlong one leave no node.
    ASSERT_EQ(cls_.ThresholdCount(), 2) << "the 600-letter word is cut at the buffer and gives no number";
    // The nodes keep the order in which they were read.
    const ThresholdSound* first = cls_.FirstThreshold();
    EXPECT_EQ(first->sound.GetNameHash(), HashName("tst_up"));
    EXPECT_TRUE(first->rising);
    EXPECT_EQ(first->next->threshold, 10.0f);
    EXPECT_TRUE(first->next->rising);

    {
        // The child copies the parent's nodes instead of sharing them: the pool goes from 2 in use
        // to 4, then 5 with the child's own, and back to 2 when the child is destroyed.
        VehicleEngineClass child(&cls_);
        EXPECT_EQ(child.engineSoundHash, HashName("tst_engine"));
        EXPECT_EQ(child.proximityMin, 20.0f);
        ASSERT_EQ(child.ThresholdCount(), 2);
        EXPECT_NE(child.FirstThreshold(), cls_.FirstThreshold()) << "its own nodes";
        EXPECT_TRUE(child.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_down 20 0"));
        EXPECT_EQ(child.ThresholdCount(), 3);
        EXPECT_EQ(cls_.ThresholdCount(), 2) << "the parent gains nothing of the child's";
    }
    EXPECT_EQ(ThresholdSoundsInUse(), 2) << "a class gives its nodes back when it goes";

    // A full pool drops the threshold; the key still counts.
    VehicleEngineClass big;
    // The pool is shared by all classes. cls_ already holds two nodes, so this class can get the
    // maximum less two.
    while (ThresholdSoundsInUse() < VehicleEngineClass::kMaxThresholdSounds)
        ASSERT_TRUE(big.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_up 1 1"));
    EXPECT_TRUE(big.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_up 2 1"));
    EXPECT_EQ(big.ThresholdCount(), VehicleEngineClass::kMaxThresholdSounds - 2);

    // The level's unload: every node back, and no class walks into them after.
    ReleaseAllThresholdSounds();
    EXPECT_EQ(ThresholdSoundsInUse(), 0);
    // The lists of living classes must be emptied with the pool, or they would point at nodes that
    // may be handed out again.
    EXPECT_EQ(cls_.FirstThreshold(), nullptr);
    EXPECT_EQ(big.ThresholdCount(), 0);
    EXPECT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_up 3 1"));
    EXPECT_EQ(cls_.ThresholdCount(), 1) << "a class read for the next level starts a new list";
}

// A threshold compares the speed of this update with the one before it. Rising and falling sounds
// differ in one rule: a falling one is skipped while a threshold sound still plays.
TEST_F(VehicleEngineTest, ThresholdsFireOnCrossingsAndAFallingOneWaitsForThePlayingSound) {
    ASSERT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_up 10 1"));
    ASSERT_TRUE(cls_.SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_down 10 0"));
    VehicleEngine e(&cls_);
    e.TurnOn(&cls_, at_, still_, 1.0f);
    Run(e, 9.0f);
    // Taken after the first update, which only sets the speed to compare with.
    const uint32_t plays = SoundRef::GetPlayCount();
    Run(e, 11.0f);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_up")) << "9 -> 11 rises past 10";
    Run(e, 12.0f);
    // The last finite speed, 12, remains the one to compare with.
    Run(e, std::nanf(""));
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1) << "no crossing, and a speed that is not finite is ignored";
    Run(e, 9.0f);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1) << "11 -> 9 does not cut the rising sound";
    EXPECT_EQ(GameSoundScope::Playing("tst_down"), 0);
    // The sound engine has not been stepped, so the first tst_up still plays; a rising crossing
    // plays its sound all the same.
    Run(e, 11.0f);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 2);
    GameSoundScope::Step(1.1f);   // the one-second sound ends
    // Still above 10, so nothing is crossed; the next update to 9 then falls past the threshold
    // with no sound in the way.
    Run(e, 11.0f);
    Run(e, 9.0f);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 3);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_down")) << "falling once no threshold sound plays";
    EXPECT_EQ(GameSoundScope::Playing("tst_down"), 1);
}

// The share is (500 - distance) / (500 - 60), held between 0 and 1: 280 gives 220 / 440 = 0.5 and
// 170 gives 330 / 440 = 0.75.
TEST_F(VehicleEngineTest, TheDroneFollowsTheProximityAndIsTheEnginesAudibleRange) {
    VehicleEngine e(&cls_);
    EXPECT_EQ(e.GetPhaseFlags(), VehicleEngine::kHasSound);
    EXPECT_EQ(e.GetParameterBits(), 1u << 11) << "the definition maps the proximity only";
    ASSERT_EQ(e.GetEngineSound().LayerVoiceCount(), 1);
    EXPECT_EQ(e.GetMuteDistance(), 0.0f);
    e.TurnOn(&cls_, at_, still_, 1.0f);
    // The same voice serves through all cases, from the engine's construction until Shutdown.
    Snd::Voice* drone = e.GetEngineSound().LayerVoiceAt(0);
    const float full = drone->GetDefinition()->gain;
    // Defaults 60 and 500: 60 or nearer is 1, 280 is half, 500 or farther is 0.
    const struct {
        float distance, share;
    } kCases[] = {{0.0f, 1.0f}, {60.0f, 1.0f}, {280.0f, 0.5f}, {500.0f, 0.0f}, {900.0f, 0.0f},
                  {std::nanf(""), 0.0f}, {170.0f, 0.75f}, {INFINITY, 0.75f}};
    // The order of the cases matters: NaN follows 900 and keeps its 0, infinity follows 170 and
    // keeps its 0.75.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.distance);
        Run(e, 0.0f, c.distance);
        GameSoundScope::Step(0.02f);
        EXPECT_NEAR(drone->GetBusLink().GetGain(), full * c.share, 1e-5f) << "a distance not finite keeps the last";
        // At a share of 0 the drone is still in the play state; only its gain is 0, so it can come
        // back without a new start.
        EXPECT_EQ(Snd::GetPlayState(*drone), Snd::SourceTransport::kPlay);
        EXPECT_EQ(e.GetMuteDistance(), c.share > 0.0f ? 200.0f : 0.0f) << "a silent layer is not heard";
    }
    EXPECT_EQ(*drone->source_position_, at_);
    // Silence stops the drone but leaves the engine its layer voice; Shutdown is what gives the
    // voice up and clears the phase flags.
    e.Silence();
    EXPECT_FALSE(e.IsOn());
    EXPECT_NE(Snd::GetPlayState(*drone), Snd::SourceTransport::kPlay);
    e.Shutdown();
    EXPECT_EQ(e.GetEngineSound().LayerVoiceCount(), 0);
    EXPECT_EQ(e.GetPhaseFlags(), 0);
}

// TurnOff is called in every frame, as by an owner that only knows the engine should be off. A
// repeated call must not start the delay again, or the final sound would never come.
TEST_F(VehicleEngineTest, TurningOffEachFrameStopsAfterTheDelayWithOneFinalSound) {
    // The class with the drone, and one without any engine sound: its phases still run.
    VehicleEngineClass bare;
    for (VehicleEngineClass* c : {&cls_, &bare}) {
        SCOPED_TRACE(c == &bare ? "no engine sound" : "the drone");
        ASSERT_TRUE(c->SetProperty(kStart, "tst_start"));
        ASSERT_TRUE(c->SetProperty(kStopping, "tst_stopping"));
        ASSERT_TRUE(c->SetProperty(kFinal, "tst_final"));
        // Constructed inside the loop, so the engine is gone before the next class has its turn.
        VehicleEngine e(c);
        e.TurnOn(c, at_, still_, 1.0f);
        EXPECT_TRUE(e.IsOn());
        EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_start"));
        EXPECT_EQ(e.GetMuteDistance(), 200.0f) << "the start sound";
        e.TurnOn(c, at_, still_, 1.0f);
        EXPECT_EQ(GameSoundScope::Playing("tst_start"), 1) << "an engine that runs does not start again";
        std::vector<int> finals;
        const uint32_t finalHash = HashName("tst_final");
        // 60 frames of 0.1 s are 6 s, twice the stop delay, which leaves room for a wrong second
        // final sound to show.
        for (int frame = 0; frame < 60; ++frame) {
            const uint32_t before = SoundRef::GetPlayCount();
            e.TurnOff(c, at_, still_);
            e.Update(0.1f, c, at_, still_, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, false, false, 0.0f);
            // The play counter must have moved as well, because the last played sound stays
            // tst_final in all later frames.
            if (SoundRef::GetPlayCount() != before && SoundRef::GetLastPlayed() == finalHash) finals.push_back(frame);
            if (frame == 0) {
                EXPECT_TRUE(e.IsStopping());
                EXPECT_EQ(GameSoundScope::Playing("tst_stopping"), 1);
            }
        }
        ASSERT_EQ(finals.size(), 1u) << "the final sound once";
        // 3 s are 30 updates of 0.1 s, and counted from 0 the thirtieth is frame 29. The range
        // allows for rounding in the summed time.
        EXPECT_GE(finals[0], 29);
        EXPECT_LE(finals[0], 31) << "after the stop delay of 3 s";
        EXPECT_FALSE(e.IsOn());
        EXPECT_FALSE(e.IsStopping());
        GameSoundScope::Step(0.04f);
        // The class without an engine sound has no layer voice to ask about.
        if (c == &cls_) {
            EXPECT_NE(Snd::GetPlayState(*e.GetEngineSound().LayerVoiceAt(0)), Snd::SourceTransport::kPlay);
        }
        // Turned on while stopping, it runs again.
        e.TurnOn(c, at_, still_, 1.0f);
        e.TurnOff(c, at_, still_);
        EXPECT_TRUE(e.IsStopping());
        e.TurnOn(c, at_, still_, 1.0f);
        EXPECT_TRUE(e.IsOn());
        EXPECT_FALSE(e.IsStopping());
    }
}

// On a dedicated host constructing, turning on, updating and colliding must all leave the voices
// and the play counter alone. The same class then works again once the roles are cleared.
TEST_F(VehicleEngineTest, ADedicatedHostNeverTouchesEngineSounds) {
    ASSERT_TRUE(cls_.SetProperty(kStart, "tst_start"));
    // The key of the collision sound, which PlayCollisionSound plays at the end of this test.
    ASSERT_TRUE(cls_.SetProperty(0x84824518u, "tst_up"));
    SetNetGamePending(true);
    SetNetGameActive(true);
    SetDedicated(true);
    ASSERT_FALSE(IsEngineSoundAllowed());
    const uint32_t plays = SoundRef::GetPlayCount();
    {
        // Lives in a block of its own, so it is destroyed before the engines are counted below.
        VehicleEngine e(&cls_);
        EXPECT_EQ(e.GetEngineSound().LayerVoiceCount(), 0) << "no layer voice taken";
        e.TurnOn(&cls_, at_, still_, 1.0f);
        Run(e, 5.0f);
        PlayCollisionSound(&cls_, at_, still_);
        EXPECT_FALSE(e.IsOn());
        EXPECT_EQ(SoundRef::GetPlayCount(), plays);
    }
    SetDedicated(false);
    SetNetGameActive(false);
    SetNetGamePending(false);
    EXPECT_TRUE(IsEngineSoundAllowed());
    VehicleEngine e(&cls_);
    EXPECT_EQ(CountVehicleEngines(), 1);
    PlayCollisionSound(&cls_, at_, still_);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_up"));
    // The engine object itself still exists here; it is only taken off the shared list, and its
    // destructor runs later.
    ShutdownAllEngines();
    EXPECT_EQ(CountVehicleEngines(), 0) << "the unload unlinks every engine";
}

}  // namespace
