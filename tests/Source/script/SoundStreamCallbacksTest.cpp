// The script's stream, music, voice-over and option functions over the silent engine: a stream file of the data
// folder opened, played, stopped and closed on the channels 1..6, refused paths and channels, the shell music's
// restart, the delayed streams, the in-game music, the voice-over manager's lines and cues, and the profile's sound
// group.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Source/core/PlayerProfile.h"
#include "Source/effects/LeafParticles.h"
#include "Source/gamesound/DelayedStreams.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/MusicTestSupport.h"
#include "Source/gamesound/VoiceOverManager.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/ScopeDisplay.h"
#include "Source/hud/TargetTracker.h"
#include "Source/objects/Team.h"
#include "Source/vehicles/FlyerSharedSound.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/script/ShellMusic.h"
#include "ScriptTestFixture.h"
#include "sound/Bus.h"
#include "sound/StreamChannel.h"
#include "support/CapturedLog.h"

namespace {

// Gives each test a working folder of its own with data/_lvl_pc/sound in it, because the natives
// read stream files relative to the current directory. Scripts count channels from 1 and
// Snd::GetStreamChannel from 0, so script channel 1 is channel 0 in the C++ checks.
class SoundStreamCallbacksTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterSoundCallbacks();
        // The last field of each row names the stream segment the sound plays from. It has to
        // match the name written into the files below, as a sound finds its open channel by it.
        sound_.Define({{"tst_calm_loop", true, false, true, 1.0f, "tst_music"},
                       {"tst_vo_line", false, false, true, 1.0f, "tst_vo"}});
        // The data folder of a working folder of its own.
        char folder[] = "/tmp/sk-soundscript-XXXXXX";
        // mkdtemp fills in the X's in place, so the path must be a writable array and is copied to
        // folder_ only afterwards.
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        // mkdir makes one level at a time, so parents come before children.
        for (const char* d : {"/data", "/data/_lvl_pc", "/data/_lvl_pc/sound"})
            ASSERT_EQ(mkdir((folder_ + d).c_str(), 0755), 0);
        Write("data/_lvl_pc/sound/tst_music.lvl", MusicStreamFileBytes("tst_music", {1}));
        Write("data/_lvl_pc/sound/tst_vo.lvl", MusicStreamFileBytes("tst_vo", {1}));
        ASSERT_EQ(chdir(folder), 0);
    }
    void TearDown() override {
        // Channels are shared by the whole process and outlive the fixture, so a stream left open
        // would take a channel from the next test. They close before their files are deleted.
        for (int i = 0; i < Snd::kStreamChannelCount; ++i) {
            Snd::GetStreamChannel(i)->Close();
            Snd::GetStreamChannel(i)->reserved_ = 0;
        }
        ClearMusic();
        EXPECT_EQ(chdir(previous_), 0);
        std::string cmd = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        ScriptTest::TearDown();
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::ofstream out(folder_ + "/" + relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Collects the results in a table and returns their count followed by each value as text: "1
    // 1" is a single result of 1, "1 false" a single false, and "0" means that the call returned
    // nothing.
    std::string Got(const char* expression) {
        const std::string text = std::string("r = {") + expression + "} n = #r";
        if (Run(text.c_str()) != 0) return "error: " + lastError;
        std::string all = Eval("n");
        for (int i = 1; i <= std::stoi(all); ++i) all += " " + Eval(("r[" + std::to_string(i) + "]").c_str());
        return all;
    }
    static int PlayState(int channel) { return Snd::GetPlayState(*Snd::GetStreamChannel(channel)); }

    GameSoundScope sound_;
    std::string folder_;
    char previous_[4096] = {};
};

TEST_F(SoundStreamCallbacksTest, AStreamFileOpensOnAFreeChannelPlaysStopsAndCloses) {
    // Four backslashes here are two in the Lua text and one in the path, which must still find the
    // file under data/_lvl_pc/sound. In the answer the first 1 is the number of results and the
    // second the channel.
    EXPECT_EQ(Got("OpenAudioStream('sound\\\\tst_music.lvl', 'tst_music')"), "1 1");
    EXPECT_FALSE(Snd::GetStreamChannel(0)->IsIdle());
    EXPECT_EQ(Got("AudioStreamComplete(1)"), "1 1");           // open, not playing
    EXPECT_EQ(Got("AudioStreamComplete('tst_music')"), "1 1");  // by the stream's name
    // The file and stream names are empty and the last argument is channel 1, so nothing new is
    // opened: the stream already on that channel plays.
    EXPECT_EQ(Got("PlayAudioStream('', '', 'x', 0.5, 'Master', 1)"), "1 1");   // the channel given
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kPlay);
    // Scripts have to compare this with 0, since the number 0 counts as true in Lua.
    EXPECT_EQ(Got("AudioStreamComplete(1)"), "1 0") << "a number, not false";
    // Channels outside 1..6 and unknown names: nothing.
    for (const char* call : {"StopAudioStream(0)", "StopAudioStream(7)", "CloseAudioStream(0)", "CloseAudioStream(7)",
                             "AudioStreamComplete(0)", "AudioStreamComplete(7)", "AudioStreamComplete('tst_none')"})
        EXPECT_EQ(Got(call), "0") << call;
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kPlay);
    // A stop without closing keeps the stream open; the default closes it.
    ASSERT_EQ(Run("StopAudioStream(1, 0)"), 0) << lastError;
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kStop);
    EXPECT_FALSE(Snd::GetStreamChannel(0)->IsIdle());
    EXPECT_EQ(Got("AudioStreamAppendSegments('sound\\\\tst_vo.lvl', 'tst_vo', 1)"), "1 1");
    ASSERT_EQ(Run("CloseAudioStream(1)"), 0) << lastError;
    EXPECT_TRUE(Snd::GetStreamChannel(0)->IsIdle());
    // Opened and played at once on the next free channel.
    EXPECT_EQ(Got("PlayAudioStream('sound\\\\tst_music.lvl', 'tst_music', 'x', 1.0, 'Master')"), "1 1");
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kPlay);
    // Channel 1 is held by the stream just started, so this one gets 2.
    EXPECT_EQ(Got("OpenAudioStream('sound\\\\tst_vo.lvl', 'tst_vo')"), "1 2");
    ASSERT_EQ(Run("StopAudioStream(1) StopAudioStream(2)"), 0) << lastError;
    EXPECT_TRUE(Snd::GetStreamChannel(0)->IsIdle());
    EXPECT_TRUE(Snd::GetStreamChannel(1)->IsIdle());
}

