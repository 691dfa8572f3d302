// The voice-over manager over the silent engine: bleeding lines started for everyone and repeated for the bleeding
// side's listeners, the low-reinforcement line of the first side to get there, the music level from the cues'
// thresholds, the music cue it plays, and the team voice-overs of game events.
#include <gtest/gtest.h>

#include "MusicTestSupport.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/gamesound/VoiceOverManager.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"

namespace {

// Each test gets both teams, eight character records, one local player in slot 0 and a newly
// created manager. m_ is a plain pointer to the manager that existed when it was fetched, so a
// test that calls CreateVoiceOverManager again has to fetch it again or go through
// GetVoiceOverManager().
class VoiceOverManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound_.Define({{"tst_vo_bleed_a"}, {"tst_vo_bleed_b"}, {"tst_vo_low_1"}, {"tst_vo_low_2"}, {"tst_vo_event"},
                       {"tst_calm_loop", true, false, true, 1.0f, "tst_music"}});
        // The player count and the slot are global state, so they are read before the lines below
        // overwrite them, and TearDown writes them back.
        players_ = GetLocalPlayerCount();
        slot_ = *NetGetLocalSlotRef(0);
        CreateTeams();
        CreateCharacters(8);
        SetLocalPlayerCount(1);
        NetSetLocalSlot(0, 0);
        // Both counts lie below the 200 that the low-reinforcement tests use as threshold, so
        // either side would qualify from the first run.
        Team::GetByIndex(1)->SetReinforcementCount(150);
        Team::GetByIndex(2)->SetReinforcementCount(100);
        CreateVoiceOverManager();
        m_ = GetVoiceOverManager();
        ASSERT_NE(m_, nullptr);
    }
    void TearDown() override {
        DestroyVoiceOverManager();
        DestroyCharacters();
        DestroyTeams();
        SetLocalPlayerCount(players_);
        NetSetLocalSlot(0, slot_);
    }
    // A local player 0 on the team.
    void LocalPlayerOn(int team) {
        // The record has to be free: the check below expects player 0's character to be the very
        // record taken here, so a test that sets up a second listener recreates the characters
        // first.
        Character* c = Character::TakeFreeRecord();
        ASSERT_NE(c, nullptr);
        c->Setup(team, u"tst_trooper", 0);
        ASSERT_EQ(GetLocalPlayerCharacter(0), c);
    }
    // Plays of the line over `seconds` of 0.5 s runs.
    int PlaysOf(const char* line, float seconds) {
        // Counts runs, not sounds: a run scores when the play count moved and the last sound
        // played was this line. 65 seconds make 130 runs, and two plays within one run would count
        // once.
        int plays = 0;
        for (float t = 0.0f; t < seconds - 1e-3f; t += 0.5f) {
            const uint32_t before = SoundRef::GetPlayCount();
            m_->Run(0.5f);
            if (SoundRef::GetPlayCount() != before && SoundRef::GetLastPlayed() == HashName(line)) ++plays;
        }
        return plays;
    }

    GameSoundScope sound_;
    VoiceOverManager* m_ = nullptr;
    int players_ = 1;
    int slot_ = 0;
};

TEST_F(VoiceOverManagerTest, SilentUntilEnabledUnlessTheGameIsNetworked) {
    m_->SetLowReinforcementsLine(0, 0, "tst_vo_low_1", 200);
    EXPECT_FALSE(m_->IsEnabled());
    // The count of 150 is already under the threshold of 200, so only the missing enable keeps the
    // line silent.
    EXPECT_EQ(PlaysOf("tst_vo_low_1", 1.0f), 0);
    EnableVoiceOverManager();
    EXPECT_EQ(PlaysOf("tst_vo_low_1", 1.0f), 1);
    // The flag is set before the manager is created again, and no Enable call follows, so the
    // enabled state comes from creation alone. TearDown does not reset the flag, hence the reset
    // at the end.
    SetNetGamePending(true);
    CreateVoiceOverManager();
    EXPECT_TRUE(GetVoiceOverManager()->IsEnabled());
    SetNetGamePending(false);
}

TEST_F(VoiceOverManagerTest, TeamOneBleedingStartsALineForAllAndRepeatsItForItsListenersOnly) {
    for (int listener : {1, 2}) {
        SCOPED_TRACE(listener);
        // The second pass needs record 0 free again for its own listener, and a new manager so
        // that no bleeding state or repeat time carries over from the first.
        DestroyCharacters();
        CreateCharacters(8);
        LocalPlayerOn(listener);
        CreateVoiceOverManager();
        m_ = GetVoiceOverManager();
        m_->Enable();
        // The line is set for both listening sides, while the second argument stays 0, the
        // zero-based index of team 1 as the bleeding side.
        for (int l = 0; l < 2; ++l) m_->SetBleedingLine(l, 0, "tst_vo_bleed_a", true);
        Team::GetByIndex(1)->SetBleedRate(1.0f);
        // The start at once, then every 30 s for team 1's listener: 65 s give three lines, or one.
        EXPECT_EQ(PlaysOf("tst_vo_bleed_a", 65.0f), listener == 1 ? 3 : 1);
        // The teams outlive the loop pass, so this also lets the next listener begin with no side
        // bleeding.
        Team::GetByIndex(1)->SetBleedRate(0.0f);
        EXPECT_EQ(PlaysOf("tst_vo_bleed_a", 5.0f), 0) << "the stop plays nothing";
    }
}

