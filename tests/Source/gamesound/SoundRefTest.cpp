// The game's sound references and instances over the silent engine: parsing and deferral, resolution order,
// fire-and-forget and owned plays, the return of a stolen loop, and the real-time step of UpdateSound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "base/NameHash.h"
#include "sound/Engine.h"
#include "sound/Voice.h"

namespace {

uint64_t s_ticks = 0;
uint64_t FakeCounter() { return s_ticks; }

class SoundRefTest : public ::testing::Test {
protected:
    GameSoundScope sound;
};

TEST_F(SoundRefTest, NamesResolveOrDeferByTheirKeyword) {
    sound.Define({{"tst_shot"}, {"tst_both"}, {"tst_both", false, false, true}, {"tst_tune", false, false, true}});
    struct {
        const char* text;
        uint8_t kind;
        uint32_t hash;
    } cases[] = {
        {"tst_shot", SoundRef::kSound, HashName("tst_shot")},
        {"tst_shot defer", SoundRef::kUnresolved, HashName("tst_shot")},
        {"tst_shot DeFeR", SoundRef::kUnresolved, HashName("tst_shot")},
        {"tst_shot defer now", SoundRef::kSound, HashName("tst_shot")},   // the whole rest is the keyword
        {"tst_both", SoundRef::kSound, HashName("tst_both")},             // a definition beats a stream
        {"tst_tune", SoundRef::kStream, HashName("tst_tune")},
        {"tst_unknown", SoundRef::kNone, 0},
        {" tst_shot", SoundRef::kNone, 0},   // begins with a space: the empty first word
        {"", SoundRef::kNone, 0},
    };
    for (const auto& c : cases) {
        SoundRef r;
        r.SetFromName(c.text);
        EXPECT_EQ(r.GetKind(), c.kind) << c.text;
        EXPECT_EQ(r.GetNameHash(), c.hash) << c.text;
    }
    SoundRef forced;
    forced.SetFromName("tst_shot", true);
    EXPECT_EQ(forced.GetKind(), SoundRef::kUnresolved);
}

TEST_F(SoundRefTest, DeferredListHoldsFiveHundredAndTheRestResolveOnFirstPlay) {
    sound.Define({{"tst_shot"}});
    auto refs = std::make_unique<SoundRef[]>(501);
    BeginDeferredSoundRefs();
    for (int i = 0; i < 501; ++i) refs[i].SetFromName("tst_shot defer");
    EXPECT_EQ(GetDeferredSoundRefCount(), 500);
    ResolveDeferredSoundRefs();
    EXPECT_EQ(GetDeferredSoundRefCount(), -1);
    EXPECT_EQ(refs[499].GetKind(), SoundRef::kSound);
    EXPECT_EQ(refs[500].GetKind(), SoundRef::kUnresolved);
    refs[500].Play(nullptr, nullptr);
    EXPECT_EQ(refs[500].GetKind(), SoundRef::kSound);
    EXPECT_EQ(GameSoundScope::Playing("tst_shot"), 1);

    // An unload drops a list that was never resolved: its addresses are not touched again.
    BeginDeferredSoundRefs();
    {
        SoundRef gone;
        gone.SetFromName("tst_shot defer");
    }
    UnloadGameSound();
    EXPECT_EQ(GetDeferredSoundRefCount(), -1);
    ResolveDeferredSoundRefs();
}

TEST_F(SoundRefTest, AssignResolvesItsSourceAndValuesReadTheDefinition) {
    sound.Define({{"tst_shot"}});
    SoundRef source, copy;
    source.SetFromName("tst_shot defer");
    copy.Assign(source);
    EXPECT_EQ(source.GetKind(), SoundRef::kSound);
    EXPECT_EQ(copy.GetTarget(), source.GetTarget());
    EXPECT_FLOAT_EQ(copy.GetGain(), 1.0f);
    EXPECT_FLOAT_EQ(copy.GetPitch(), 1.0f);
    EXPECT_FLOAT_EQ(SoundRef().GetGain(), 0.0f);
}

TEST_F(SoundRefTest, NothingPlaysWhileNoLevelIsLoaded) {
    sound.Define({{"tst_shot"}});
    SoundRef r;
    r.SetFromName("tst_shot");
    SetSoundsPlayable(false);
    EXPECT_FALSE(r.IsPlayable());
    r.Play(nullptr, nullptr);
    SoundInstance i;
    EXPECT_EQ(i.Play(r, nullptr, nullptr), 0);
    EXPECT_EQ(GameSoundScope::Playing("tst_shot"), 0);
}

TEST_F(SoundRefTest, InstancePlaysOwnsAndLetsGo) {
    sound.Define({{"tst_shot"}});
    SoundRef r;
    r.SetFromName("tst_shot");
    SoundInstance a;
    const uint16_t first = a.Play(r, nullptr, nullptr);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(a.GetVoice(), Snd::VoiceFromHandle(first));
    // A second play leaves the first voice playing unowned.
    const uint16_t second = a.Play(r, nullptr, nullptr);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(GameSoundScope::Playing("tst_shot"), 2);
    a.Stop(true);
    EXPECT_FALSE(a.IsActive());
    GameSoundScope::Step(0.04f);
    EXPECT_EQ(GameSoundScope::Playing("tst_shot"), 1);
    // The destructor stops what it owns.
    {
        SoundInstance b;
        b.Play(r, nullptr, nullptr);
        EXPECT_EQ(GameSoundScope::Playing("tst_shot"), 2);
    }
    GameSoundScope::Step(0.04f);
    EXPECT_EQ(GameSoundScope::Playing("tst_shot"), 1);
}

TEST_F(SoundRefTest, StolenLoopReturnsAtTheNextUpdateButNotAfterStopAllSounds) {
    sound.Define({{"tst_hum", true, false, false, 0.1f}, {"tst_loud"}});
    SoundRef hum, loud;
    hum.SetFromName("tst_hum");
    loud.SetFromName("tst_loud");
    Vector3 at(1.0f, 2.0f, 3.0f), velocity;
    SoundInstance loop;
    ASSERT_NE(loop.Play(hum, &at, &velocity), 0);
    // Every voice taken by louder sounds: the engine steals the loop's.
    for (int i = 0; i < Snd::kVoiceCount; ++i) loud.Play(nullptr, nullptr);
    EXPECT_EQ(GameSoundScope::Playing("tst_loud"), Snd::kVoiceCount);
    EXPECT_EQ(loop.GetVoice(), nullptr);
    EXPECT_TRUE(loop.IsActive());
    EXPECT_EQ(loop.Update(hum, &at, &velocity), nullptr);   // no voice free yet: it tries again
    GameSoundScope::Step(1.1f);                                 // the loud ones end
    ASSERT_NE(loop.Update(hum, &at, &velocity), nullptr);
    EXPECT_EQ(*loop.GetVoice()->source_position_, at);   // where its owner is
    GameSoundScope::Step(0.04f);
    EXPECT_EQ(GameSoundScope::Playing("tst_hum"), 1);

    StopAllSounds();
    GameSoundScope::Step(0.04f);
    EXPECT_FALSE(loop.IsActive());
    EXPECT_EQ(loop.Update(hum, &at, &velocity), nullptr);
    EXPECT_EQ(GameSoundScope::Playing("tst_hum"), 0);
}

// Callers pass their locals: a voice keeps the values it was started or moved with, never the addresses
// (under ASan a voice that kept them reads freed memory at the engine step).
TEST_F(SoundRefTest, VoicesKeepTheirOwnCopyOfTheVectorsTheyWereGiven) {
    sound.Define({{"tst_shot", false, true}, {"tst_hum", true, true}});
    SoundRef shot, hum;
    shot.SetFromName("tst_shot");
    hum.SetFromName("tst_hum");
    auto voiceOf = [](const char* name) -> const Snd::Voice* {
        for (uint16_t h = 1; h <= Snd::kVoiceCount; ++h) {
            const Snd::Voice* v = Snd::VoiceFromHandle(h);
            if (v->IsActive() && v->GetDefinition()->nameHash == HashName(name)) return v;
        }
        return nullptr;
    };
    {
        auto at = std::make_unique<Vector3>(3.0f, 0.0f, 4.0f);
        auto velocity = std::make_unique<Vector3>(1.0f, 0.0f, 0.0f);
        shot.Play(at.get(), velocity.get());
    }
    SoundInstance loop;
    {
        auto at = std::make_unique<Vector3>(1.0f, 2.0f, 3.0f);
        ASSERT_NE(loop.Play(hum, at.get(), nullptr), 0);
    }
    GameSoundScope::Step(0.04f);
    const Snd::Voice* once = voiceOf("tst_shot");
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(*once->source_position_, Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(*once->source_velocity_, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(*loop.GetVoice()->source_position_, Vector3(1.0f, 2.0f, 3.0f));
    {
        auto at = std::make_unique<Vector3>(5.0f, 0.0f, 0.0f);
        auto velocity = std::make_unique<Vector3>(0.0f, 0.0f, 2.0f);
        ASSERT_NE(loop.Update(hum, at.get(), velocity.get()), nullptr);
    }
    GameSoundScope::Step(0.04f);
    EXPECT_EQ(*loop.GetVoice()->source_position_, Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(*loop.GetVoice()->source_velocity_, Vector3(0.0f, 0.0f, 2.0f));
    // A null vector leaves the voice where it was.
    ASSERT_NE(loop.Update(hum, nullptr, nullptr), nullptr);
    GameSoundScope::Step(0.04f);
    EXPECT_EQ(*loop.GetVoice()->source_position_, Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(voiceOf("tst_hum"), loop.GetVoice());
}

TEST_F(SoundRefTest, UpdateSoundStepsWithTheGatheredRealTime) {
    SetSoundCounter(&FakeCounter, 1000);
    s_ticks = 1000;
    UpdateSound();   // the first reading
    const float clock = Snd::GetEngineClock();
    s_ticks += 10;
    UpdateSound();
    s_ticks += 10;
    UpdateSound();
    EXPECT_FLOAT_EQ(Snd::GetEngineClock(), clock);   // 0.02 s gathered: not above the interval
    s_ticks += 10;
    UpdateSound();
    EXPECT_NEAR(Snd::GetEngineClock() - clock, 0.03f, 1e-5f);
    EXPECT_NEAR(Snd::GetLastStep(), 0.03f, 1e-5f);
    SetSoundCounter(nullptr, 0);
}

TEST_F(SoundRefTest, RestartsOnlyInTheFrontEnd) {
    ASSERT_TRUE(IsInShell());
    EXPECT_TRUE(RestartSound(1, true));   // "nosound" keeps the silent output
    EXPECT_TRUE(IsSoundRunning());
    EXPECT_EQ(Snd::GetOutputType(), 4);
    EXPECT_TRUE(ConsumeSoundRestarted());
    EXPECT_FALSE(ConsumeSoundRestarted());

    // A mission: the roles leave the shell (the chat log of the load goes to a folder of its own).
    char folder[] = "/tmp/sound_restart_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    NetLevelLoad(true);
    EXPECT_FALSE(IsInShell());
    SoundRef r;
    sound.Define({{"tst_shot"}});
    r.SetFromName("tst_shot");
    SoundInstance keep;
    keep.Play(r, nullptr, nullptr);
    EXPECT_FALSE(RestartSound(1, true));
    EXPECT_FALSE(ConsumeSoundRestarted());
    EXPECT_NE(keep.GetVoice(), nullptr);   // the engine ran on
    NetShutdown();
    NetLevelLoad(false);
    NetCloseShell(1);
    ASSERT_EQ(chdir(previous), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