TEST_F(SoundStreamCallbacksTest, PathsOutsideTheDataFolderMissingFilesAndSectionsOpenNothing) {
    CapturedLog log;
    // The names run from a missing file through parent folders, absolute paths and a colon prefix
    // to a section the file doesn't hold. A refusal returns no value and raises no Lua error, so
    // the log entry checked at the end is what tells an outside path from a missing file.
    for (const char* file : {"sound\\\\tst_absent.lvl", "..\\\\sound\\\\tst_music.lvl", "sound/../../x.lvl",
                             "/etc/passwd", "\\\\sound\\\\tst_music.lvl", "dc:sound\\\\tst_music.lvl",
                             "sound\\\\tst_music.lvl;nosection"})
        EXPECT_EQ(Got((std::string("OpenAudioStream('") + file + "', 'tst_music')").c_str()), "0") << file;
    // A file name past 255 characters, a section past 63.
    EXPECT_EQ(Got("OpenAudioStream(string.rep('a', 256), 'tst_music')"), "0");
    EXPECT_EQ(Got("OpenAudioStream('sound\\\\tst_music.lvl;' .. string.rep('s', 64), 'tst_music')"), "0");
    EXPECT_EQ(Got("OpenAudioStream('sound\\\\tst_music.lvl', 'tst_other')"), "0") << "no table of that name";
    EXPECT_EQ(Got("OpenAudioStream()"), "0");
    EXPECT_EQ(Got("AudioStreamAppendSegments('sound\\\\tst_vo.lvl', 'tst_vo', 0)"), "0");
    // A refused open must not keep a channel, or a few failures would use up the six there are.
    for (int i = 0; i < Snd::kStreamChannelCount; ++i) EXPECT_TRUE(Snd::GetStreamChannel(i)->IsIdle()) << i;
    EXPECT_TRUE(log.Contains("outside the data folder")) << log.All();
}