TEST_F(VoiceOverManagerTest, OnlyTheFirstSideToRunLowIsAnnounced) {
    m_->Enable();
    m_->SetLowReinforcementsLine(0, 0, "tst_vo_low_1", 200);
    // Team 2 stands at 100, also under 200, so its line would be due as well; ten more runs
    // without it show that the first announcement shuts out the second.
    m_->SetLowReinforcementsLine(0, 1, "tst_vo_low_2", 200);
    EXPECT_EQ(m_->GetLowReinforcementsThreshold(0), 200);
    EXPECT_EQ(PlaysOf("tst_vo_low_1", 0.5f), 1);
    EXPECT_EQ(PlaysOf("tst_vo_low_2", 5.0f), 0);
}

TEST_F(VoiceOverManagerTest, TheMusicLevelIsTheSmallestOfTheSidesHighestMatchingCues) {
    MusicTracksScope tracks({{"tst_calm"}, {"tst_tense"}, {"tst_battle"}});
    const char* names[] = {"tst_calm", "tst_tense", "tst_battle"};
    // Thresholds fall as the level rises, and a side takes the highest level whose threshold its
    // count has reached. A count of 40 is under 100 and 50 but not under 20, which gives level 1.
    const int thresholds[] = {100, 50, 20};
    for (int t = 0; t < 2; ++t)
        for (int l = 0; l < 3; ++l) m_->SetAmbientMusic(t, thresholds[l], names[l], l);
    Team::GetByIndex(1)->SetReinforcementCount(150);
    Team::GetByIndex(2)->SetReinforcementCount(40);
    EXPECT_EQ(m_->GetMusicLevel(), 1) << "team 1 has no level, team 2 level 1";
    Team::GetByIndex(2)->SetReinforcementCount(500);
    EXPECT_EQ(m_->GetMusicLevel(), 0) << "no side has a level";
    // Team 1 at 10 reaches level 2 and team 2 at 90 only level 0, so the smaller one, 0, is the
    // result. With team 2 at 15 both sides reach level 2.
    Team::GetByIndex(1)->SetReinforcementCount(10);
    Team::GetByIndex(2)->SetReinforcementCount(90);
    EXPECT_EQ(m_->GetMusicLevel(), 0);
    Team::GetByIndex(2)->SetReinforcementCount(15);
    EXPECT_EQ(m_->GetMusicLevel(), 2);
    // Running, it asks for the listener's cue of that level (team 1's without a local player).
    m_->Enable();
    m_->Run(0.1f);
    EXPECT_EQ(m_->GetCurrentMusic().GetTrack(), HashName("tst_battle"));
    EXPECT_EQ(m_->GetCurrentMusic().GetHandleState(), 2);
    EXPECT_TRUE(FindMusic("tst_battle")->active || FindMusic("tst_battle")->stream.GetStreamDefinition() == nullptr);
}

// No music is stepped once the mission is over: the end's cue starts its looping stream on the channel itself.
TEST_F(VoiceOverManagerTest, TheMissionEndStartsTheCurrentCuesStreamOnItsChannel) {
    MusicStreamFile file("tst_music", {1}, 0);
    ASSERT_TRUE(file.IsOpen());
    MusicTracksScope tracks({{"tst_calm", "tst_calm_loop"}});
    for (int t = 0; t < 2; ++t) m_->SetAmbientMusic(t, 100, "tst_calm", 0);
    ASSERT_EQ(m_->GetMusicLevel(), 0);
    // Channel 0 has to be empty first, so that the stream found on it afterwards can only come
    // from StartVoiceOverMusic. The manager is not enabled and never run in this test.
    StopAllSounds();
    ASSERT_EQ(Snd::CurrentStreamDefinition(0), nullptr);
    StartVoiceOverMusic();
    const Snd::StreamDefinition* calm = Snd::FindStreamDefinition(HashName("tst_calm_loop"));
    ASSERT_NE(calm, nullptr);
    EXPECT_EQ(Snd::CurrentStreamDefinition(0), calm);
    Snd::StreamChannel& c = *Snd::GetStreamChannel(0);
    EXPECT_EQ(Snd::GetPlayState(c), Snd::SourceTransport::kPlay);
    EXPECT_NE(c.source_flags_ & Snd::Source::kLooping, 0);
    // A step of the sound engine shows that the stream keeps playing and was not merely marked as
    // started.
    GameSoundScope::Step(0.2f);
    EXPECT_EQ(Snd::GetPlayState(c), Snd::SourceTransport::kPlay);
}

// Bit n of the mask stands for team index n, so 1u << 2 addresses team 2. The full mask plays
// nothing while there is no local character to take a team from. The count read at the start is
// never refreshed, so the final +1 covers all three calls.
TEST_F(VoiceOverManagerTest, ATeamVoiceOverPlaysWhenLocalPlayerZerosTeamIsInTheMask) {
    const uint32_t before = SoundRef::GetPlayCount();
    PlayTeamVoiceOver(HashName("tst_vo_event"), 0xFFFFFFFFu);
    EXPECT_EQ(SoundRef::GetPlayCount(), before) << "no local player";
    LocalPlayerOn(2);
    PlayTeamVoiceOver(HashName("tst_vo_event"), 1u << 1);
    EXPECT_EQ(SoundRef::GetPlayCount(), before);
    PlayTeamVoiceOver(HashName("tst_vo_event"), 1u << 2);
    EXPECT_EQ(SoundRef::GetPlayCount(), before + 1);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_vo_event"));
}

}  // namespace
