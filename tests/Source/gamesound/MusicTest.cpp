// The level's music over the silent engine: tracks read from a "mus_" chunk play their streamed sounds on the stream
// channel that holds the stream, the best-ranked asked-for track fading the others out, with the play times, the
// replay delay and the handles' states.
#include <gtest/gtest.h>

#include <cmath>

#include "MusicTestSupport.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "sound/Bus.h"
#include "sound/StreamChannel.h"

namespace {

constexpr float kStep = 0.05f;

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMusicIgnoreDelay(false);
        sound_.Define({{"tst_calm_loop", true, false, true, 1.0f, "tst_music"},
                       {"tst_battle_loop", true, false, true, 1.0f, "tst_music"}});
        Snd::Bus* bus = Snd::Bus::Create(&Snd::MasterBus(), HashName("tst_music_bus"));
        ASSERT_NE(bus, nullptr);
        bus_ = bus;
        for (const char* name : {"tst_calm_loop", "tst_battle_loop"}) Snd::FindStreamDefinition(HashName(name))->bus = bus;
    }
    void TearDown() override {
        ClearMusic();
        bus_->Destroy();
        Snd::Bus::Free(bus_);
    }
    // Engine and music steps of 50 ms for `seconds`.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep) {
            Snd::Engine::Step(kStep);
            UpdateMusic(kStep);
        }
    }
    // Steps until the track reaches the state; the seconds that took (-1: not within `limit`).
    float RunUntil(const Music* m, int state, float limit) {
        for (float t = 0.0f; t < limit; t += kStep) {
            if (m->state == state) return t;
            Snd::Engine::Step(kStep);
            UpdateMusic(kStep);
        }
        return -1.0f;
    }

    GameSoundScope sound_;
    Snd::Bus* bus_ = nullptr;
};