TEST_F(SoundStreamCallbacksTest, PlayUsingPropertiesOpensTheSoundsStreamOnceAndPlaysIt) {
    EXPECT_EQ(Got("PlayAudioStreamUsingProperties('sound\\\\tst_music.lvl', 'tst_calm_loop')"), "1 1");
    // The script passed only the file and the sound; the segment name came from the sound's
    // definition.
    EXPECT_EQ(Snd::FindStreamChannelBySegment(HashName("tst_music")), Snd::GetStreamChannel(0));
    Snd::Engine::Step(0.02f);   // the queued request is served
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kPlay);
    EXPECT_EQ(Got("PlayAudioStreamUsingProperties('sound\\\\tst_music.lvl', 'tst_calm_loop', 1)"), "0")
        << "a channel holds its segment: played by reference";
    EXPECT_TRUE(Snd::GetStreamChannel(1)->IsIdle());
    EXPECT_EQ(Got("PlayAudioStreamUsingProperties('sound\\\\tst_music.lvl', 'tst_no_sound')"), "0");
}

TEST_F(SoundStreamCallbacksTest, ShellMusicRestartsTenSecondsAfterItStops) {
    ASSERT_EQ(Got("OpenAudioStream('sound\\\\tst_music.lvl', 'tst_music')"), "1 1");
    // Called without an argument, this gives the 10 s interval that the timing below relies on.
    ASSERT_EQ(Run("ScriptCB_SetShellMusicInterval() ScriptCB_SetShellMusic('tst_calm_loop')"), 0) << lastError;
    EXPECT_FALSE(GetMusicIgnoreDelay());
    EXPECT_EQ(Got("ScriptCB_IsShellMusicPlaying('tst_calm_loop')"), "1 1");
    EXPECT_EQ(Got("ScriptCB_IsShellMusicPlaying('tst_other')"), "1 0");
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kPlay);
    // Playing: no wait.
    const uint32_t restarts = GetShellMusicRestarts();
    // These 20 s must not count toward the wait; if they did, the first update after the stop
    // would restart the music.
    UpdateShellMusic(20.0f);
    EXPECT_EQ(GetShellMusicRestarts(), restarts);
    // Stopped: it starts again once more than 10 s have passed.
    Snd::RequestStreamChannelStop(0);
    Snd::Engine::Step(0.02f);
    ASSERT_EQ(PlayState(0), Snd::SourceTransport::kStop);
    // 20 steps of 0.5 s make exactly 10.0 s, as 0.5 has no rounding error in a float. The wait
    // must be longer than the interval, so the restart comes with the next step, at 10.5 s.
    for (int i = 0; i < 20; ++i) UpdateShellMusic(0.5f);
    EXPECT_EQ(GetShellMusicRestarts(), restarts);
    UpdateShellMusic(0.5f);
    EXPECT_EQ(GetShellMusicRestarts(), restarts + 1);
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kPlay);
    // Switched off: it stops; an interval of 0 lets the music ignore its replay delays.
    ASSERT_EQ(Run("ScriptCB_SetShellMusic() ScriptCB_SetShellMusicInterval(0)"), 0) << lastError;
    EXPECT_EQ(Got("ScriptCB_IsShellMusicPlaying('tst_calm_loop')"), "1 0");
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kStop);
    EXPECT_TRUE(GetMusicIgnoreDelay());
    // Registration keeps the interval, so a 0 left here would carry over into later tests.
    ASSERT_EQ(Run("ScriptCB_SetShellMusicInterval(10)"), 0);
}

TEST_F(SoundStreamCallbacksTest, ADelayedStreamOfEightStartsAfterTwoSecondsWithTheBusGain) {
    ASSERT_EQ(Got("OpenAudioStream('sound\\\\tst_vo.lvl', 'tst_vo')"), "1 1");
    Snd::Bus* bus = Snd::Bus::Create(&Snd::MasterBus(), HashName("tst_vo_bus"));
    ASSERT_NE(bus, nullptr);
    bus->SetGain(0.4f, true);
    // Slots -1 and 2 are out of range and ignored without a Lua error; the good call below uses
    // slot 1.
    for (const char* call : {"ScriptCB_ShellPlayDelayedStream('tst_vo_line', -1, 8)",
                             "ScriptCB_ShellPlayDelayedStream('tst_vo_line', 2, 8)"})
        ASSERT_EQ(Run(call), 0) << call;
    EXPECT_FALSE(IsDelayedStreamWaiting(0));
    EXPECT_FALSE(IsDelayedStreamWaiting(1));
    // The 8 gives a delay of two seconds: after 1.9 s the stream still waits, and at 2.1 s it has
    // been handed to the engine.
    ASSERT_EQ(Run("ScriptCB_ShellPlayDelayedStream('tst_vo_line', 1, 8, 'tst_vo_bus')"), 0) << lastError;
    ASSERT_TRUE(IsDelayedStreamWaiting(1));
    UpdateDelayedStreams(1.9f);
    EXPECT_TRUE(IsDelayedStreamWaiting(1));
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kStop);
    UpdateDelayedStreams(0.2f);
    EXPECT_FALSE(IsDelayedStreamWaiting(1));
    Snd::Engine::Step(0.02f);   // the queued request is served
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kPlay);
    // SetUp defined this sound with a gain of 1.0; the start wrote the 0.4 of the named bus into
    // the definition.
    EXPECT_FLOAT_EQ(Snd::FindStreamDefinition(HashName("tst_vo_line"))->gain, 0.4f);
    Snd::RequestStreamChannelStop(0);
    // The bus hangs below the master bus, which outlives the test, so it is taken down here,
    // Destroy before Free.
    bus->Destroy();
    Snd::Bus::Free(bus);
}

TEST_F(SoundStreamCallbacksTest, InGameMusicPlaysTheNamedTrackThroughTheScriptsHandle) {
    // The track tst_calm refers to the sound tst_calm_loop, whose segment tst_music is opened
    // next; without that open channel there would be no stream for the music to play.
    MusicTracksScope tracks({{"tst_calm", "tst_calm_loop", 1.0f, 0.1f, 0.1f}});
    ASSERT_EQ(Got("OpenAudioStream('sound\\\\tst_music.lvl', 'tst_music')"), "1 1");
    ASSERT_EQ(Run("ScriptCB_PlayInGameMusic('tst_calm', 2.5)"), 0) << lastError;
    ScriptSoundState& sound = GetLuaRuntime().sound;
    EXPECT_EQ(sound.music.GetHandleState(), 2);
    EXPECT_FLOAT_EQ(sound.musicFadeTimes[0], 2.5f);
    // Half a second in ten steps. Engine and music advance together, because the music asks for
    // the stream and the engine serves the request.
    for (int i = 0; i < 10; ++i) {
        Snd::Engine::Step(0.05f);
        UpdateMusic(0.05f);
    }
    EXPECT_EQ(FindMusic("tst_calm")->state, Music::kPlaying);
    EXPECT_EQ(PlayState(0), Snd::SourceTransport::kPlay);
    // A stop without a time leaves entry 1 at the 15 s set by registration, and an unknown track
    // leaves the handle at state 0 without a Lua error.
    ASSERT_EQ(Run("ScriptCB_StopInGameMusic() ScriptCB_PlayInGameMusic('tst_absent')"), 0) << lastError;
    EXPECT_EQ(sound.music.GetHandleState(), 0);
    EXPECT_FLOAT_EQ(sound.musicFadeTimes[1], 15.0f);
}