TEST_F(MusicTest, TheChunkSetsEachKeyAndKeepsValuesThatAreNotFinite) {
    MusicTracksScope tracks({{"tst_calm", "tst_calm_loop", 2.0f, 3.0f, 4.0f, 20.0f, 10.0f, 60.0f},
                             {"tst_other", "tst_nothing", NAN, NAN, INFINITY},
                             {"tst_battle", "tst_battle_loop", 5.0f}});
    const Music* calm = FindMusic("tst_calm");
    ASSERT_NE(calm, nullptr);
    EXPECT_EQ(calm->stream.GetKind(), SoundRef::kStream);
    EXPECT_FLOAT_EQ(calm->fadeInTime, 3.0f);
    EXPECT_FLOAT_EQ(calm->fadeOutTime, 4.0f);
    // The max play time lowered the min play time to it; the delay starts as passed.
    EXPECT_FLOAT_EQ(calm->minPlayTime, 10.0f);
    EXPECT_FLOAT_EQ(calm->maxPlayTime, 10.0f);
    EXPECT_FLOAT_EQ(calm->replayDelay, 60.0f);
    EXPECT_FLOAT_EQ(calm->timeSinceStop, 60.0f);
    const Music* other = FindMusic("tst_other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->stream.GetKind(), SoundRef::kNone);
    EXPECT_FLOAT_EQ(other->priority, 0.0f);   // NaN kept the default
    EXPECT_FLOAT_EQ(other->fadeInTime, 1.0f);
    EXPECT_FLOAT_EQ(other->fadeOutTime, 1.0f);   // infinity kept the default
    EXPECT_EQ(FindMusic("tst_absent"), nullptr);
    // A handle on an unknown name holds nothing and does nothing.
    GameMusic none;
    EXPECT_FALSE(none.Open("tst_absent"));
    none.Play();
    EXPECT_EQ(none.GetHandleState(), 0);
    EXPECT_EQ(none.GetState(), 0);
    // A handle made before the tracks went holds none after.
    GameMusic handle;
    ASSERT_TRUE(handle.Open("tst_battle"));
    ClearMusic();
    EXPECT_FALSE(handle.IsOpen());
    handle.Play();
    EXPECT_EQ(handle.GetHandleState(), 0);
}

TEST_F(MusicTest, AHigherPriorityFadesThePlayingTrackOutAfterItsMinPlayTimeThenStarts) {
    MusicStreamFile file("tst_music", {1}, 0);
    ASSERT_TRUE(file.IsOpen());
    MusicTracksScope tracks({{"tst_calm", "tst_calm_loop", 2.0f, 0.5f, 1.0f, 5.0f},
                             {"tst_battle", "tst_battle_loop", 5.0f, 0.5f}});
    Music* calm = FindMusic("tst_calm");
    Music* battle = FindMusic("tst_battle");
    GameMusic calmHandle, battleHandle;
    ASSERT_TRUE(calmHandle.Open("tst_calm"));
    ASSERT_TRUE(battleHandle.Open("tst_battle"));
    calmHandle.Play();
    EXPECT_GE(RunUntil(calm, Music::kPlaying, 2.0f), 0.0f);
    EXPECT_EQ(calm->channel, Snd::GetStreamChannel(0));
    EXPECT_TRUE(Snd::GetStreamChannel(0)->reserved_ & Snd::StreamChannel::kMusicClaim);
    EXPECT_EQ(calmHandle.GetState(), 2);
    EXPECT_EQ(GetStartedMusicCount(), 1);

    battleHandle.Play();
    EXPECT_EQ(battleHandle.GetHandleState(), 2);
    // The calm track holds on until its 5 s of play, then fades for 1 s; only then the battle track starts.
    const float fading = RunUntil(calm, Music::kStopping, 6.0f);
    EXPECT_GT(fading, 3.0f);
    EXPECT_EQ(battle->state, Music::kStopped);
    EXPECT_GE(RunUntil(calm, Music::kStopped, 2.0f), 0.8f);
    EXPECT_EQ(calmHandle.GetState(), 1);
    EXPECT_GE(RunUntil(battle, Music::kPlaying, 2.0f), 0.0f);
    EXPECT_EQ(battle->channel, Snd::GetStreamChannel(0));
    EXPECT_EQ(Snd::CurrentStreamDefinition(0), nullptr) << "music plays the channel itself";
    EXPECT_EQ(GetStartedMusicCount(), 1);
    // Stopping everything stops the channel and the count.
    StopAllMusic();
    EXPECT_EQ(battle->state, Music::kStopped);
    EXPECT_EQ(GetStartedMusicCount(), 0);
    EXPECT_FALSE(Snd::GetStreamChannel(0)->reserved_ & Snd::StreamChannel::kMusicClaim);
}

TEST_F(MusicTest, MaxPlayTimeEndsTheTrackAfterItsFadeAndMinPlayTimeHoldsAnEarlyStop) {
    MusicStreamFile file("tst_music", {1}, 0);
    ASSERT_TRUE(file.IsOpen());
    MusicTracksScope tracks({{"tst_long", "tst_calm_loop", 1.0f, 0.5f, 2.0f, NAN, 30.0f},
                             {"tst_held", "tst_battle_loop", 1.0f, 0.5f, 0.5f, 10.0f}});
    Music* longTrack = FindMusic("tst_long");
    GameMusic h;
    h.Open("tst_long");
    h.Play();
    ASSERT_GE(RunUntil(longTrack, Music::kStarting, 1.0f), 0.0f);
    const float fadeStart = RunUntil(longTrack, Music::kStopping, 40.0f);
    EXPECT_NEAR(fadeStart, 30.0f, 0.3f);
    const float fading = RunUntil(longTrack, Music::kStopped, 5.0f);
    const float stopped = fadeStart + fading;
    EXPECT_NEAR(stopped, 32.0f, 0.3f);

    Music* held = FindMusic("tst_held");
    GameMusic g;
    g.Open("tst_held");
    g.Play();
    ASSERT_GE(RunUntil(held, Music::kPlaying, 2.0f), 0.0f);
    Run(3.0f - held->elapsed);
    g.Stop();
    const float askedAt = held->elapsed;
    const float at = askedAt + RunUntil(held, Music::kStopping, 10.0f);
    EXPECT_NEAR(askedAt, 3.0f, 0.1f);
    EXPECT_NEAR(at, 10.0f, 0.2f) << "the stop asked at 3 s waits for the 10 s of play";
}

TEST_F(MusicTest, AReplayDelaySortsTheTrackLastUntilItPassesUnlessIgnored) {
    MusicStreamFile file("tst_music", {1}, 0);
    ASSERT_TRUE(file.IsOpen());
    MusicTracksScope tracks({{"tst_high", "tst_battle_loop", 5.0f, 0.2f, 0.2f, NAN, NAN, 60.0f},
                             {"tst_low", "tst_calm_loop", 1.0f, 0.2f, 0.2f}});
    Music* high = FindMusic("tst_high");
    Music* low = FindMusic("tst_low");
    GameMusic hh, lh;
    hh.Open("tst_high");
    lh.Open("tst_low");
    hh.Play();
    ASSERT_GE(RunUntil(high, Music::kPlaying, 1.0f), 0.0f);
    hh.Stop();
    ASSERT_GE(RunUntil(high, Music::kStopped, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(high->timeSinceStop, 0.0f);
    // Asked for again at once, the high track waits with key 0; the low one, ready, plays first.
    hh.Play();
    lh.Play();
    Run(0.5f);
    EXPECT_FLOAT_EQ(high->sortKey, 0.0f);
    EXPECT_EQ(low->state, Music::kPlaying);
    EXPECT_EQ(high->state, Music::kStopped);
    MusicTrackView views[4];
    ASSERT_EQ(GetActiveMusicTracks(views, 4), 2);
    EXPECT_EQ(views[0].nameHash, HashName("tst_low"));
    // The ignore flag ranks it at once: the low track fades out and the high one starts.
    SetMusicIgnoreDelay(true);
    Run(0.1f);
    EXPECT_GT(high->sortKey, 5.0f);
    ASSERT_EQ(GetActiveMusicTracks(views, 4), 2);
    EXPECT_EQ(views[0].nameHash, HashName("tst_high"));
    EXPECT_GE(RunUntil(high, Music::kPlaying, 2.0f), 0.0f);
    EXPECT_LT(high->timeSinceStop, 60.0f);
    SetMusicIgnoreDelay(false);
}

TEST_F(MusicTest, PlayOnAnOpenedHandleOfAPlayingTrackOnlyResetsItsResumePosition) {
    MusicStreamFile file("tst_music", {1}, 0);
    ASSERT_TRUE(file.IsOpen());
    MusicTracksScope tracks({{"tst_calm", "tst_calm_loop", 1.0f, 0.2f}});
    Music* calm = FindMusic("tst_calm");
    GameMusic first, second;
    first.Open("tst_calm");
    second.Open("tst_calm");
    first.Play();
    ASSERT_GE(RunUntil(calm, Music::kPlaying, 1.0f), 0.0f);
    calm->resumePosition = 1234;
    first.Play();   // state 2, the track plays: nothing
    EXPECT_EQ(calm->resumePosition, 1234u);
    second.Play();   // state 1: the resume position starts over, the handle plays
    EXPECT_EQ(calm->resumePosition, 0u);
    EXPECT_EQ(second.GetHandleState(), 2);
    EXPECT_EQ(calm->state, Music::kPlaying);
    EXPECT_TRUE(second.IsReadyToReplay());
}

// A track whose streamed sound no channel holds falls back to stopped and may be asked again.
TEST_F(MusicTest, ATrackWithoutAChannelStopsAndWaitsToBeAskedAgain) {
    MusicTracksScope tracks({{"tst_calm", "tst_calm_loop", 1.0f}});
    Music* calm = FindMusic("tst_calm");
    GameMusic h;
    h.Open("tst_calm");
    h.Play();
    Run(0.3f);
    EXPECT_EQ(calm->state, Music::kStopped);
    EXPECT_FALSE(calm->active);
    EXPECT_EQ(h.GetState(), 1);
    MusicStreamFile file("tst_music", {1}, 0);
    h.Play();
    EXPECT_GE(RunUntil(calm, Music::kPlaying, 2.0f), 0.0f);
}

}  // namespace