TEST_F(SoundStreamCallbacksTest, VoiceOverLinesAndCuesReachTheManagerForTeamsOneAndTwoOnly) {
    CreateTeams();
    // These counts are the base of the shares used below, and team 2's 40 also decides the music
    // level.
    Team::GetByIndex(1)->SetReinforcementCount(200);
    Team::GetByIndex(2)->SetReinforcementCount(40);
    CreateVoiceOverManager();
    VoiceOverManager* m = GetVoiceOverManager();
    ASSERT_NE(m, nullptr);
    // The relative threshold is team 1's share; it is kept under team 2, which runs low.
    ASSERT_EQ(Run("SetLowReinforcementsVoiceOver(1, 2, 'tst_vo_line', 0.25, 1)"), 0) << lastError;
    EXPECT_EQ(m->GetLowReinforcementsThreshold(1), 50);
    // Without the fifth argument the 7 is taken as a plain count.
    ASSERT_EQ(Run("SetLowReinforcementsVoiceOver(2, 1, 'tst_vo_line', 7)"), 0) << lastError;
    EXPECT_EQ(m->GetLowReinforcementsThreshold(0), 7);
    CapturedLog log;
    // Each of these calls names a team 0 or 3. They write to the log instead of raising a Lua
    // error, and the thresholds set above stay.
    for (const char* call : {"SetLowReinforcementsVoiceOver(0, 1, 'tst_vo_line', 3)",
                             "SetLowReinforcementsVoiceOver(1, 3, 'tst_vo_line', 3)",
                             "SetAmbientMusic(3, 10, 'tst_calm', 0)", "SetBleedingVoiceOver(1, 0, 'tst_vo_line', 1)"})
        ASSERT_EQ(Run(call), 0) << call;
    EXPECT_EQ(m->GetLowReinforcementsThreshold(0), 7);
    EXPECT_EQ(m->GetLowReinforcementsThreshold(1), 50);
    EXPECT_GE(log.Count(), 4u) << log.All();
    // Cues 100/50/20 against 200 and 40: team 2's level 1 is the music level.
    MusicTracksScope tracks({{"tst_a"}, {"tst_b"}, {"tst_c"}});
    // Shares and counts are mixed: 0.5 of 200 and 2.5 of 40 both give 100, so both teams have cues
    // at 100, 50 and 20. Team 1 with 200 is above them. Team 2 with 40 is under 50 but over 20,
    // which makes the level 1 and the track tst_b.
    ASSERT_EQ(Run("SetAmbientMusic(1, 0.5, 'tst_a', 0, 1) SetAmbientMusic(1, 50, 'tst_b', 1) "
                  "SetAmbientMusic(1, 20, 'tst_c', 2) SetAmbientMusic(2, 2.5, 'tst_a', 0, 1) "
                  "SetAmbientMusic(2, 50, 'tst_b', 1) SetAmbientMusic(2, 20, 'tst_c', 2)"),
              0)
        << lastError;
    EXPECT_EQ(m->GetMusicLevel(), 1);
    EXPECT_EQ(m->GetCurrentMusic().GetTrack(), HashName("tst_b"));
    // 0/0 is a NaN and is ignored, so the 12 stays.
    ASSERT_EQ(Run("ScriptCB_SetBleedingRepeatTime(12) ScriptCB_SetBleedingRepeatTime(0/0)"), 0) << lastError;
    EXPECT_FLOAT_EQ(m->GetBleedingRepeatTime(), 12.0f);
    // The hero voice-over switch is on exactly for 1.
    ASSERT_EQ(Run("ScriptCB_EnableHeroVO(2)"), 0);
    EXPECT_FALSE(IsHeroVoiceOverEnabled());
    ASSERT_EQ(Run("ScriptCB_EnableHeroVO(1)"), 0);
    EXPECT_TRUE(IsHeroVoiceOverEnabled());
    DestroyVoiceOverManager();
    DestroyTeams();
}

TEST_F(SoundStreamCallbacksTest, ScaledParametersOfKnownKeywordsOnlyAndTheirGivenBits) {
    Snd::StreamDefinition* d = Snd::FindStreamDefinition(HashName("tst_calm_loop"));
    const float gain = d->gain, pitch = d->pitch;
    // The NaN comes after the valid gain scaling: had it been applied, the gain would be NaN and
    // not half its start value. The unknown keyword is passed over without an error.
    ASSERT_EQ(Run("ScaleSoundParameter('tst_calm_loop', 'gain', 0.5) ScaleSoundParameter('tst_calm_loop', 'pitch', 2) "
                  "ScaleSoundParameter('tst_calm_loop', 'nosuchkey', 9) ScaleSoundParameter('tst_calm_loop', 'gain', 0/0)"),
              0)
        << lastError;
    EXPECT_FLOAT_EQ(d->gain, gain * 0.5f);
    EXPECT_FLOAT_EQ(d->pitch, pitch * 2.0f);
    EXPECT_TRUE(d->sourceFlags & Snd::DefinitionBase::kGainGiven);
    EXPECT_TRUE(d->sourceFlags & Snd::DefinitionBase::kPitchGiven);
    const float probability = d->rules.probability;
    const uint8_t flags = d->sourceFlags;
    ASSERT_EQ(Run("ScaleSoundParameter('tst_calm_loop', 'PlayProbability', 0.5)"), 0) << lastError;
    EXPECT_FLOAT_EQ(d->rules.probability, probability * 0.5f);
    EXPECT_EQ(d->sourceFlags, flags) << "no flag for the play rules";
}

TEST_F(SoundStreamCallbacksTest, VolumesAndAnOutputChangeStoreTheProfilesSoundGroup) {
    PlayerProfile* p = GetProfile(0);
    ASSERT_NE(p, nullptr);
    p->Reset(u"tst_trooper");
    p->musicVolume = 7;
    // The profile's output of a run with sound: this silent run keeps it for the next one.
    p->outputType = 1;
    p->speakerMode = 2;
    // The fields above were written directly, so the checksum is renewed by hand. The later checks
    // then show that the natives which store into the profile renew it themselves.
    p->UpdateChecksum();
    EXPECT_EQ(Got("ScriptCB_GetVolumes()"), "6 7 " + std::to_string(p->volumeB) + " " + std::to_string(p->volumeC) +
                                                " " + std::to_string(p->volumeD) + " 10 " + std::to_string(p->masterVolume));
    ASSERT_EQ(Run("ScriptCB_SetVolumes(1, 2, 3, 4)"), 0) << lastError;   // four arguments: nothing
    EXPECT_EQ(p->musicVolume, 7);
    // The native wants five arguments. The fifth is the master volume, limited to 10, so 20 reads
    // back as 10 at the end of the list; the 10 before it is the same in both readings.
    ASSERT_EQ(Run("ScriptCB_SetVolumes(1, 2, 3, 4, 20)"), 0) << lastError;
    EXPECT_EQ(Got("ScriptCB_GetVolumes()"), "6 1 2 3 4 10 10");
    EXPECT_TRUE(p->IsChecksumIntact());
    ASSERT_EQ(Run("ScriptCB_SetMixConfig(1)"), 0) << lastError;
    EXPECT_EQ(p->outputType, 1);
    EXPECT_TRUE(p->IsChecksumIntact());
    // Reading the flag clears it, so the second call answers false.
    EXPECT_EQ(Got("ScriptCB_GetMixConfigChanged()"), "1 true");
    EXPECT_EQ(Got("ScriptCB_GetMixConfigChanged()"), "1 false");
    // The silent output keeps its speaker mode (the software output's mode 1 is the process check's).
    ASSERT_EQ(Run("ScriptCB_SetOutputMode(9)"), 0) << lastError;
    EXPECT_EQ(Got("ScriptCB_GetOutputMode()"), "1 " + std::to_string(Snd::GetSpeakerMode()));
    EXPECT_EQ(p->speakerMode, 2);
    EXPECT_EQ(p->outputType, 1);
    EXPECT_TRUE(p->IsChecksumIntact());
    EXPECT_EQ(Got("ScriptCB_GetEAXVersion()"), "1 0");
    EXPECT_EQ(Got("ScriptCB_GetMixConfig()"), "1 4") << "the silent output stays";
    // The profile outlives the fixture, so the volumes and output set here are cleared for later
    // tests.
    p->Reset(u"tst_trooper");
}

TEST_F(SoundStreamCallbacksTest, SetSoundEffectReachesEachInterfaceSoundsOwner) {
    // Getters are stored instead of references, so each sound is fetched after its call. Two
    // keywords lead to each of the two bird sounds.
    const struct {
        const char* keyword;
        const SoundRef& (*sound)();
    } cases[] = {
        {"0x24422C9F", &GetBirdTakeOffSound},
        {"0x6DB518D0", &GetBirdTakeOffSound},
        {"0x3CD0D399", &GetBirdLoopSound},
        {"0x977128B2", &GetBirdLoopSound},
        {"0x651E07AD", &ScopeDisplay::GetEnterSound},
        {"0x4D9F349B", &ScopeDisplay::GetZoomInSound},
        {"0x414B5348", &ScopeDisplay::GetZoomOutSound},
        {"0x4F3DFE5C", &HeroMessageDisplay::GetUnlockedSound},
        {"0x956177FF", &GetLeafSpawnSound},
        {"0xD1454E62", &GetFlyerSharedSound},
        {"0xF8258D3B", &GetLockSound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        ASSERT_EQ(Run((std::string("SetSoundEffect('") + c.keyword + "', 'tst_calm_loop')").c_str()), 0) << lastError;
        EXPECT_EQ(c.sound().GetNameHash(), HashName("tst_calm_loop"));
    }
    // The third argument is a team: 3 sets that team's sound and leaves team 2 unset, 7 is the
    // last one accepted and 8 is dropped. An unknown keyword is ignored without a Lua error.
    ASSERT_EQ(Run("SetSoundEffect('HeroSpawned', 'tst_vo_line', 3) SetSoundEffect('HeroDefeated', 'tst_vo_line', 8) "
                  "SetSoundEffect('HeroDefeated', 'tst_calm_loop', 7) SetSoundEffect('nokey', 'tst_vo_line')"),
              0)
        << lastError;
    EXPECT_EQ(HeroMessageDisplay::GetSpawnedSound(3).GetNameHash(), HashName("tst_vo_line"));
    EXPECT_FALSE(HeroMessageDisplay::GetSpawnedSound(2).IsSet());
    EXPECT_EQ(HeroMessageDisplay::GetDefeatedSound(7).GetNameHash(), HashName("tst_calm_loop"));
    EXPECT_FALSE(HeroMessageDisplay::GetDefeatedSound(8).IsSet()) << "a team outside 0..7";
    // The level's heaps going drop them.
    SetupLevelHeaps(false);
    EXPECT_FALSE(GetBirdLoopSound().IsSet());
    EXPECT_FALSE(ScopeDisplay::GetEnterSound().IsSet());
    EXPECT_FALSE(HeroMessageDisplay::GetSpawnedSound(3).IsSet());
    EXPECT_FALSE(GetFlyerSharedSound().IsSet());
}

}  // namespace
